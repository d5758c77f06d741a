#pragma once
// diagnose/agility/build_version.h: which D3D12 Agility SDK release a build
// uses, for the play session's record. Any thread; reads the files afresh.

#include <filesystem>
#include <optional>
#include <string>

#include "diagnose/agility/file_set.h"

namespace kelvoranth::diagnose::agility {

// None unless the expected files are in place beside the program; then the
// first version the sources name when they pin a D3D12Core.dll, else the
// table's release of the expected set (none when it is no release's).
[[nodiscard]] std::optional<std::string> build_agility_version(const std::filesystem::path& program,
                                                               const std::filesystem::path& clone,
                                                               const ReleaseTable& releases = built_in_releases());

}  // namespace kelvoranth::diagnose::agility
