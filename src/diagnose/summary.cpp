// The diagnostic summary: a plain sheet of the launcher, the project, its
// switches, the PC and the tail of the project's job log.
#include <algorithm>
#include <charconv>
#include <cstddef>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "diagnose/report.h"
#include "platform/utf8_text.h"
#include "privacy/privacy.h"

namespace kelvoranth::reports {

namespace {

// Upper limit for the log lines shown; a shorter log is shown whole.
constexpr std::size_t summary_log_window = 60;

bool is_switch_name_char(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }

// Slash, backslash, colon, space and quotes are left out on purpose: "1.5-beta_2" passes, but
// "C:\Games" does not, so a path is not shown.
bool is_plain_value_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == '_';
}

// The sizes 8 and 5 are the lengths of the two prefixes, so a bare prefix with nothing after it is
// refused. Lower-case letters anywhere in the name refuse it too.
bool is_runtime_switch(std::string_view name) {
    const bool prefixed =
        (name.starts_with("QUASTEL_") && name.size() > 8) || (name.starts_with("ZOVK_") && name.size() > 5);
    // The launcher marks its own starts with ZOVK_LAUNCHER; it says nothing
    // about the project.
    return prefixed && name != "ZOVK_LAUNCHER" && std::ranges::all_of(name, is_switch_name_char);
}

}  // namespace

std::string gb_number_text(double value) {
    // Fixed notation without a precision gives the shortest digits: 16.0 becomes "16" and 15.9
    // stays "15.9". The largest double has 309 digits before the point, so the buffer has room for
    // it.
    char buffer[400];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (error != std::errc()) return "not found";
    return std::string(buffer, end);
}

std::vector<std::string> summary_switch_lines(std::string_view switches) {
    std::vector<std::string> shown;
    std::size_t from = 0;
    // The last line may lack a line feed, so the end is marked by from going past size. For "A\nB"
    // (size 3) from runs 0, 2, 4 and the loop stops. An empty piece, as after a closing line feed,
    // has no valid name and is skipped.
    while (from <= switches.size()) {
        const std::size_t feed = switches.find('\n', from);
        const std::string_view raw =
            switches.substr(from, feed == std::string_view::npos ? std::string_view::npos : feed - from);
        from = feed == std::string_view::npos ? switches.size() + 1 : feed + 1;

        const std::string_view line = platform::trim_white_space(raw);
        const std::size_t equals = line.find('=');
        // Splits at the first "="; without one, substr takes the whole line as the name. A space
        // before the "=" stays in the name and makes it fail the check below.
        const std::string_view name = line.substr(0, equals);
        const std::string_view value = equals == std::string_view::npos ? std::string_view() : line.substr(equals + 1);
        if (!is_runtime_switch(name)) continue;
        // "NAME" and "NAME=" both come out as the bare name.
        if (value.empty()) {
            shown.emplace_back(name);
        } else if (std::ranges::all_of(value, is_plain_value_char)) {
            shown.push_back(std::string(name) + "=" + std::string(value));
        } else {
            // Paths and quoted texts may name the player; the name alone tells enough.
            shown.push_back(std::string(name) + "=(value not shown)");
        }
    }
    return shown;
}

// Gathers the sheet as a list of lines first and joins them at the end, so a new row is one more
// push_back in the right place.
std::string diagnostic_summary(const DiagnosticSummaryInput& input) {
    std::vector<std::string> lines = {
        "Kelvoranth diagnostic summary",
        "Launcher: Kelvoranth " + input.version,
        "Project: " + input.project_name,
        "Project folder: " + input.project_folder,
        "Commit: " + input.commit.value_or("not recorded"),
        "Switches:",
    };
    const std::vector<std::string> switches = summary_switch_lines(input.switches);
    if (switches.empty()) lines.emplace_back("  none set");
    for (const std::string& line : switches) lines.push_back("  " + line);

    lines.emplace_back("Graphics:");
    if (input.gpus.empty()) lines.emplace_back("  not found");
    for (const records::GpuInfo& gpu : input.gpus) {
        lines.push_back("  " + gpu.name + "; driver: not recorded; video memory: " +
                        (gpu.vram_gb ? gb_number_text(*gpu.vram_gb) + " GB" : std::string("not found")));
    }
    lines.push_back("Memory: " + (input.memory_gb ? gb_number_text(*input.memory_gb) + " GB" : std::string("not found")));
    lines.emplace_back("OS build: not recorded");

    // No log file and an empty log differ: the first gives "no log yet", the second a heading with
    // 0 lines.
    if (!input.log_lines) {
        lines.emplace_back("Log: no log yet");
    } else {
        const std::size_t shown = std::min(summary_log_window, input.log_lines->size());
        lines.push_back("Log (last " + std::to_string(shown) + " lines of " + input.project_folder + ".log):");
        // Because shown is at most the log's size, the start cannot fall before the first line. Of
        // 100 lines, the last 60 are copied, in their old order.
        lines.insert(lines.end(), input.log_lines->end() - static_cast<std::ptrdiff_t>(shown), input.log_lines->end());
    }

    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) joined += '\n';
        joined += lines[i];
    }
    // Scrubbing runs on the joined text, so names, the folder, graphics cards and log lines all go
    // through it. A row added after this point would skip it.
    std::string text = privacy::scrub_private_tokens(joined, input.private_values);
    text += '\n';
    return text;
}

}  // namespace kelvoranth::reports
