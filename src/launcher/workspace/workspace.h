#pragma once
// launcher/workspace/workspace.h: every folder the launcher keeps for its
// projects, derived from the workspace and a project's slug, and the three
// folder choices (install, cache, saves) that move parts of it.
//
// One `Workspace` is made at start-up and shared by handle with the state and
// every job, so job threads build paths without the state lock. Any thread:
// each choice has its own lock, held only to copy or replace it; the cache
// folder's lock is taken before the install folder's, never the other way.

#include <filesystem>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

namespace kelvoranth::workspace {

namespace fs = std::filesystem;

// $LOCALAPPDATA/Kelvoranth when set and not empty, else the per-user data
// folder ($XDG_DATA_HOME, else $HOME/.local/share, else ".") /Kelvoranth.
[[nodiscard]] fs::path default_data_dir();

class Workspace {
public:
    // Each setter trims Unicode white space; an empty text clears the choice.
    void set_data_dir_override(std::string_view text);
    void set_cache_dir_override(std::string_view text);
    void set_saves_dir_override(std::string_view text);

    [[nodiscard]] fs::path data_dir() const;   // install choice, else default_data_dir()
    [[nodiscard]] fs::path cache_dir() const;  // cache choice, else data_dir()/cache
    [[nodiscard]] std::optional<fs::path> saves_dir_override() const;

    // Paths below the workspace for one project. The caller has checked the
    // repository text with is_safe_repo_key, so each slug is one folder.
    [[nodiscard]] fs::path repo_dir(std::string_view repo) const;
    [[nodiscard]] fs::path target_dir(std::string_view repo) const;
    [[nodiscard]] fs::path previous_dir(std::string_view repo) const;
    [[nodiscard]] fs::path project_data_dir(std::string_view repo) const;
    [[nodiscard]] fs::path project_saves_dir(std::string_view repo) const;
    [[nodiscard]] fs::path project_cache_dir(std::string_view repo) const;
    [[nodiscard]] std::vector<fs::path> project_dirs(std::string_view repo) const;
    [[nodiscard]] fs::path logs_dir() const { return data_dir() / "logs"; }
    [[nodiscard]] fs::path trash_dir() const { return data_dir() / "trash"; }

    // The project cache folder, else the default folder's cache, else the
    // temporary folder's "Kelvoranth-cache": the first not inside the game
    // folder (the first after all when every one is).
    [[nodiscard]] fs::path choose_shader_cache_dir(std::string_view repo, std::string_view game_dir) const;

private:
    mutable std::mutex data_mutex_;
    std::optional<fs::path> data_override_;
    mutable std::mutex cache_mutex_;
    std::optional<fs::path> cache_override_;
    mutable std::mutex saves_mutex_;
    std::optional<fs::path> saves_override_;
};

// The folder's "repos" can be listed and yields an entry.
[[nodiscard]] bool has_repos(const fs::path& folder);

// The lexical test: components compared after full Unicode lower-casing,
// "." dropped and ".." kept as a name; an empty folder holds nothing.
[[nodiscard]] bool is_inside_folder(const fs::path& candidate, const fs::path& folder);

// The containment rule for paths from outside: both made absolute and
// resolved as far as they exist (links followed), then compared component
// by component, exactly. A sibling whose name merely begins with the
// folder's name is not inside.
[[nodiscard]] bool is_contained(const fs::path& candidate, const fs::path& folder);

// The file stem is "quastel", ASCII case ignored.
[[nodiscard]] bool is_quastel_program(const fs::path& program);

}  // namespace kelvoranth::workspace
