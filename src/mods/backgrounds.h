#pragma once
// mods/backgrounds.h: the folder of the player's own background pictures
// and the pictures in such a folder. Any thread; never creates anything.

#include <filesystem>
#include <vector>

namespace kelvoranth::mods {

// "backgrounds" in the launcher's own data folder (LOCALAPPDATA/Kelvoranth,
// else Kelvoranth in the user data home).
[[nodiscard]] std::filesystem::path backgrounds_dir();

// The entries of the folder whose extension is png, jpg, jpeg or webp (any
// letter case), by name alone, sorted by path; empty when the folder
// cannot be listed.
[[nodiscard]] std::vector<std::filesystem::path> list_backgrounds(const std::filesystem::path& folder);

}  // namespace kelvoranth::mods
