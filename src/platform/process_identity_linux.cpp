// A process's start and program from /proc/<pid>/stat and its "exe" link.
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include "platform/process_identity.h"

namespace kelvoranth::platform {

std::optional<ProcessIdentity> process_identity(pid_t pid) {
    if (pid <= 0) return std::nullopt;
    const std::filesystem::path folder = "/proc/" + std::to_string(pid);
    std::string line;
    if (!std::getline(std::ifstream(folder / "stat"), line)) return std::nullopt;
    // The program's name, between the first "(" and the last ")", may hold
    // spaces and parentheses; the fields after it are plain.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(line.substr(close + 1));
    char state = 0;
    fields >> state;
    if (state == 'Z' || state == 'X') return std::nullopt;
    // Fields 4 to 21 of stat(5) lie between the state and the start time.
    std::string skipped;
    for (int field = 4; field <= 21; ++field) fields >> skipped;
    ProcessIdentity identity;
    if (!(fields >> identity.start_ticks)) return std::nullopt;
    std::error_code ec;
    identity.program = std::filesystem::read_symlink(folder / "exe", ec);
    if (ec) identity.program.clear();
    return identity;
}

}  // namespace kelvoranth::platform
