#pragma once
// diagnose/agility/source_pins.h: the Agility SDK a project pins in its own
// files (build scripts, project files, read-mes), read without understanding
// any build system: SHA-256 values near the DLL names, and package versions
// on lines naming the package or the DLLs. Any thread; every call walks and
// reads the clone afresh, nothing is cached, nothing is reported.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "diagnose/agility/file_set.h"

namespace kelvoranth::diagnose::agility {

// Appends the source and text files below `folder` (depth first, `depth`
// levels counting `folder` itself) to `out`, lowering `files_left` by one for
// each and stopping when it reaches 0. Folders named .git, tests, target,
// diagnostics or node_modules (any letter case) are passed over; a link is
// taken as a file, never followed as a folder. Folders that cannot be
// listed are passed over silently.
void scan_source_files(const std::filesystem::path& folder, std::uint32_t depth, std::uint32_t& files_left,
                       std::vector<std::filesystem::path>& out);

// The digests the clone's files pin for D3D12Core.dll and d3d12SDKLayers.dll,
// entries in the order first found; empty when nothing is pinned.
[[nodiscard]] AgilityFileSet agility_state(const std::filesystem::path& clone);

// The versions of the Agility SDK package the clone's files name ("1.614.1"),
// in the order first found, without repeats.
[[nodiscard]] std::vector<std::string> project_agility_version(const std::filesystem::path& clone);

}  // namespace kelvoranth::diagnose::agility
