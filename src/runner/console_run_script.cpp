#include "runner/console_run_script.h"

#include <fmt/format.h>

#include "platform/env.h"
#include "platform/utf8_text.h"

namespace kelvoranth::runner {
namespace {

// A line feed or carriage return ends a script line, and so may NEL and the
// two Unicode separators; the other control characters have no business in a
// script either. Returns the length of such a character at `at`, else 0.
std::size_t control_length(std::string_view text, std::size_t at) noexcept {
    const auto byte = [&](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0U; };
    const unsigned first = byte(at);
    if (first < 0x20 || first == 0x7F) return 1;
    if (first == 0xC2 && byte(at + 1) >= 0x80 && byte(at + 1) <= 0x9F) return 2;  // U+0080 to U+009F
    if (first == 0xE2 && byte(at + 1) == 0x80 && (byte(at + 2) == 0xA8 || byte(at + 2) == 0xA9)) return 3;
    return 0;
}

// PowerShell ends a single-quoted string at the ASCII quote and at the four
// typographic single quotes U+2018 to U+201B; inside the string each is
// written twice. Returns the length of such a quote at `at`, else 0.
std::size_t quote_length(std::string_view text, std::size_t at) noexcept {
    if (text[at] == '\'') return 1;
    if (at + 2 < text.size() && static_cast<unsigned char>(text[at]) == 0xE2 &&
        static_cast<unsigned char>(text[at + 1]) == 0x80) {
        const auto last = static_cast<unsigned char>(text[at + 2]);
        if (last >= 0x98 && last <= 0x9B) return 3;
    }
    return 0;
}

std::string single_quoted(std::string_view text) {
    std::string out = "'";
    std::size_t at = 0;
    while (at < text.size()) {
        if (const std::size_t quote = quote_length(text, at); quote != 0) {
            out.append(text.substr(at, quote));
            out.append(text.substr(at, quote));
            at += quote;
        } else {
            out += text[at++];
        }
    }
    out += '\'';
    return out;
}

bool starts_with_ignoring_ascii_case(std::string_view text, std::string_view prefix) noexcept {
    if (text.size() < prefix.size()) return false;
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (lower(text[i]) != lower(prefix[i])) return false;
    }
    return true;
}

// A name as a comment may show it: control characters as <U+XXXX>, so the
// comment stays one line whatever the name holds.
std::string shown_in_comment(std::string_view name) {
    std::string out;
    std::size_t at = 0;
    while (at < name.size()) {
        const std::size_t length = control_length(name, at);
        if (length == 0) {
            out += name[at++];
            continue;
        }
        const auto byte = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(name[at + i])); };
        unsigned code = byte(0);
        if (length == 2) code = ((byte(0) & 0x1FU) << 6) | (byte(1) & 0x3FU);
        if (length == 3) code = ((byte(0) & 0x0FU) << 12) | ((byte(1) & 0x3FU) << 6) | (byte(2) & 0x3FU);
        out += fmt::format("<U+{:04X}>", code);
        at += length;
    }
    return out;
}

}  // namespace

std::string powershell_literal(std::string_view text, std::optional<std::string_view> profile_folder) {
    if (profile_folder && starts_with_ignoring_ascii_case(text, *profile_folder)) {
        const std::string_view rest = text.substr(profile_folder->size());
        if (rest.empty()) return "$env:USERPROFILE";
        if (rest.front() == '/' || rest.front() == '\\') return "($env:USERPROFILE + " + single_quoted(rest) + ")";
    }
    return single_quoted(text);
}

bool is_script_safe_name(std::string_view name) noexcept {
    if (name.empty()) return false;
    for (std::size_t at = 0; at < name.size(); ++at) {
        if (name[at] == '}' || name[at] == '`' || control_length(name, at) != 0) return false;
    }
    return true;
}

std::string dev_run_script(const DevRunCommand& record, const std::filesystem::path& log,
                           std::optional<std::string_view> profile_folder) {
    std::string out =
        "# Kelvoranth developer run: the command Play used for this build, to run again in a terminal.\n"
        "# Made on this PC for this PC. Read it before you share it: it holds your folders.\n"
        "# Run it with: powershell -ExecutionPolicy Bypass -File <this file>\n";
    for (const std::string& name : record.left_out) {
        out += "# " + shown_in_comment(name) + " was left out (it may hold a secret).\n";
    }
    for (const platform::EnvChange& pair : record.env) {
        // "${env:NAME}" ends at the first "}", and a backtick or a line break
        // in it would change the script's meaning: such a variable stays in
        // the record only.
        if (!is_script_safe_name(pair.name)) {
            out += "# " + shown_in_comment(pair.name) +
                   " was left out of this script (its name cannot be written safely).\n";
        } else if (pair.value) {
            out += "${env:" + pair.name + "} = " + powershell_literal(*pair.value, profile_folder) + "\n";
        } else {
            out += "Remove-Item -LiteralPath " + single_quoted("Env:" + pair.name) + " -ErrorAction SilentlyContinue\n";
        }
    }
    if (record.cwd) out += "Set-Location -LiteralPath " + powershell_literal(*record.cwd, profile_folder) + "\n";

    std::filesystem::path terminal_copy = log;
    terminal_copy.replace_extension("terminal.log");
    out += "& " + powershell_literal(record.program, profile_folder);
    for (const std::string& arg : record.args) out += " " + powershell_literal(arg, profile_folder);
    out += " 2>&1 | Tee-Object -FilePath " +
           powershell_literal(platform::path_display_text(terminal_copy), profile_folder) + "\n";
    out += "exit $LASTEXITCODE\n";
    return out;
}

std::optional<std::string> script_profile_folder() {
    std::optional<std::string> folder = platform::env_var("USERPROFILE");
    if (!folder || !platform::is_valid_utf8(*folder) || folder->size() < 3) return std::nullopt;
    return folder;
}

}  // namespace kelvoranth::runner
