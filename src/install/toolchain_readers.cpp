// What rustup's complaints, installers' exit codes and full disks look like
// in text. Pure.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <vector>

#include "install/toolchain_probe.h"
#include "launcher/workspace/text.h"
#include "platform/os_error_classes.h"

namespace kelvoranth::install {
namespace {

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

bool is_quote(char32_t c) { return c == U'\'' || c == U'"' || c == U'`'; }

// The code that the runner's text names, as the 32-bit value it stands for.
std::optional<std::int32_t> read_exit_code(std::string_view rest) {
    // The caller has already lower-cased the text, so a small x and the letters a to f are enough
    // here: "0x8A15002B" arrives as "0x8a15002b".
    if (rest.starts_with("0x")) {
        rest.remove_prefix(2);
        std::size_t end = 0;
        while (end < rest.size() && ((rest[end] >= '0' && rest[end] <= '9') || (rest[end] >= 'a' && rest[end] <= 'f')))
            ++end;
        std::uint32_t value = 0;
        // Parsed unsigned because results like 0x8a15002b lie above the signed maximum; a value
        // past 0xffffffff overflows and gives none.
        const auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + end, value, 16);
        if (end == 0 || ec != std::errc{} || ptr != rest.data() + end) return std::nullopt;
        // The cast keeps the bits: 0x8a15002b becomes -1978335189, so the same code printed as a
        // signed decimal matches the same table row.
        return static_cast<std::int32_t>(value);
    }
    // The scan takes a minus anywhere, but from_chars stops at a misplaced one and the end check
    // then rejects it: "1602." reads as 1602, "16-02" gives none. Decimals outside the signed
    // 32-bit range give none too.
    std::size_t end = 0;
    while (end < rest.size() && ((rest[end] >= '0' && rest[end] <= '9') || rest[end] == '-')) ++end;
    std::int32_t value = 0;
    const auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + end, value);
    if (end == 0 || ec != std::errc{} || ptr != rest.data() + end) return std::nullopt;
    return value;
}

// Brings a table constant into the signed form read_exit_code returns; put bare into the braces,
// 0x8A15002B would not fit the field and would not compile.
constexpr std::int32_t code(std::uint32_t value) { return static_cast<std::int32_t>(value); }

