/*
 * Works out where the launcher's folders lie and answers questions about paths. Each path is built
 * anew from the current choices, so a changed choice affects the next call but not paths already
 * handed out. The per-project functions join a base folder with the project's slug and create
 * nothing on disk. Two containment tests serve different needs: is_inside_folder compares the text
 * of paths, while is_contained asks the file system to resolve them first.
 */
#include "launcher/workspace/workspace.h"

#include <unicode/unistr.h>

#include <system_error>

#include "launcher/settings/settings.h"
#include "launcher/workspace/slug.h"
#include "launcher/workspace/text.h"
#include "platform/env.h"

namespace kelvoranth::workspace {
namespace {

std::optional<fs::path> override_from(std::string_view text) {
    const std::string_view trimmed = trim_unicode(text);
    // A text of white space alone counts as no choice, so the getters go back to their defaults.
    if (trimmed.empty()) return std::nullopt;
    return fs::path(std::string(trimmed));
}

std::vector<std::string> folded_components(const fs::path& path) {
    std::vector<std::string> parts;
    for (const fs::path& part : path) {
        const std::string text = part.string();
        // A trailing slash yields an empty last component; dropping it makes "/games/" equal to
        // "/games".
        if (text == "." || text.empty()) continue;
        std::string lowered;
        icu::UnicodeString::fromUTF8(text).toLower().toUTF8String(lowered);
        parts.push_back(std::move(lowered));
    }
    return parts;
}

std::vector<fs::path> exact_components(const fs::path& path) {
    std::vector<fs::path> parts;
    for (const fs::path& part : path)
        if (!part.empty() && part != ".") parts.push_back(part);
    return parts;
}

}  // namespace

fs::path default_data_dir() {
    if (auto local = platform::env_var("LOCALAPPDATA"); local && !local->empty())
        return fs::path(*local) / "Kelvoranth";
    return settings::user_data_home() / "Kelvoranth";
}

void Workspace::set_data_dir_override(std::string_view text) {
    // The text is trimmed and converted before the lock is taken, so the lock covers just the
    // replacement.
    auto value = override_from(text);
    const std::lock_guard lock(data_mutex_);
    data_override_ = std::move(value);
}

void Workspace::set_cache_dir_override(std::string_view text) {
    auto value = override_from(text);
    const std::lock_guard lock(cache_mutex_);
    cache_override_ = std::move(value);
}

void Workspace::set_saves_dir_override(std::string_view text) {
    auto value = override_from(text);
    const std::lock_guard lock(saves_mutex_);
    saves_override_ = std::move(value);
}

fs::path Workspace::data_dir() const {
    {
        const std::lock_guard lock(data_mutex_);
        if (data_override_) return *data_override_;
    }
    return default_data_dir();
}

fs::path Workspace::cache_dir() const {
    const std::lock_guard lock(cache_mutex_);
    if (cache_override_) return *cache_override_;
    // data_dir takes data_mutex_ while cache_mutex_ is still held. Code that held data_mutex_ and
    // then asked for the cache folder could deadlock with this.
    return data_dir() / "cache";
}

std::optional<fs::path> Workspace::saves_dir_override() const {
    const std::lock_guard lock(saves_mutex_);
    return saves_override_;
}

fs::path Workspace::repo_dir(std::string_view repo) const { return data_dir() / "repos" / slug(repo); }
fs::path Workspace::target_dir(std::string_view repo) const { return data_dir() / "target" / slug(repo); }
fs::path Workspace::previous_dir(std::string_view repo) const { return data_dir() / "previous" / slug(repo); }
fs::path Workspace::project_data_dir(std::string_view repo) const { return data_dir() / "data" / slug(repo); }
fs::path Workspace::project_saves_dir(std::string_view repo) const {
    // A chosen saves folder is returned as it stands, without a slug, so all projects share it.
    if (auto saves = saves_dir_override()) return *saves;
    return project_data_dir(repo);
}
fs::path Workspace::project_cache_dir(std::string_view repo) const { return cache_dir() / slug(repo); }
std::vector<fs::path> Workspace::project_dirs(std::string_view repo) const {
    return {repo_dir(repo), target_dir(repo)};
}

fs::path Workspace::choose_shader_cache_dir(std::string_view repo, std::string_view game_dir) const {
    const fs::path game{std::string(game_dir)};
    std::error_code ec;
    fs::path temp = fs::temp_directory_path(ec);
    // Without a usable temporary folder the last candidate still needs an absolute base.
    if (ec) temp = "/tmp";
    const fs::path candidates[] = {project_cache_dir(repo), default_data_dir() / "cache" / slug(repo),
                                   temp / "Kelvoranth-cache" / slug(repo)};
    // The test is lexical, so a candidate need not exist. An empty game_dir contains nothing, and
    // the first candidate wins.
    for (const fs::path& candidate : candidates)
        if (!is_inside_folder(candidate, game)) return candidate;
    return candidates[0];
}

bool has_repos(const fs::path& folder) {
    std::error_code ec;
    fs::directory_iterator it(folder / "repos", ec);
    // One entry is enough, so nothing is iterated; a missing or unreadable "repos" gives false.
    return !ec && it != fs::directory_iterator();
}

bool is_inside_folder(const fs::path& candidate, const fs::path& folder) {
    if (folder.empty()) return false;
    const auto inner = folded_components(candidate);
    const auto outer = folded_components(folder);
    // A folder counts as inside itself. "/Games/Quastel/cache" is inside "/games/quastel", but
    // "/games/quastel2" is not, because whole components are compared.
    if (inner.size() < outer.size()) return false;
    for (std::size_t i = 0; i < outer.size(); ++i)
        if (inner[i] != outer[i]) return false;
    return true;
}

bool is_contained(const fs::path& candidate, const fs::path& folder) {
    if (folder.empty()) return false;
    std::error_code ec;
    const fs::path inner = fs::weakly_canonical(fs::absolute(candidate, ec), ec);
    if (ec) return false;
    const fs::path outer = fs::weakly_canonical(fs::absolute(folder, ec), ec);
    // A path that cannot be resolved is treated as not contained, so an error never grants
    // containment.
    if (ec) return false;
    const auto inner_parts = exact_components(inner);
    const auto outer_parts = exact_components(outer);
    if (inner_parts.size() < outer_parts.size()) return false;
    for (std::size_t i = 0; i < outer_parts.size(); ++i)
        if (inner_parts[i] != outer_parts[i]) return false;
    return true;
}

bool is_quastel_program(const fs::path& program) {
    if (!program.has_filename() || program.filename() == "..") return false;
    // stem drops only the last extension: "Quastel.exe" matches, "quastel.tar.gz" does not.
    return ascii_lower(program.stem().string()) == "quastel";
}

}  // namespace kelvoranth::workspace
