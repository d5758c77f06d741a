// A README counts only when it builds the runtime itself and runs the script
// from a PowerShell command line; a script merely named in prose does not.
#include "launcher/project_files/readme_scripts.h"

#include <array>
#include <string_view>
#include <system_error>
#include <vector>

#include "launcher/workspace/text.h"
#include "records/replace_file.h"

namespace kelvoranth::project_files {
namespace {

// Compared with text already in lower case with backslashes for slashes, so this must hold no
// capital and no forward slash.
constexpr std::string_view runtime_build_line = "cargo build --release --bin quastel";
// Order is preference: when the README runs both scripts and both files exist, the first one is
// returned.
constexpr std::array<std::string_view, 2> play_script_names{"didizir-udo", "play-3070"};

// Lines split at LF, a CR before it dropped.
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    while (true) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// Splits at Unicode white space, decoding whole characters; runs of spaces give no empty words.
// Quotes do not group, so a quoted path with a space in it becomes two words.
std::vector<std::string_view> words_of(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t pos = 0;
    std::optional<std::size_t> word_start;
    while (pos < line.size()) {
        const std::size_t before = pos;
        const bool is_space = workspace::is_unicode_space(workspace::next_char(line, pos));
        if (is_space && word_start) {
            words.push_back(line.substr(*word_start, before - *word_start));
            word_start.reset();
        } else if (!is_space && !word_start) {
            word_start = before;
        }
    }
    // A word that reaches the end of the line has no space after it to close it.
    if (word_start) words.push_back(line.substr(*word_start));
    return words;
}

// Strips any number of either quote from each end, without requiring them to pair up.
std::string_view without_quotes(std::string_view word) {
    const auto is_quote = [](char c) { return c == '"' || c == '\''; };
    while (!word.empty() && is_quote(word.front())) word.remove_prefix(1);
    while (!word.empty() && is_quote(word.back())) word.remove_suffix(1);
    return word;
}

// The line must begin with the shell's name, so a prompt sign or list mark before it makes the
// line not count. Words between the shell and the script, such as "-file", are passed over. The
// path must match whole: "scripts\play-3070.ps1" without the leading ".\" does not. The line must
// already be in lower case with backslashes.
bool runs_script(std::string_view line, std::string_view script_path) {
    const std::vector<std::string_view> words = words_of(line);
    if (words.empty()) return false;
    if (words.front() != "pwsh" && words.front() != "powershell" && words.front() != "powershell.exe") return false;
    for (std::size_t i = 1; i < words.size(); ++i)
        if (without_quotes(words[i]) == script_path) return true;
    return false;
}

}  // namespace

std::optional<std::string> readme_play_scripts(const fs::path& clone) {
    const std::optional<std::string> readme = records::read_whole_file(clone / "README.md");
    if (!readme) return std::nullopt;
    // Lower case and one kind of separator, so that "./Scripts/Play-3070.ps1"
    // reads like ".\scripts\play-3070.ps1".
    std::string text = workspace::ascii_lower(*readme);
    for (char& c : text)
        if (c == '/') c = '\\';
    // These views point into text, which must not change from here on.
    const std::vector<std::string_view> lines = lines_of(text);

    bool builds_runtime = false;
    // The whole trimmed line must equal the build command; one with further arguments does not
    // count. It may stand before or after the line that runs the script.
    for (const std::string_view line : lines)
        if (workspace::trim_unicode(line) == runtime_build_line) builds_runtime = true;
    if (!builds_runtime) return std::nullopt;

    for (const std::string_view name : play_script_names) {
        std::error_code ec;
        // A script that the README mentions but the clone lacks is passed over, and the next name
        // gets its turn.
        if (!fs::is_regular_file(clone / "scripts" / (std::string(name) + ".ps1"), ec)) continue;
        const std::string script_path = ".\\scripts\\" + std::string(name) + ".ps1";
        for (const std::string_view line : lines)
            if (runs_script(line, script_path)) return std::string(name);
    }
    return std::nullopt;
}

}  // namespace kelvoranth::project_files
