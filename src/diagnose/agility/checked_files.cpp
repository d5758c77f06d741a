/*
 * Works out which files the program needs from the sources, the program and the object's own
 * release table, then checks the folder afresh on each call.
 */
#include "diagnose/agility/checked_files.h"

#include "diagnose/agility/verify.h"

namespace kelvoranth::diagnose::agility {

std::optional<bool> CheckedAgilityFiles::files_match(const std::filesystem::path& folder,
                                                     const std::filesystem::path& program,
                                                     const std::filesystem::path& repo_dir) const {
    return agility_files_match(folder, required_agility_files(program, repo_dir, table_));
}

}  // namespace kelvoranth::diagnose::agility
