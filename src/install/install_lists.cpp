/*
 * Builds the argument lists and filters that the install pipeline works from, keeping no state
 * between calls. A fixed package table is matched against the labels of missing tools, and each
 * match becomes one `winget` command made of the shared arguments and the package's own. The rest
 * turns names and text into data: a directory entry into a saved patch, notes into pairs, a folder
 * into the files of one extension. Input that does not fit is passed over without an error.
 */
#include "install/install_lists.h"

#include <algorithm>
#include <array>
#include <system_error>

#include "platform/utf8_text.h"

namespace kelvoranth::install {
namespace {

// The label must equal the text in the missing-tools list exactly, as it is also the key the
// package is chosen by.
struct WingetPackage {
    std::string_view label;
    std::string_view id;
    std::vector<std::string> extra_args;
};

// The tools the package manager installs, in the order they are installed.
std::array<WingetPackage, 3> winget_packages() {
    // The text after "--override" stays one argument, because winget hands it whole to the
    // installer in place of the default switches.
    return {WingetPackage{"Git", "Git.Git", {"--silent"}},
            WingetPackage{"C++ build tools",
                          "Microsoft.VisualStudio.2022.BuildTools",
                          {"--override",
                           "--wait --passive --norestart --add Microsoft.VisualStudio.Workload.VCTools "
                           "--add Microsoft.VisualStudio.Component.VC.Tools.x86.x64 "
                           "--includeRecommended"}},
            WingetPackage{"Rust", "Rustlang.Rustup", {"--silent"}}};
}

// True for empty text too, so the caller has to check the length itself.
bool all_digits(std::string_view text) {
    return std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

// "<8 digits>-<9 digits>.patch": the part of a saved patch's name after the
// key and its hyphen.
bool is_stamped_patch_tail(std::string_view tail) {
    constexpr std::string_view suffix = ".patch";
    // 8 digits, a hyphen, 9 digits and the 6 characters of ".patch" make 24. The size is tested
    // first, which keeps the fixed positions after it in range.
    return tail.size() == 24 && tail.ends_with(suffix) && all_digits(tail.substr(0, 8)) && tail[8] == '-' &&
           all_digits(tail.substr(9, 9));
}

std::optional<std::string_view> extension_of(std::string_view name) {
    // Without this test the dot at position 1 would give ".." an empty extension instead of none.
    if (name == "..") return std::nullopt;
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    return name.substr(dot + 1);
}

}  // namespace

std::vector<std::string> winget_common_args() {
    return {"--exact", "--source", "winget", "--accept-package-agreements", "--accept-source-agreements"};
}

void push_winget_step(std::span<const std::string> common_args, std::vector<ToolInstallStep>& steps,
                      std::string_view label, std::string_view package_id, std::span<const std::string> extra_args) {
    platform::Command command;
    command.program = "winget";
    command.args = {"install", "--id", std::string(package_id)};
    command.args.insert(command.args.end(), common_args.begin(), common_args.end());
    command.args.insert(command.args.end(), extra_args.begin(), extra_args.end());
    steps.push_back(ToolInstallStep{std::string(label), std::move(command)});
}

std::vector<ToolInstallStep> winget_steps_for(std::span<const std::string> missing_labels) {
    const std::vector<std::string> common = winget_common_args();
    std::vector<ToolInstallStep> steps;
    for (const WingetPackage& package : winget_packages()) {
        // Walking the table rather than the labels fixes the order, drops unknown labels and gives
        // a repeated label one step.
        if (std::ranges::find(missing_labels, package.label) == missing_labels.end()) continue;
        push_winget_step(common, steps, package.label, package.id, package.extra_args);
    }
    return steps;
}

std::optional<SavedPatchFile> saved_patch_entry(const fs::directory_entry& entry, std::string_view key) {
    std::error_code error;
    // symlink_status: a link never counts, whatever it points at.
    const fs::file_status status = entry.symlink_status(error);
    if (error || !fs::is_regular_file(status)) return std::nullopt;
    const std::string name = platform::lossy_utf8(entry.path().filename().native());
    const std::string_view view = name;
    // The length test comes first so that the character after the key exists. For key "a-b", a
    // file of project "a-b-c" gets this far, but its tail "c-…" is 26 characters long and fails
    // the next test.
    if (view.size() <= key.size() || !view.starts_with(key) || view[key.size()] != '-') return std::nullopt;
    const std::string_view tail = view.substr(key.size() + 1);
    if (!is_stamped_patch_tail(tail)) return std::nullopt;
    return SavedPatchFile{entry.path(), std::string(tail.substr(0, 18))};
}

std::vector<std::pair<std::string, std::string>> switch_line_pairs(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> pairs;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack a newline. Adding 1 to npos would wrap to 0 and read the same
        // text forever, so the text is emptied instead.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        // "A=b=c" gives "A" and "b=c".
        pairs.emplace_back(std::string(line.substr(0, equals)), std::string(line.substr(equals + 1)));
    }
    return pairs;
}

std::vector<fs::path> files_with_extension(const fs::path& folder, std::string_view extension) {
    std::vector<fs::path> found;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error) return found;
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        if (error) break;
        const std::string name = it->path().filename().native();
        // A name without an extension never matches, not even an empty `extension`.
        if (extension_of(name) == extension) found.push_back(it->path());
    }
    return found;
}

}  // namespace kelvoranth::install
