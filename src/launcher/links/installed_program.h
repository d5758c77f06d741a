#pragma once
// launcher/links/installed_program.h: where an installed project's program
// is, and the favourite and watched key lists. Any thread; reads the disk.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/project.h"

namespace kelvoranth::workspace {
class Workspace;
}

namespace kelvoranth::links {

inline constexpr std::string_view not_installed_sentence = "this project is not installed yet: press Install";

// The archive program in the clone, else `local_exe`, else the build's
// installed program: when it is a file, or an ".app" folder. Otherwise
// `not_installed_sentence`.
[[nodiscard]] std::expected<std::filesystem::path, std::string> installed_program(const records::Project& project,
                                                                                  const workspace::Workspace& workspace);

// The archive program inside the project's clone folder; none for a project
// without one. An absolute archive text stands for itself.
[[nodiscard]] std::optional<std::filesystem::path> project_program_path(const records::Project& project,
                                                                        const workspace::Workspace& workspace);

// The project runs a game program of its own rather than the runtime's: an
// archive program of another name, or an install record that says so.
[[nodiscard]] bool project_standalone(const records::Project& project, const workspace::Workspace& workspace);

// Every entry equal to the text's `repo_key` removed (order kept); when `on`,
// the key appended once at the end.
void set_repo_key_listed(std::vector<std::string>& keys, std::string_view repo, bool on);

}  // namespace kelvoranth::links
