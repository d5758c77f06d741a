// Reading a toolchain's name out of rustup's answer, and its MSVC twin.
#include <fmt/format.h>

#include "install/cargo_home.h"
#include "launcher/workspace/text.h"
#include "platform/utf8_text.h"

namespace kelvoranth::install {

// Swaps a GNU ending for the MSVC one: "stable-x86_64-pc-windows-gnu" becomes
// "stable-x86_64-pc-windows-msvc".
std::string msvc_toolchain_name(std::string_view active) {
    constexpr std::string_view msvc_ending = "-pc-windows-msvc";
    for (const std::string_view gnu_ending : {"-pc-windows-gnullvm", "-pc-windows-gnu"})
        if (active.ends_with(gnu_ending))
            return std::string(active.substr(0, active.size() - gnu_ending.size())) + std::string(msvc_ending);
    // Other names with a Windows target, such as one already ending in msvc, stay as they are. A
    // name without one gets the x86_64 target: "1.80.0" becomes "1.80.0-x86_64-pc-windows-msvc".
    if (active.find("-pc-windows-") != std::string_view::npos) return std::string(active);
    return fmt::format("{}-{}-pc-windows-msvc", active, "x86_64");
}

// Returns the first word of the output, so "stable (default)" gives "stable", and none for blank
// output. The exit code is not looked at; that is left to the caller.
std::optional<std::string> parse_tool_output(const platform::CapturedRun& run) {
    const std::string text = platform::lossy_utf8(run.output);
    const std::string_view view = text;
    std::size_t pos = 0;
    std::optional<std::size_t> start;
    while (pos < view.size()) {
        // next_char moves `pos` past the character, so its first byte is noted beforehand to cut
        // the word exactly there.
        const std::size_t before = pos;
        const bool is_space = workspace::is_unicode_space(workspace::next_char(view, pos));
        if (is_space && start) return std::string(view.substr(*start, before - *start));
        if (!is_space && !start) start = before;
    }
    if (!start) return std::nullopt;
    return std::string(view.substr(*start));
}

}  // namespace kelvoranth::install
