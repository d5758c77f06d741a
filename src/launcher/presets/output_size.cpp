/*
 * Turns an output choice into a pixel size, and a project's saved launch arguments into options
 * for the build's `play`. translate_play_args has kept_arguments check the saved list first, then
 * puts the plan's own options in front, leaving out those the saved list already gives. size_text
 * is separate from that path and computes only the `Screen` choice; the others are fixed. The
 * display is reached through the ScreenQuery passed in, and an empty query counts the same as a
 * screen that cannot be read. Nothing is kept between calls.
 */
#include "launcher/presets/output_size.h"

#include <fmt/format.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "launcher/presets/switch_lines.h"
#include "launcher/workspace/text.h"

namespace kelvoranth::presets {
namespace {

using records::OutputResolution;

// What a display mode is read as when it cannot be read at all.
constexpr std::string_view unknown_screen_size = "1920x1080";

// With `takes_value` the value may follow "=" or be the next argument; without it, an "=" part is
// refused.
struct PlayOption {
    std::string_view name;
    bool takes_value;
};

// The options of the build's `play` this launcher knows how to pass on.
constexpr std::array<PlayOption, 11> play_options{{
    {"--res", true},
    {"--fps", true},
    {"--set", true},
    {"--dlss", true},
    {"--fg-type", true},
    {"--framegen", true},
    {"--preload", false},
    {"--series-s", false},
    {"--framegen-ready", false},
    {"--no-framegen-ready", false},
    {"--console", true},
}};

// The pointer leads into the constant table and stays valid; null means the name is not in it.
const PlayOption* known_option(std::string_view name) {
    for (const PlayOption& option : play_options)
        if (option.name == name) return &option;
    return nullptr;
}

// Without "=" find gives npos and substr keeps the whole argument: "--res=4k" and "--res" both
// give "--res".
std::string_view option_part(std::string_view argument) { return argument.substr(0, argument.find('=')); }


std::string not_taken(std::string_view what) {
    return fmt::format("the launch argument {} is one `play` does not take", what);
}

// Finds both spellings, "--res=4k" and "--res". On a list from kept_arguments a separate value
// cannot be mistaken for an option, as values starting with "--" were refused there.
bool any_has_option(std::span<const std::string> arguments, std::string_view option) {
    for (const std::string& argument : arguments)
        if (option_part(argument) == option) return true;
    return false;
}

// The saved arguments that `play` takes, in order, or the first that it
// does not.
std::expected<std::vector<std::string>, std::string> kept_arguments(std::span<const std::string> saved,
                                                                    std::string_view options_text) {
    std::vector<std::string> kept;
    for (std::size_t index = 0; index < saved.size(); ++index) {
        const std::string& argument = saved[index];
        const std::string_view option = option_part(argument);
        // True for "--res=" as well: the "=" alone counts as a value part, even with nothing after
        // it.
        const bool has_value_part = option.size() < argument.size();
        // Handled before the help-text check because it is not passed on under this name: series-s
        // becomes "--series-s", series-x adds nothing, and any other console is an error.
        if (option == "--console") {
            std::string_view console;
            if (has_value_part) {
                console = std::string_view(argument).substr(option.size() + 1);
            } else if (index + 1 < saved.size()) {
                console = saved[++index];
            } else {
                return std::unexpected(fmt::format("{} names no console", argument));
            }
            if (console == "series-s") {
                kept.emplace_back("--series-s");
            } else if (console != "series-x") {
                return std::unexpected(fmt::format("{} names no console", argument));
            }
            continue;
        }
        // Two tests have to pass: the build's help must offer the option, and the table must know
        // whether a value follows. A stray word that merely occurs in the help text passes the
        // first and fails the second.
        if (!has_word(options_text, option)) return std::unexpected(not_taken(option));
        kept.push_back(argument);
        const PlayOption* known = known_option(option);
        if (known == nullptr) return std::unexpected(not_taken(argument));
        if (known->takes_value && !has_value_part) {
            // A following "--" argument is the next option, not a value, so "--fps" before "--res"
            // is an error. A value with a single dash is accepted.
            if (index + 1 >= saved.size() || saved[index + 1].starts_with("--"))
                return std::unexpected(fmt::format("the launch argument {} has no value", option));
            // Taking the value here moves `index` past it, or the next round would check it as an
            // option.
            kept.push_back(saved[++index]);
        } else if (!known->takes_value && has_value_part) {
            return std::unexpected(not_taken(argument));
        }
    }
    return kept;
}

// Rounds a non-negative quotient to the nearest whole number, halves up.
std::uint64_t rounded_quotient(std::uint64_t numerator, std::uint64_t denominator) {
    // Adds half a denominator in whole numbers: 9000 / 16 is 562.5 and gives (18000 + 16) / 32 =
    // 563. The denominator must not be zero.
    return (2 * numerator + denominator) / (2 * denominator);
}

}  // namespace

ScreenQuery real_screen() {
    // The display is asked at each call of the returned function, so a mode change in between is
    // seen.
    return [] { return platform::primary_screen_size(); };
}

bool is_off_16_9(const platform::ScreenSize& screen) noexcept {
    if (screen.width == 0 || screen.height == 0) return false;
    const std::int64_t w = screen.width;
    const std::int64_t h = screen.height;
    // 1366x768 gives 100 * |12294 - 12288| = 600, not above 12288, so it passes as 16:9. 1920x1200
    // gives 192000 against 19200 and is off. The 64-bit sides keep the products from wrapping.
    return 100 * std::llabs(9 * w - 16 * h) > 16 * h;
}

bool screen_is_off_16_9(const ScreenQuery& screen) {
    // Calling an empty std::function would throw, so it is tested first.
    const std::optional<platform::ScreenSize> mode = screen ? screen() : std::nullopt;
    return mode && is_off_16_9(*mode);
}

std::string_view output_choice_name(OutputResolution choice) noexcept {
    switch (choice) {
        case OutputResolution::Default: return "Default";
        case OutputResolution::P720: return "P720";
        case OutputResolution::P936: return "P936";
        case OutputResolution::P1080: return "P1080";
        case OutputResolution::P1440: return "P1440";
        case OutputResolution::P2160: return "P2160";
        case OutputResolution::Screen: return "Screen";
    }
    // Reached only by a value outside the named choices.
    return "Default";
}

std::optional<std::string> size_text(OutputResolution choice, const ScreenQuery& screen) {
    switch (choice) {
        case OutputResolution::Default: return std::nullopt;
        case OutputResolution::P720: return "1280x720";
        case OutputResolution::P936: return "1664x936";
        case OutputResolution::P1080: return "1920x1080";
        case OutputResolution::P1440: return "2560x1440";
        case OutputResolution::P2160: return "3840x2160";
        case OutputResolution::Screen: break;
    }
    const std::optional<platform::ScreenSize> mode = screen ? screen() : std::nullopt;
    if (!mode || mode->width == 0 || mode->height == 0) return std::string(unknown_screen_size);
    // Tries the full height first and falls back to the full width when that is too wide.
    // 3440x1440 gives 2560x1440 at once; 2560x1600 would need a width of 2844, so it takes 2560
    // and the height becomes 1440.
    std::uint64_t width = rounded_quotient(16ULL * mode->height, 9);
    std::uint64_t height = mode->height;
    if (width > mode->width) {
        width = mode->width;
        height = rounded_quotient(9ULL * mode->width, 16);
    }
    // Even sides: video encoders and some swap chains refuse odd ones.
    return fmt::format("{}x{}", width & ~std::uint64_t{1}, height & ~std::uint64_t{1});
}

std::expected<PlayArgs, std::string> translate_play_args(const jobs::JobSettings& plan, std::string_view options_text,
                                                         const ScreenQuery& screen) {
    auto kept = kept_arguments(plan.args, options_text);
    if (!kept) return std::unexpected(std::move(kept.error()));

    PlayArgs result;
    // A saved "--console series-s" has become "--series-s" by now, so the option is not given
    // twice.
    if (plan.graphics.series_s && !any_has_option(*kept, "--series-s")) result.args.emplace_back("--series-s");
    // A saved "--res" wins over the plan's output choice, and then no note about an unsupported
    // size is written either.
    if (!any_has_option(*kept, "--res")) {
        switch (plan.graphics.output) {
            case OutputResolution::P1080: result.args.insert(result.args.end(), {"--res", "1080to1440"}); break;
            case OutputResolution::P2160: result.args.insert(result.args.end(), {"--res", "4k"}); break;
            case OutputResolution::P720:
            case OutputResolution::P936:
            case OutputResolution::Screen:
                result.notes.push_back(
                    fmt::format("this build's play has no {} output: it uses its own picture size (F1 menu, else 1440p)",
                                output_choice_name(plan.graphics.output)));
                break;
            case OutputResolution::Default:
            case OutputResolution::P1440: break;
        }
    }
    result.args.insert(result.args.end(), kept->begin(), kept->end());

    // The switch text is tested first, so the screen is not queried when the project names a size
    // itself. This adds only the log line; it does not set the variable.
    if (!switch_lines_name(plan.env_text, "QUASTEL_NATIVE_SIZE") && screen_is_off_16_9(screen)) {
        result.notes.push_back(fmt::format(
            "this screen is not 16:9: the picture is {} (QUASTEL_NATIVE_SIZE), against this build stopping at the "
            "start on such screens; set QUASTEL_NATIVE_SIZE in Launch options for another size",
            native_size_fallback));
    }
    return result;
}

}  // namespace kelvoranth::presets
