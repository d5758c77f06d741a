/*
 * Decides whether the launcher may update the copy it runs from. The folder must be writable and
 * the package manager's list must not name the program; otherwise the answer is a sentence for the
 * player. Both facts come in through CopyFacts, so the decision itself is not tied to the real
 * system.
 */
#include "selfupdate/own_copy.h"

#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>

#include <fstream>

namespace kelvoranth::selfupdate {
namespace {

namespace fs = std::filesystem;

// A package's list is a few dozen lines; a longer one is read no further.
constexpr std::size_t package_list_lines_read = 100000;

// Matches whole lines against the exact path text. A list that is missing or cannot be opened
// yields no lines and counts as not listed.
bool listed_by_package(const fs::path& list, const fs::path& program) {
    std::ifstream in(list);
    std::string line;
    for (std::size_t read = 0; read < package_list_lines_read && std::getline(in, line); ++read)
        if (line == program.native()) return true;
    return false;
}

}  // namespace

CopyFacts system_copy_facts() {
    CopyFacts facts;
    facts.folder_writable = [](const fs::path& folder) {
        // The user's own rights, as a rename there would be checked.
        return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
    };
    return facts;
}

std::string kept_elsewhere_sentence(std::string_view releases_page) {
    return fmt::format(
        "This copy of Kelvoranth is kept up to date by the system's package manager or the installer it came from, "
        "not by the launcher: update it there, or download the new version from {}.",
        releases_page);
}

std::optional<std::string> kept_elsewhere(const fs::path& program, std::string_view releases_page,
                                          const CopyFacts& facts) {
    // An unset folder_writable counts as not writable, so the copy is then treated as kept
    // elsewhere.
    const bool writable = facts.folder_writable && facts.folder_writable(program.parent_path());
    if (writable && !listed_by_package(facts.package_files, program)) return std::nullopt;
    return kept_elsewhere_sentence(releases_page);
}

}  // namespace kelvoranth::selfupdate
