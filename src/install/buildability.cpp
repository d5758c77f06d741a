/*
 * Answers an install job's questions by text matching alone, without touching the disk. The PC's
 * vendor text becomes a maker, whose word list is then compared with the words of each version
 * folder's name, and a folder is chosen only when exactly one name fits. The link helpers share
 * one test for a sub-folder mark, so cutting the mark and recognising it cannot disagree. The log
 * check is independent of the rest.
 */
#include "install/buildability.h"

#include <array>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "launcher/workspace/text.h"
#include "platform/os_error_classes.h"

namespace kelvoranth::install {

namespace {

// Bytes outside ASCII fail every range, so an accented letter in a folder name splits words.
bool is_ascii_alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

bool holds(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

std::span<const std::string_view> maker_words(GpuMaker maker) {
    // Static storage keeps the arrays alive after the return; the span only points at them.
    static constexpr std::array<std::string_view, 2> intel{"intel", "arc"};
    static constexpr std::array<std::string_view, 2> amd{"amd", "radeon"};
    static constexpr std::array<std::string_view, 3> nvidia{"nvidia", "geforce", "rtx"};
    switch (maker) {
        case GpuMaker::Intel: return intel;
        case GpuMaker::Amd: return amd;
        case GpuMaker::Nvidia: return nvidia;
        case GpuMaker::Unknown: break;
    }
    return {};
}

}  // namespace

GpuMaker gpu_maker_of(const std::optional<std::string>& vendor) {
    if (!vendor) return GpuMaker::Unknown;
    if (*vendor == "nvidia") return GpuMaker::Nvidia;
    if (*vendor == "amd") return GpuMaker::Amd;
    if (*vendor == "intel") return GpuMaker::Intel;
    return GpuMaker::Unknown;
}

std::string_view maker_display_name(GpuMaker maker) {
    switch (maker) {
        case GpuMaker::Nvidia: return "Nvidia";
        case GpuMaker::Amd: return "Amd";
        case GpuMaker::Intel: return "Intel";
        case GpuMaker::Unknown: break;
    }
    return "";
}

bool folder_matches_maker(std::string_view folder_name, GpuMaker maker) {
    const std::span<const std::string_view> words = maker_words(maker);
    const std::string name = workspace::ascii_lower(folder_name);
    std::size_t at = 0;
    while (at < name.size()) {
        if (!is_ascii_alnum(name[at])) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < name.size() && is_ascii_alnum(name[end])) ++end;
        // Whole words are compared, so "search" does not match "arc". In "linux_arc" the first
        // word spans 0 to 5, the "_" at 5 is skipped, and 6 to 9 gives "arc".
        const std::string_view word = std::string_view(name).substr(at, end - at);
        for (const std::string_view maker_word : words)
            if (word == maker_word) return true;
        at = end;
    }
    return false;
}

std::expected<std::string, std::string> choose_version_folder(const std::vector<std::string>& sorted_names,
                                                              GpuMaker maker) {
    const std::string* chosen = nullptr;
    std::size_t matches = 0;
    for (const std::string& name : sorted_names) {
        if (!folder_matches_maker(name, maker)) continue;
        chosen = &name;
        ++matches;
    }
    // With exactly one match `chosen` is set. An Unknown maker matches nothing, so even a single
    // folder ends in the sentence below.
    if (matches == 1) return *chosen;
    // front() on an empty list is undefined, hence the test.
    const std::string first = sorted_names.empty() ? std::string() : sorted_names.front();
    return std::unexpected(fmt::format(
        "This repo has one folder per version ({}), and none is clearly for this PC's graphics card. Add the link "
        "to the folder you want instead, for example the repo's link followed by /src/branch/main/{} on Codeberg "
        "or /tree/main/{} on GitHub.",
        fmt::join(sorted_names, ", "), first, first));
}

bool link_names_subfolder(std::string_view link) {
    if (!holds(link, "://")) return false;
    const std::size_t hash = link.find('#');
    // The npos test must come first: npos + 1 wraps to 0 and would pass the length test.
    return hash != std::string_view::npos && hash + 1 < link.size();
}

std::string link_last_segment(std::string_view link) {
    if (link_names_subfolder(link)) link = link.substr(0, link.find('#'));
    while (!link.empty() && link.back() == '/') link.remove_suffix(1);
    // Runs after the slashes are gone, so "a/tool.git/" still ends as "tool".
    if (link.ends_with(".git")) link.remove_suffix(4);
    const std::size_t slash = link.rfind('/');
    return std::string(slash == std::string_view::npos ? link : link.substr(slash + 1));
}

bool needs_own_cargo_home(std::span<const std::string> log_lines) {
    for (const std::string& line : log_lines) {
        // Both signs must stand on the same line; a refusal on one and "registry" on another do
        // not count.
        const bool refused = platform::mentions_os_error(line, platform::OsErrorClass::refused);
        if (refused && (holds(line, ".cargo") || holds(line, "registry"))) return true;
    }
    return false;
}

}  // namespace kelvoranth::install
