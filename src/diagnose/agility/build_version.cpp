/*
 * Names the Agility SDK version of a build only once the files in the program's own folder have
 * matched the expected set.
 */
#include "diagnose/agility/build_version.h"

#include <algorithm>

#include "diagnose/agility/releases.h"
#include "diagnose/agility/source_pins.h"
#include "diagnose/agility/verify.h"

namespace kelvoranth::diagnose::agility {

std::optional<std::string> build_agility_version(const std::filesystem::path& program,
                                                 const std::filesystem::path& clone, const ReleaseTable& releases) {
    if (!program.has_parent_path()) return std::nullopt;
    const AgilityFileSet expected = required_agility_files(program, clone, releases);
    // Both a mismatch and a check without an answer stop here; only a definite true goes on.
    if (agility_files_match(program.parent_path(), expected) != std::optional<bool>(true)) return std::nullopt;
    const AgilityFileSet pinned = agility_state(clone);
    // A core DLL pinned by the sources rules out the table, even when no version is named.
    if (std::ranges::find(pinned, core_dll, &AgilityFile::name) != pinned.end()) {
        const std::vector<std::string> versions = project_agility_version(clone);
        if (versions.empty()) return std::nullopt;
        return versions.front();
    }
    return known_agility_version(expected, releases);
}

}  // namespace kelvoranth::diagnose::agility
