#pragma once
// diagnose/agility/placement.h: putting the D3D12 Agility SDK files a
// program expects into the D3D12 folder beside it, each checked by SHA-256:
// from the folder already there, from what the project's build left, from
// the launcher's cache, or from Microsoft's package on the NuGet feed. Job
// thread; blocks through each download.

#include <cstdint>
#include <filesystem>
#include <optional>

#include "diagnose/agility/file_set.h"
#include "diagnose/agility/package_fetch.h"
#include "diagnose/fix_result.h"

namespace kelvoranth::diagnose::agility {

struct PlacementPlaces {
    std::filesystem::path clone;  // the project's clone folder, whose sources may pin the files
    std::filesystem::path cache;  // the launcher's Agility cache: <data folder>/cache/agility
    FeedAccess feed;
    const ReleaseTable* releases = &built_in_releases();
};

[[nodiscard]] FixResult place_agility_files(const std::filesystem::path& program, const PlacementPlaces& places,
                                            const FixLog& log);

// The first folder named D3D12 at or below `folder` (at most `depth` levels
// down, links not followed) that holds a D3D12Core.dll file.
[[nodiscard]] std::optional<std::filesystem::path> find_agility_folder(const std::filesystem::path& folder,
                                                                       std::uint32_t depth);

}  // namespace kelvoranth::diagnose::agility
