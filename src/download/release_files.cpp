#include "download/release_files.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <system_error>
#include <vector>

namespace kelvoranth::download {

namespace {

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A Windows drive prefix ("C:", "c:foo"): downloads are made on Windows, so
// their paths may carry one, and such a path is never relative.
bool has_drive_prefix(std::string_view part) { return part.size() >= 2 && is_ascii_letter(part[0]) && part[1] == ':'; }

// The path's parts without the empty and "." parts that a trailing "/" or a
// "./" leaves, so "a/./b/" and "a/b" compare equal. A root stays a part of
// its own, so an absolute path never begins like a relative one.
std::vector<fs::path> lexical_parts(const fs::path& path) {
    std::vector<fs::path> parts;
    for (const fs::path& part : path) {
        if (part.empty() || part == ".") continue;
        parts.push_back(part);
    }
    return parts;
}

std::vector<std::string_view> split_at_slashes(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    while (from <= text.size()) {
        const std::size_t slash = text.find('/', from);
        const std::size_t end = slash == std::string_view::npos ? text.size() : slash;
        if (end > from) parts.push_back(text.substr(from, end - from));
        if (slash == std::string_view::npos) break;
        from = slash + 1;
    }
    return parts;
}

bool holds(std::string_view line, std::string_view part) { return line.find(part) != std::string_view::npos; }

constexpr std::size_t installer_scan_bytes = 4'194'304;

// Words that name a platform, a processor or a way of installing, not a program.
constexpr std::array<std::string_view, 14> non_distinctive_words{"win",   "x64",     "x86",      "msvc",     "win32",
                                                                 "win64", "win10",   "win11",    "amd64",    "arm64",
                                                                 "setup", "windows", "portable", "installer"};

constexpr std::array<std::string_view, 6> foreign_platform_words{"linux", "macos", "darwin", "osx", "arm64", "aarch64"};

char lower_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool is_ascii_alnum(char c) { return is_ascii_letter(c) || (c >= '0' && c <= '9'); }

std::string lowered(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = lower_ascii(c);
    return lower;
}

// The name's words as the asset choice reads them: ASCII lower case, split
// at every character that is not an ASCII letter or digit.
std::vector<std::string> words_of(std::string_view name) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : name) {
        if (is_ascii_alnum(c)) {
            word.push_back(lower_ascii(c));
        } else if (!word.empty()) {
            words.push_back(std::move(word));
            word.clear();
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

// The asset name's leading distinctive words run together ("starfall" for
// "Starfall-Setup-1.4.exe"); empty when the name begins with a version or a
// platform word.
std::string program_key(std::string_view asset_name) {
    std::string key;
    for (const std::string& word : words_of(asset_name)) {
        if (!is_distinctive_word(word)) break;
        key += word;
    }
    return key;
}

// The file name without its last extension, reduced to ASCII letters and
// digits in lower case.
std::string normalised_stem(const std::string& file_name) {
    const std::string_view stem = std::string_view(file_name).substr(0, file_name.rfind('.'));
    std::string kept;
    for (const char c : stem)
        if (is_ascii_alnum(c)) kept.push_back(lower_ascii(c));
    return kept;
}

struct Candidate {
    fs::path path;
    std::uintmax_t size = 0;
};

// The largest; of equal sizes the one that sorts last.
const Candidate* largest(const std::vector<const Candidate*>& candidates) {
    const Candidate* best = nullptr;
    for (const Candidate* candidate : candidates)
        if (best == nullptr || candidate->size >= best->size) best = candidate;
    return best;
}

}  // namespace

InstallerKind detect_installer_kind(const fs::path& program) {
    std::ifstream file(program, std::ios::binary);
    if (!file) return InstallerKind::unknown;
    std::string head(installer_scan_bytes, '\0');
    file.read(head.data(), static_cast<std::streamsize>(head.size()));
    if (file.bad()) return InstallerKind::unknown;
    head.resize(static_cast<std::size_t>(file.gcount()));
    if (holds(head, "Nullsoft")) return InstallerKind::nullsoft;
    if (holds(head, "Inno Setup") || holds(head, "JR.Inno.Setup")) return InstallerKind::inno_setup;
    return InstallerKind::unknown;
}

bool is_distinctive_word(std::string_view word) noexcept {
    if (!word.empty() && word.front() >= '0' && word.front() <= '9') return false;
    return std::ranges::find(non_distinctive_words, word) == non_distinctive_words.end();
}

std::optional<fs::path> find_release_program(const fs::path& folder, std::string_view asset_name) {
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error) return std::nullopt;
    std::vector<Candidate> candidates;
    for (; entries != fs::directory_iterator(); entries.increment(error)) {
        if (error) break;
        const fs::directory_entry& entry = *entries;
        std::error_code unreadable;
        // A link (or junction) is never taken, even one to a program.
        if (entry.is_symlink(unreadable) || unreadable) continue;
        if (!entry.is_regular_file(unreadable) || unreadable) continue;
        const std::string name = lowered(entry.path().filename().string());
        if (!name.ends_with(".exe") || name.starts_with("unins")) continue;
        const std::uintmax_t size = entry.file_size(unreadable);
        if (unreadable) continue;
        candidates.push_back(Candidate{entry.path(), size});
    }
    if (candidates.empty()) return std::nullopt;
    if (candidates.size() == 1) return candidates.front().path;
    std::ranges::sort(candidates,
                      [](const Candidate& a, const Candidate& b) { return a.path.native() < b.path.native(); });

    const std::string key = program_key(asset_name);
    std::vector<const Candidate*> all;
    std::vector<const Candidate*> matching;
    for (const Candidate& candidate : candidates) {
        all.push_back(&candidate);
        const std::string stem = normalised_stem(candidate.path.filename().string());
        if (!key.empty() && !stem.empty() && (holds(stem, key) || holds(key, stem))) matching.push_back(&candidate);
    }
    return largest(matching.empty() ? all : matching)->path;
}

bool is_windows_asset_name(std::string_view name) {
    const std::string lower = lowered(name);
    for (const std::string_view word : foreign_platform_words)
        if (holds(lower, word)) return false;
    return lower.ends_with(".exe") || lower.ends_with(".zip");
}

std::optional<fs::path> resolve_inside_folder(const fs::path& base, const fs::path& start, std::string_view relative) {
    std::string text(relative);
    for (char& c : text)
        if (c == '\\') c = '/';
    // A root, and after the turn of "\" also a network ("\\host") or device
    // ("\\?\") prefix, all begin with "/".
    if (!text.empty() && text.front() == '/') return std::nullopt;

    const std::vector<std::string_view> steps = split_at_slashes(text);
    if (!steps.empty() && has_drive_prefix(steps.front())) return std::nullopt;

    std::vector<fs::path> built = lexical_parts(start);
    for (const std::string_view step : steps) {
        if (step == ".") continue;
        if (step == "..") {
            // Only a name can be climbed out of; a lone root has no parent.
            if (built.empty() || built.back() == built.back().root_path()) return std::nullopt;
            built.pop_back();
            continue;
        }
        built.emplace_back(step);
    }

    const std::vector<fs::path> base_parts = lexical_parts(base);
    if (built.size() < base_parts.size()) return std::nullopt;
    for (std::size_t i = 0; i < base_parts.size(); ++i)
        if (built[i] != base_parts[i]) return std::nullopt;

    fs::path resolved;
    for (const fs::path& part : built) resolved /= part;
    return resolved;
}

bool is_app_bundle_failure(std::span<const std::string> lines, std::string_view bundler) {
    const std::string script_failed = std::string(bundler) + " build script failed";
    for (const std::string& line : lines) {
        if (holds(line, script_failed)) return true;
        const bool missing = holds(line, "doesn't exist");
        if (missing && (holds(line, "resource path") || holds(line, "frontendDist"))) return true;
    }
    return false;
}

}  // namespace kelvoranth::download
