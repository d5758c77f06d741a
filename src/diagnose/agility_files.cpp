/*
 * Joins the folder check and the program's export check into one verdict.
 */
#include "diagnose/agility_files.h"

#include <optional>

#include "install/agility_exports.h"

namespace kelvoranth::diagnose {

bool agility_verified(const AgilityFiles& check, const std::filesystem::path& program,
                      const std::filesystem::path& repo_dir) {
    if (!program.has_parent_path()) return false;
    // Compared with a filled optional, so none (cannot be checked) fails just as false does.
    if (check.files_match(program.parent_path(), program, repo_dir) != std::optional<bool>(true)) return false;
    return install::program_exports_agility_version(program);
}

}  // namespace kelvoranth::diagnose
