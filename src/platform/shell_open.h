#pragma once
// platform/shell_open.h: opening a link or a file with the desktop's default
// program (GIO; no shell). Any thread; returns when the open call has.

#include <expected>
#include <string>
#include <string_view>

namespace kelvoranth::platform {

// A text with "://" is a URI; anything else is a path of this machine.
// Fails with "Could not open the link: <the system's words>".
[[nodiscard]] std::expected<void, std::string> shell_open(std::string_view target);

}  // namespace kelvoranth::platform
