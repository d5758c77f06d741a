#pragma once
// launcher/presets/output_size.h: the game's output size and the screen
// rule. The size text the run command hands over as QUASTEL_OUTPUT, the 16:9
// test, and the translation of a project's saved launch arguments into the
// options of the build's own `play` subcommand. Pure apart from the screen
// query the caller passes (the real one asks the display); any thread.

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/jobs/job.h"
#include "platform/screen_size.h"
#include "records/launch_choices.h"

namespace kelvoranth::presets {

// The current display mode of the primary screen, or none when it cannot be
// read. Tests pass a fixed answer; the play road passes the real one.
using ScreenQuery = std::function<std::optional<platform::ScreenSize>()>;
[[nodiscard]] ScreenQuery real_screen();

// The size the direct start asks for on a screen that is not 16:9.
inline constexpr std::string_view native_size_fallback = "2560x1440";

// Both sides non-zero and the screen more than 1% away from 16:9:
// 100 × |9w − 16h| > 16h.
[[nodiscard]] bool is_off_16_9(const platform::ScreenSize& screen) noexcept;
// The current screen, when it can be read, has non-zero sides and is off 16:9.
[[nodiscard]] bool screen_is_off_16_9(const ScreenQuery& screen);

// "P720", "Screen", ...: the choice's own name, for log lines.
[[nodiscard]] std::string_view output_choice_name(records::OutputResolution choice) noexcept;

// "1280x720" and the like; none for `Default`. `Screen` is the largest even
// 16:9 size inside the current display mode, "1920x1080" when it cannot be
// read or a side is 0.
[[nodiscard]] std::optional<std::string> size_text(records::OutputResolution choice, const ScreenQuery& screen);

// What the build's `play` gets: its arguments, and log lines for the play job.
struct PlayArgs {
    std::vector<std::string> args;
    std::vector<std::string> notes;
    friend bool operator==(const PlayArgs&, const PlayArgs&) = default;
};

// The plan's saved `args` checked against `options_text` (the help text of
// the build's `play`: each option it offers stands as a word between white
// space), then the series-s mode and the output size as `play` options in
// front of them. Fails with the first argument that does not fit, e.g.
// "the launch argument --fps has no value".
[[nodiscard]] std::expected<PlayArgs, std::string> translate_play_args(
    const jobs::JobSettings& plan, std::string_view options_text, const ScreenQuery& screen = real_screen());

}  // namespace kelvoranth::presets