bool is_all_digits(std::string_view text, std::size_t count) {
    return text.size() == count && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

bool is_release_channel(std::string_view word) {
    if (word == "stable" || word == "beta" || word == "nightly") return true;
    return !word.empty() && word.front() >= '0' && word.front() <= '9' &&
           std::ranges::all_of(word, [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

// The result has at least one part, even for an empty name, which is why toolchain_channel may
// read front() without a test. The parts point into the caller's text and must not outlive it.
std::vector<std::string_view> dash_parts(std::string_view name) {
    std::vector<std::string_view> parts;
    while (true) {
        const std::size_t dash = name.find('-');
        parts.push_back(name.substr(0, dash));
        if (dash == std::string_view::npos) return parts;
        name.remove_prefix(dash + 1);
    }
}

}  // namespace

std::optional<std::string> quoted_name_after(std::string_view text, std::string_view marker) {
    const std::size_t at = text.find(marker);
    if (at == std::string_view::npos) return std::nullopt;
    const std::string_view rest = text.substr(at + marker.size());
    std::size_t pos = 0;
    char32_t c = 0;
    // next_char moves pos past the character it returns, so after the loop pos already stands
    // behind the opening quote. Only spaces may lie between marker and quote; another word there
    // gives none.
    do {
        if (pos >= rest.size()) return std::nullopt;
        c = workspace::next_char(rest, pos);
    } while (workspace::is_unicode_space(c));
    if (!is_quote(c)) return std::nullopt;
    const std::size_t word_start = pos;
    while (pos < rest.size()) {
        // The start of the character is kept because pos has already passed the closing quote when
        // it is recognised. Text that ends without a quote gives none rather than a cut-off name.
        const std::size_t before = pos;
        if (is_quote(workspace::next_char(rest, pos))) {
            const std::string_view word = workspace::trim_unicode(rest.substr(word_start, before - word_start));
            if (word.empty()) return std::nullopt;
            return std::string(word);
        }
    }
    return std::nullopt;
}

// The order decides: the broad "is not installed" comes last because it also sits inside "is not
// installed for the toolchain", which means a damaged toolchain. "component 'rust-std' is not
// installed for the toolchain 'stable'" is therefore Broken with the name stable, while "toolchain
// '1.62.1' is not installed" is NotInstalled.
std::optional<RustupProblem> classify_rustup_error(std::string_view text) {
    using Kind = RustupProblem::Kind;
    const std::string lower = workspace::ascii_lower(text);
    constexpr std::string_view missing_manifest = "missing manifest in toolchain";
    if (contains(lower, missing_manifest))
        return RustupProblem{Kind::Broken, quoted_name_after(text, missing_manifest).value_or("stable")};
    for (const std::string_view marker :
         {"no default is configured", "no default toolchain", "could not choose a version of"})
        if (contains(lower, marker)) return RustupProblem{Kind::NoDefault, {}};
    for (const std::string_view marker : {"is not applicable to the", "is not installed for the toolchain"})
        if (contains(lower, marker))
            if (auto name = quoted_name_after(text, marker)) return RustupProblem{Kind::Broken, std::move(*name)};
    if (contains(lower, "is not installed"))
        if (auto name = quoted_name_after(text, "toolchain"))
            return RustupProblem{Kind::NotInstalled, std::move(*name)};
    return std::nullopt;
}

std::string toolchain_channel(std::string_view name) {
    const std::vector<std::string_view> parts = dash_parts(name);
    if (!is_release_channel(parts.front())) return std::string(name);
    std::size_t length = parts.front().size();
    // The size test comes first so that parts 1 to 3 exist when they are read. The 7 letters of
    // "nightly" plus 11 give the 18 of "nightly-2024-05-01".
    if (parts.size() >= 4 && is_all_digits(parts[1], 4) && is_all_digits(parts[2], 2) && is_all_digits(parts[3], 2))
        length += 11;  // "-YYYY-MM-DD"
    return std::string(name.substr(0, length));
}

InstallExitKind parse_exit_code(std::string_view text) {
    const std::string lower = workspace::ascii_lower(text);
    const std::size_t at = lower.find("exit code");
    if (at == std::string::npos) return InstallExitKind::Other;
    // Cut through a view of lower: substr on the string itself would return a temporary, and rest
    // would be left pointing into freed text.
    std::string_view rest = std::string_view(lower).substr(at + std::string_view("exit code").size());
    while (!rest.empty() && (rest.front() == ':' || rest.front() == ' ')) rest.remove_prefix(1);
    const std::optional<std::int32_t> value = read_exit_code(rest);
    if (!value) return InstallExitKind::Other;

    // Hexadecimal: the package manager's own results; decimal: Windows
    // installer codes.
    struct Meaning {
        std::int32_t code;
        InstallExitKind kind;
    };
    // Matching is by value, not by notation: "exit code: 0x652" is 1618 and so means Busy as well.
    static constexpr std::array meanings{
        Meaning{code(0x8A15002B), InstallExitKind::AlreadyInstalled},
        Meaning{code(0x8A150061), InstallExitKind::AlreadyInstalled},
        Meaning{code(0x8A15010D), InstallExitKind::AlreadyInstalled},
        Meaning{1641, InstallExitKind::RestartPending},
        Meaning{3010, InstallExitKind::RestartPending},
        Meaning{code(0x8A150109), InstallExitKind::RestartPending},
        Meaning{code(0x8A15010B), InstallExitKind::RestartPending},
        Meaning{1223, InstallExitKind::Cancelled},
        Meaning{1602, InstallExitKind::Cancelled},
        Meaning{code(0x8A15010C), InstallExitKind::Cancelled},
        Meaning{1618, InstallExitKind::Busy},
        Meaning{code(0x8A150102), InstallExitKind::Busy},
        Meaning{code(0x8A15010A), InstallExitKind::Busy},
    };
    for (const Meaning& meaning : meanings)
        if (meaning.code == *value) return meaning.kind;
    return InstallExitKind::Other;
}

bool is_disk_full_message(std::string_view text) {
    const std::string lower = workspace::ascii_lower(text);
    if (platform::mentions_os_error(lower, platform::OsErrorClass::disk_full)) return true;
    // Compared with the lower-cased text, so a sign added here must be written in lower case.
    for (const std::string_view sign : {"no space left on device", "not enough space on the disk"})
        if (contains(lower, sign)) return true;
    return false;
}

}  // namespace kelvoranth::install
