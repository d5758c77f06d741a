#pragma once
// net/releases/repo_slug.h: the "<owner>/<repo>" under which the code host
// lists a project's releases, from its repository text. Pure; any thread.

#include <optional>
#include <string>
#include <string_view>

namespace kelvoranth::release {

// An https link on the web host (trailing "/" and ".git" endings dropped) or
// a bare "owner/repo"; both parts non-empty, not "." or "..", of ASCII
// letters, digits, "-", "." and "_" only. None otherwise.
[[nodiscard]] std::optional<std::string> repo_slug(std::string_view link, std::string_view web_host);

}  // namespace kelvoranth::release
