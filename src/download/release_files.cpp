#include "download/release_files.h"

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

}  // namespace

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
