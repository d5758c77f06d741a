// The program count on this system: a walk of /proc, each process's program
// file (its "exe" link) tested with the folder stop's own rule.
#include <unistd.h>

#include <string>
#include <system_error>

#include "platform/child_process.h"
#include "platform/programs_in_folder.h"
#include "platform/utf8_text.h"

namespace kelvoranth::platform {

namespace fs = std::filesystem;

std::expected<std::uint32_t, std::string> count_programs_in_folder(const fs::path& folder) {
    // The links under /proc hold resolved paths, so a folder given through a symbolic link would
    // match nothing unless resolved first.
    const std::optional<fs::path> inside = walk_folder(folder);
    if (!inside) return std::unexpected("the folder " + path_display_text(folder) + " could not be resolved");
    const std::string self = std::to_string(::getpid());
    std::uint32_t count = 0;
    std::error_code ec;
    fs::directory_iterator it(fs::path("/proc"), ec);
    // A failed open skips the loop and a failed step ends it; both leave their error in `ec` for
    // the check below.
    for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Only all-digit names are processes: "1234" passes, "meminfo" and "self" do not.
        if (name.empty() || name == self || name.find_first_not_of("0123456789") != std::string::npos) continue;
        // An "exe" link that cannot be read, as for a kernel thread or a process that has just
        // ended, counts as outside.
        if (link_target_inside(it->path() / "exe", *inside)) ++count;
    }
    // A listing cut short would undercount, and a low count lets a running
    // game's files be deleted.
    if (ec) return std::unexpected("the running programs could not be listed: " + error_code_text(ec));
    return count;
}

namespace {

// Tries the working folder first, then each open descriptor until one matches. Pipes and sockets
// have targets such as "pipe:[123]", which are not absolute and so never match. The error code
// stays local: a process that ends or denies access midway gives false and does not fail the
// caller's listing.
bool works_inside(const fs::path& process, const fs::path& folder) {
    if (link_target_inside(process / "cwd", folder)) return true;
    std::error_code ec;
    fs::directory_iterator it(process / "fd", ec);
    for (const fs::directory_iterator end; !ec && it != end; it.increment(ec))
        if (link_target_inside(it->path(), folder)) return true;
    return false;
}

}  // namespace

std::expected<std::vector<std::uint32_t>, std::string> processes_working_in(const fs::path& folder) {
    const std::optional<fs::path> inside = walk_folder(folder);
    if (!inside) return std::unexpected("the folder " + path_display_text(folder) + " could not be resolved");
    const std::string self = std::to_string(::getpid());
    std::vector<std::uint32_t> found;
    std::error_code ec;
    fs::directory_iterator it(fs::path("/proc"), ec);
    for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name == self || name.find_first_not_of("0123456789") != std::string::npos) continue;
        // The digit test above leaves stoul nothing it could reject as no number, and Linux
        // process ids fit in 32 bits.
        if (works_inside(it->path(), *inside)) found.push_back(static_cast<std::uint32_t>(std::stoul(name)));
    }
    // A partial list is dropped, so a caller never takes it for the whole answer.
    if (ec) return std::unexpected("the running programs could not be listed: " + error_code_text(ec));
    return found;
}

}  // namespace kelvoranth::platform
