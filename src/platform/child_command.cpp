#include "platform/child_command.h"

#include "platform/utf8_text.h"
#include "platform/windows_command_line.h"

namespace kelvoranth::platform {

// The program is always quoted (a Windows path holds no double quote), so a
// path with spaces is never split into a shorter program and arguments.
std::string command_line_text(const ChildCommand& command) {
    std::string line = "\"" + path_display_text(command.program) + "\"";
    if (command.verbatim_arguments) {
        line += ' ';
        line += *command.verbatim_arguments;
    } else if (!command.arguments.empty()) {
        line += ' ';
        line += windows_command_line(command.arguments);
    }
    return line;
}

}  // namespace kelvoranth::platform
