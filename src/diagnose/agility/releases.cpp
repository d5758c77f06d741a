/*
 * Searches a release table in two directions: from an exported SDK version number to its release,
 * and from a set of files back to a release's version. Rows are turned into sets by release_set,
 * so the second lookup is a plain comparison of whole sets.
 */
#include "diagnose/agility/releases.h"

#include <array>

namespace kelvoranth::diagnose::agility {
namespace {

const AgilityRelease* default_release(const ReleaseTable& table) {
    for (const AgilityRelease& release : table.rows)
        if (release.version == table.default_version) return &release;
    return nullptr;
}

}  // namespace

std::optional<AgilityRelease> release_for_sdk_version(std::uint32_t sdk_version, const ReleaseTable& table) {
    std::array<const AgilityRelease*, release_slots> slots{};
    for (const AgilityRelease& release : table.rows) {
        // Rows outside the range are ignored: 614 gives slot 6, while 607 wraps to 4294967295 and
        // fails the bound below. When two rows share a slot, the first one in the table keeps it.
        const std::uint32_t slot = release.sdk_version - first_slot_sdk_version;
        if (slot < release_slots && slots[slot] == nullptr) slots[slot] = &release;
    }
    // Unsigned on purpose: a value below 608 wraps to a large slot and finds nothing.
    const std::uint32_t slot = sdk_version - first_slot_sdk_version;
    if (slot >= release_slots || slots[slot] == nullptr) return std::nullopt;
    return *slots[slot];
}

AgilityFileSet release_set(const AgilityRelease& release) {
    return agility_file_set(release.core_sha256, release.layers_sha256);
}

AgilityFileSet default_release_set(const ReleaseTable& table) {
    const AgilityRelease* release = default_release(table);
    return release != nullptr ? release_set(*release) : agility_file_set(std::nullopt, std::nullopt);
}

std::optional<std::string> known_agility_version(const AgilityFileSet& set, const ReleaseTable& table) {
    // Asked first so that files shared by several rows are reported under the default version.
    if (const AgilityRelease* release = default_release(table); release != nullptr && set == release_set(*release))
        return release->version;
    for (const AgilityRelease& release : table.rows)
        if (set == release_set(release)) return release.version;
    return std::nullopt;
}

}  // namespace kelvoranth::diagnose::agility
