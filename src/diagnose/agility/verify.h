#pragma once
// diagnose/agility/verify.h: which Agility SDK files a program needs, and
// whether a folder holds them. Pure checks over files on disk: nothing is
// written or cached, nothing is reported; a file that cannot be read simply
// does not match. Any thread; every call reads the files afresh.

#include <filesystem>
#include <optional>

#include "diagnose/agility/file_set.h"

namespace kelvoranth::diagnose::agility {

// The files the program needs: what the clone's sources pin when they pin a
// D3D12Core.dll digest (the whole pinned set, as pinned); else the release
// the program's exported D3D12SDKVersion names; else the default release.
[[nodiscard]] AgilityFileSet required_agility_files(const std::filesystem::path& program,
                                                    const std::filesystem::path& clone,
                                                    const ReleaseTable& table = built_in_releases());

// One file against its entry: with digests, the file's SHA-256 equals one
// of them byte for byte; without, it is a regular file (links followed). An
// entry whose digest is unknown never passes.
[[nodiscard]] bool agility_entry_passes(const std::filesystem::path& file, const AgilityFile& entry);

// Whether <program_folder>/D3D12/<name> passes for every entry, in order;
// none when an entry's digest is unknown, since that cannot be checked.
[[nodiscard]] std::optional<bool> agility_files_match(const std::filesystem::path& program_folder,
                                                      const AgilityFileSet& set);

// Whether `folder` is itself named exactly D3D12 and <folder>/<name> passes
// for every entry; false when an entry's digest is unknown.
[[nodiscard]] bool agility_folder_verified(const std::filesystem::path& folder, const AgilityFileSet& set);

}  // namespace kelvoranth::diagnose::agility
