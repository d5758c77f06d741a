#include "install/git_access.h"

#include <system_error>

#include "install/git_links.h"
#include "launcher/links/links.h"
#include "launcher/workspace/text.h"
#include "records/replace_file.h"

namespace kelvoranth::install {
namespace {

constexpr std::string_view clone_link_sentence = "Enter an HTTPS, HTTP, SSH or Git clone link without a password in it.";
constexpr std::string_view branch_sentence = "The project's branch name is not one git accepts.";

std::string_view trim_ascii(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// A config value: a double-quoted stretch as it is (a submodule path has no
// escapes worth reading), else up to a comment sign.
std::string_view config_value(std::string_view text) {
    text = trim_ascii(text);
    if (text.starts_with('"')) {
        const std::size_t close = text.find('"', 1);
        return close == std::string_view::npos ? std::string_view() : text.substr(1, close - 1);
    }
    return trim_ascii(text.substr(0, text.find_first_of("#;")));
}

fs::path without_trailing_separator(fs::path path) {
    if (!path.has_filename() && path.has_parent_path()) return path.parent_path();
    return path;
}

}  // namespace

std::vector<std::string> gitmodules_paths(std::string_view text) {
    std::vector<std::string> paths;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = trim_ascii(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        // Config keys compare without regard to case.
        if (workspace::ascii_lower(trim_ascii(line.substr(0, equals))) != "path") continue;
        paths.emplace_back(config_value(line.substr(equals + 1)));
    }
    return paths;
}

GitAccess clone_access(const JobTools& tools, const fs::path& clone) {
    GitAccess access{.allow_file = tools.allow_file_remotes, .safe_directories = {}};
    std::error_code error;
    const fs::path absolute = fs::absolute(clone, error).lexically_normal();
    fs::path canonical = fs::weakly_canonical(absolute, error);
    if (error) canonical = absolute;
    canonical = without_trailing_separator(std::move(canonical));
    access.safe_directories.push_back(canonical);
    for (const std::string& path : gitmodules_paths(records::read_whole_file(clone / ".gitmodules").value_or(""))) {
        // Lexical, not resolved: a link inside the clone must not make a
        // folder outside it trusted.
        if (is_safe_relative_path(path))
            access.safe_directories.push_back(without_trailing_separator((canonical / path).lexically_normal()));
    }
    return access;
}

std::expected<void, std::string> admit_remote(std::string_view address, bool allow_file) {
    // "owner/name" reads as a link of the code host, but git would take it
    // for a folder of this machine: a remote must be a whole link.
    if (address.find("://") == std::string_view::npos || !links::admit_clone_link(address, allow_file))
        return std::unexpected(std::string(clone_link_sentence));
    return {};
}

std::expected<void, std::string> admit_branch(std::string_view branch) {
    if (!net::valid_branch_name(branch)) return std::unexpected(std::string(branch_sentence));
    return {};
}

}  // namespace kelvoranth::install
