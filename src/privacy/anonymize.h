#pragma once
// privacy/anonymize.h: the last scrubber of a shared session log. Nine fixed
// pattern passes replace user names with "<user>" and other private values
// (mail, hardware, public IP addresses, UUIDs, serials) with "<private>",
// leaving placeholders, private-range and special addresses, version numbers
// and all-zero values alone. Any thread, several at once: the patterns are
// compiled once per process and then only read.

#include <string>
#include <string_view>

namespace kelvoranth::privacy {

// One log line (or any text) without its line break. Never fails; a line the
// engine cannot finish within its limits comes back as "<private>" whole.
// Bytes that are no UTF-8 come back as U+FFFD.
[[nodiscard]] std::string anonymize_log(std::string_view text);

// Whether a captured folder name or value is a placeholder ("$…", "%…",
// "<…", …) or a shared folder name ("Public", "Default User", …).
[[nodiscard]] bool is_generic_user_name(std::string_view candidate);

}  // namespace kelvoranth::privacy
