#pragma once
// app/maximise_answerer.h (tests): the one duty of a window manager that the
// window tests need. A bare virtual display has no window manager, so a
// request to maximise a window goes unanswered; this answers it the way a
// desktop does: it marks the window's state and gives it the whole screen,
// and on the way back its earlier place and size.

#include <expected>
#include <memory>
#include <string>

namespace kelvoranth::app::testing {

class MaximiseAnswerer {
public:
    // Connects to the display named by DISPLAY and starts answering on a
    // thread of its own until destroyed.
    [[nodiscard]] static std::expected<std::unique_ptr<MaximiseAnswerer>, std::string> start();
    ~MaximiseAnswerer();
    MaximiseAnswerer(const MaximiseAnswerer&) = delete;
    MaximiseAnswerer& operator=(const MaximiseAnswerer&) = delete;

    struct State;

private:
    explicit MaximiseAnswerer(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace kelvoranth::app::testing
