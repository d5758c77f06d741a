#pragma once
// install/game_files.h: whether a folder is a complete game folder, and the
// bounded search for one on this machine's drives (mount roots here).
// Plain functions without state, on the caller's thread; they only read the
// file system and never fail: whatever cannot be read counts as absent.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace kelvoranth::install {

namespace fs = std::filesystem;

inline constexpr std::string_view game_program_file = "game_zoridivt_master.exe";

// In the order of every result list.
inline constexpr std::array<std::string_view, 8> required_game_files = {
    "game_zoridivt_master.exe",
    "MicrosoftGame.Config",
    "common.rpf",
    "data.rpf",
    "levels.rpf",
    "script.rpf",
    "shaders.rpf",
    "textures.rpf",
};

// The required files that are not a file (links followed) in `folder`.
[[nodiscard]] std::vector<std::string_view> missing_game_files(const fs::path& folder);
// No required file is missing.
[[nodiscard]] bool holds_all_game_files(const fs::path& folder);

using FolderTest = std::function<bool(const fs::path&)>;

// Depth-first, pre-order: the first folder at or below `root`, at most
// `depth` levels down, that holds the game program and passes `accept`.
// Links are not followed; hidden folders, the systems' own folders (by name,
// at every depth) and this system's roots such as /proc are not entered.
[[nodiscard]] std::optional<fs::path> search_game_program(const fs::path& root, std::uint32_t depth,
                                                          const FolderTest& accept);

// The folder with its drive's mount root (or "/") cut off, tried under each
// of `roots` in order: the first that holds the game program. None when
// nothing is left after the cut.
[[nodiscard]] std::optional<fs::path> game_folder_candidates(const fs::path& remembered,
                                                             const std::vector<fs::path>& roots);
[[nodiscard]] std::optional<fs::path> game_folder_candidates(const fs::path& remembered);

// `search_game_program` from each root in order, depth 3; the first hit.
[[nodiscard]] std::optional<fs::path> search_every_drive(const std::vector<fs::path>& roots, const FolderTest& accept);

}  // namespace kelvoranth::install
