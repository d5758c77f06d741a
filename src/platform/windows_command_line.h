#pragma once
// platform/windows_command_line.h: argument lists as one Windows command-line
// text, quoted so that programs built with the Microsoft C runtime split it
// back into the same arguments. Any thread; pure.

#include <string>
#include <vector>

namespace kelvoranth::platform {

// The arguments (without the program) joined with single spaces. An argument
// is quoted only when it is empty or holds a space, a tab or a double quote;
// inside quotes, backslashes are doubled only where they stand before a
// double quote or the closing quote.
[[nodiscard]] std::string windows_command_line(const std::vector<std::string>& args);

}  // namespace kelvoranth::platform
