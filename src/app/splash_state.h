#pragma once
// app/splash_state.h: the process-wide records of the launch splash: the
// prepared picture with its generation (`SplashState`, one lock), the
// dismiss flag the page sets, and the application-handle slot the shell
// fills once. Any thread. The record's lock is held only for short reads
// and writes; never across a sleep or together with a job's lock.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/splash_config.h"
#include "app/splash_windows.h"
#include "base/guarded.h"

namespace kelvoranth::app {

struct SplashRecord {
    std::optional<std::string> picture;  // none: no splash prepared
    std::string media_type;
    std::string colour;
    // Raised by one per prepared splash: a splash thread acts only while
    // this is still its own.
    std::uint64_t generation = 0;
    // The current splash window has been told to close, or none was made.
    bool closed = false;
};

class SplashState {
public:
    Guarded<SplashRecord> record;
    // Set by a "/dismiss" request; read by the watch without the lock.
    std::atomic<bool> dismissed{false};

    // Clears the dismiss flag, raises the generation and stores the
    // picture, replacing an earlier one. The new generation; none when the
    // record is broken.
    [[nodiscard]] std::optional<std::uint64_t> prepare(SplashPicture picture);

    // Under the lock: when `generation` is still the current one, runs
    // `then` on the record and answers true.
    bool if_current(std::uint64_t generation, const std::function<void(SplashRecord&)>& then);

    // Under the lock, when `generation` is current: the picture and colour
    // dropped, `closed` set. True when it was current.
    bool end_if_current(std::uint64_t generation);
};

// The process's one splash record.
[[nodiscard]] SplashState& splash_state();

// The application handle: set once by the desktop shell when it opens;
// filling it again keeps the first handle. Empty in the headless face.
void fill_app_handle_slot(std::shared_ptr<SplashWindows> handle);
[[nodiscard]] std::shared_ptr<SplashWindows> read_app_handle_slot();

}  // namespace kelvoranth::app
