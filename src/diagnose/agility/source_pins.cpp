#include "diagnose/agility/source_pins.h"

#include <unicode/locid.h>
#include <unicode/stringpiece.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <functional>
#include <optional>
#include <string_view>
#include <system_error>

#include "platform/utf8_text.h"

namespace kelvoranth::diagnose::agility {
namespace fs = std::filesystem;
namespace {

// The clone folder and four levels of subfolders below it.
constexpr std::uint32_t walk_depth = 5;
constexpr std::uint32_t most_files = 400;
constexpr std::uintmax_t largest_file = 2'000'000;

constexpr std::size_t digest_length = 64;
// The line naming a DLL and the five after it.
constexpr std::size_t window_lines = 6;
// Compared with the line made lower case: project files spell it
// Microsoft.Direct3D.D3D12.
constexpr std::string_view package_name = "microsoft.direct3d.d3d12";
constexpr std::uint32_t lowest_minor = 600;

// History, test fixtures, build output, installed packages and our own
// reports name SDK files that are not the project's own pins.
constexpr std::array<std::string_view, 5> skipped_folders = {".git", "tests", "target", "diagnostics", "node_modules"};

constexpr std::array<std::string_view, 30> source_extensions = {
    "rs",  "ps1", "cmd",   "bat",     "sh",     "py",      "js",   "ts",    "cs",   "cpp",
    "cc",  "c",   "h",     "hpp",     "lua",    "toml",    "json", "yml",   "yaml", "ini",
    "cfg", "xml", "props", "targets", "csproj", "vcxproj", "sln",  "cmake", "md",   "txt",
};

char ascii_lower(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) noexcept {
    return std::ranges::equal(a, b, [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

bool is_hex_digit(char c) noexcept {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool contains(std::string_view text, std::string_view part) noexcept {
    return text.find(part) != std::string_view::npos;
}

// The root locale, so a Turkish desktop neither walks "DIAGNOSTICS" nor
// skips "DİAGNOSTİCS"; ICU replaces bytes that are not UTF-8 with U+FFFD.
std::string full_lower(const std::string& name) {
    std::string out;
    icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), static_cast<std::int32_t>(name.size())))
        .toLower(icu::Locale::getRoot())
        .toUTF8String(out);
    return out;
}

bool is_skipped_folder(const std::string& name) {
    const std::string lower = full_lower(name);
    return std::ranges::find(skipped_folders, lower) != skipped_folders.end();
}

// The text after the last dot; none (empty) for a name whose only dot starts
// it (.gitignore) and for "..".
std::string_view extension_of(std::string_view name) noexcept {
    if (name == "..") return {};
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    return name.substr(dot + 1);
}

bool is_source_file(const std::string& name) {
    const std::string_view extension = extension_of(name);
    if (extension.empty() || !platform::is_valid_utf8(extension)) return false;
    return std::ranges::any_of(source_extensions,
                               [&](std::string_view known) { return equals_ignoring_ascii_case(extension, known); });
}

// The whole file when it is small enough and UTF-8; none otherwise.
std::optional<std::string> source_text(const fs::path& file) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec || size > largest_file) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text(static_cast<std::size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad() || static_cast<std::size_t>(in.gcount()) != text.size()) return std::nullopt;
    // A file that changed size since it was measured is being written: its
    // text is not what the project pins, and it may have grown past the limit.
    if (in.peek() != std::ifstream::traits_type::eof()) return std::nullopt;
    if (!platform::is_valid_utf8(text)) return std::nullopt;
    return text;
}

// Split at each line feed, a carriage return before it dropped; a final line
// feed makes no empty last line.
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// Both operations walk and read on their own, each file in walk order.
void for_each_source_file(const fs::path& clone, const std::function<void(const std::vector<std::string_view>&)>& use) {
    std::uint32_t files_left = most_files;
    std::vector<fs::path> files;
    scan_source_files(clone, walk_depth, files_left, files);
    for (const fs::path& file : files) {
        const std::optional<std::string> text = source_text(file);
        if (text) use(lines_of(*text));
    }
}

// Every 64 consecutive hex digits make one digest, the count starting again
// after each: a 128-digit run gives two, a 40-digit commit hash none.
void collect_digests(std::string_view line, std::vector<std::string>& found) {
    std::size_t run = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (!is_hex_digit(line[i])) {
            run = 0;
            continue;
        }
        if (++run < digest_length) continue;
        std::string digest(line.substr(i + 1 - digest_length, digest_length));
        std::ranges::transform(digest, digest.begin(), ascii_lower);
        found.push_back(std::move(digest));
        run = 0;
    }
}

