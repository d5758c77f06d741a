#pragma once
// launcher/project_files/readme_scripts.h: which play script a runtime project's README
// tells players to run. Any thread; reads the clone's files.

#include <filesystem>
#include <optional>
#include <string>

namespace kelvoranth::project_files {

namespace fs = std::filesystem;

// "didizir-udo" or "play-3070" when the clone's README names that play script beside the runtime's build line.
[[nodiscard]] std::optional<std::string> readme_play_scripts(const fs::path& clone);

}  // namespace kelvoranth::project_files
