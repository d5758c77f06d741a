#pragma once
// app/splash_windows.h: the window calls the splash thread makes, as the
// desktop shell answers them (the application handle the splash keeps).
// Called from the splash thread, never from the GTK main thread: `exists`
// and `open` wait for the main thread's answer; `run_script` and `close`
// are posted and return at once, so they may be called with the splash
// record's lock held while the main thread serves a splash request.

#include <string_view>

namespace kelvoranth::app {

inline constexpr std::string_view splash_label = "splash";

class SplashWindows {
public:
    virtual ~SplashWindows() = default;
    // Whether a window labelled "splash" is there.
    [[nodiscard]] virtual bool exists() = 0;
    // Builds the splash window showing `address`, places it over the primary
    // monitor (else its own monitor) and shows it without the focus. False
    // when it could not be built (one is still there, the shell is gone).
    [[nodiscard]] virtual bool open(std::string_view address) = 0;
    // Runs a script in the splash page; a failure, or no window, is ignored.
    virtual void run_script(std::string_view script) = 0;
    virtual void close() = 0;
};

}  // namespace kelvoranth::app