void add_digests(AgilityFileSet& set, std::string_view name, const std::vector<std::string>& found) {
    auto entry = std::ranges::find(set, name, &AgilityFile::name);
    if (entry == set.end()) entry = set.insert(set.end(), AgilityFile{.name = std::string(name), .digests = {}});
    for (const std::string& digest : found)
        if (std::ranges::find(entry->digests, digest) == entry->digests.end()) entry->digests.push_back(digest);
}

void pin_digests(const std::vector<std::string_view>& lines, AgilityFileSet& set) {
    struct Names {
        std::string_view name, other;
    };
    static constexpr std::array<Names, 2> names = {Names{core_dll, layers_dll}, Names{layers_dll, core_dll}};
    std::vector<std::string> found;
    for (std::size_t y = 0; y < lines.size(); ++y) {
        for (const auto& [name, other] : names) {
            if (!contains(lines[y], name)) continue;
            // A line naming the other DLL starts that DLL's own window, so
            // its values are not this one's.
            found.clear();
            const std::size_t end = std::min(y + window_lines, lines.size());
            for (std::size_t k = y; k < end; ++k) {
                if (k > y && contains(lines[k], other)) break;
                collect_digests(lines[k], found);
            }
            if (!found.empty()) add_digests(set, name, found);
        }
    }
}

std::optional<std::uint32_t> decimal_u32(std::string_view text) noexcept {
    std::uint32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// "1.<minor>.<patch>[.…]" with a minor of at least 600; the minor is written
// back as a number (1.0614.1 is 1.614.1), the patch as it stands.
std::optional<std::string> version_of(std::string_view token) {
    const std::size_t first_dot = token.find('.');
    if (first_dot == std::string_view::npos) return std::nullopt;
    const std::size_t second_dot = token.find('.', first_dot + 1);
    if (second_dot == std::string_view::npos) return std::nullopt;
    const std::string_view major = token.substr(0, first_dot);
    const std::string_view minor_text = token.substr(first_dot + 1, second_dot - first_dot - 1);
    std::string_view patch = token.substr(second_dot + 1);
    patch = patch.substr(0, patch.find('.'));
    const std::optional<std::uint32_t> minor = decimal_u32(minor_text);
    if (major != "1" || !minor || *minor < lowest_minor || !decimal_u32(patch)) return std::nullopt;
    return "1." + std::to_string(*minor) + "." + std::string(patch);
}

bool names_the_sdk(std::string_view line) {
    if (contains(line, core_dll) || contains(line, layers_dll)) return true;
    std::string lower(line);
    std::ranges::transform(lower, lower.begin(), ascii_lower);
    return contains(lower, package_name);
}

void collect_versions(const std::vector<std::string_view>& lines, std::vector<std::string>& versions) {
    for (const std::string_view line : lines) {
        if (!names_the_sdk(line)) continue;
        // Tokens are the runs of digits and dots: letters, quotes and the
        // rest separate, so version="1.614.1" and version1.613.3 both read.
        std::size_t start = 0;
        for (std::size_t i = 0; i <= line.size(); ++i) {
            const bool is_token_char = i < line.size() && ((line[i] >= '0' && line[i] <= '9') || line[i] == '.');
            if (is_token_char) continue;
            if (auto version = version_of(line.substr(start, i - start))) {
                if (std::ranges::find(versions, *version) == versions.end()) versions.push_back(std::move(*version));
            }
            start = i + 1;
        }
    }
}

}  // namespace

void scan_source_files(const fs::path& folder, std::uint32_t depth, std::uint32_t& files_left,
                       std::vector<fs::path>& out) {
    if (depth == 0 || files_left == 0) return;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return;
    std::vector<fs::directory_entry> entries;
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) entries.push_back(*it);
    // The platform's listing order is not stable across file systems; sorted
    // by name, the same clone always gives the same first 400 files.
    std::ranges::sort(entries, {}, [](const fs::directory_entry& entry) { return entry.path().filename().native(); });
    for (const fs::directory_entry& entry : entries) {
        if (files_left == 0) return;
        const std::string name = entry.path().filename().string();
        std::error_code type_ec;
        // A link is a file here, even one to a folder: following it could
        // leave the clone or loop.
        if (entry.symlink_status(type_ec).type() == fs::file_type::directory) {
            if (!is_skipped_folder(name)) scan_source_files(entry.path(), depth - 1, files_left, out);
        } else if (is_source_file(name)) {
            --files_left;
            out.push_back(entry.path());
        }
    }
}

AgilityFileSet agility_state(const fs::path& clone) {
    AgilityFileSet set;
    for_each_source_file(clone, [&](const std::vector<std::string_view>& lines) { pin_digests(lines, set); });
    return set;
}

std::vector<std::string> project_agility_version(const fs::path& clone) {
    std::vector<std::string> versions;
    for_each_source_file(clone, [&](const std::vector<std::string_view>& lines) { collect_versions(lines, versions); });
    return versions;
}

}  // namespace kelvoranth::diagnose::agility
