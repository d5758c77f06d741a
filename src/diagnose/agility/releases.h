#pragma once
// diagnose/agility/releases.h: the Agility SDK release of a program's
// exported D3D12SDKVersion, the default release's files, and the release
// whose files a set names. Pure over the table; any thread.

#include <cstdint>
#include <optional>
#include <string>

#include "diagnose/agility/file_set.h"

namespace kelvoranth::diagnose::agility {

// The releases are looked up in 14 slots from 608 (608 to 621); an exported
// value outside them, or a slot with no release (609, 612, 617), has none.
inline constexpr std::uint32_t first_slot_sdk_version = 608;
inline constexpr std::uint32_t release_slots = 14;

[[nodiscard]] std::optional<AgilityRelease> release_for_sdk_version(std::uint32_t sdk_version,
                                                                    const ReleaseTable& table = built_in_releases());

// The files of a release, through `agility_file_set`.
[[nodiscard]] AgilityFileSet release_set(const AgilityRelease& release);

// The files of the table's default release: what a program needs when
// neither its sources nor the program itself decide. Both entries unknown
// when the table has no such row.
[[nodiscard]] AgilityFileSet default_release_set(const ReleaseTable& table = built_in_releases());

// The version of the release whose files equal `set` entry for entry (names,
// digest lists, and whether a digest is unknown), the default release first,
// then the rows in table order; none when no release has exactly these files.
[[nodiscard]] std::optional<std::string> known_agility_version(const AgilityFileSet& set,
                                                               const ReleaseTable& table = built_in_releases());

}  // namespace kelvoranth::diagnose::agility
