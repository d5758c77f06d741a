/*
 * Finds which of several program names can be run from PATH by testing its folders in order, and
 * remembers each answer, hit or miss, in a map that is emptied as a whole once it is old. The
 * mutex is held through the disk tests, so concurrent callers wait for one another.
 */
#include "launcher/view/dev_tools.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "platform/clock.h"
#include "platform/env.h"

namespace kelvoranth::view {
namespace {

constexpr auto lookup_memory_span = std::chrono::seconds(15);

bool on_search_path(std::string_view name) {
    const std::optional<std::string> path = platform::env_var("PATH");
    if (!path || name.empty() || name.find('/') != std::string_view::npos) return false;
    std::string_view rest = *path;
    while (true) {
        const std::size_t colon = rest.find(':');
        const std::string_view folder = rest.substr(0, colon);
        // An empty entry, as in "/bin::/usr/bin", is skipped, though a shell would read it as the
        // current folder.
        if (!folder.empty()) {
            const std::filesystem::path candidate = std::filesystem::path(folder) / name;
            std::error_code ec;
            if (std::filesystem::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0) return true;
        }
        if (colon == std::string_view::npos) return false;
        rest.remove_prefix(colon + 1);
    }
}

}  // namespace

std::optional<std::string_view> ProgramLookups::first_program_on_path(std::span<const std::string_view> names) {
    std::scoped_lock lock(mutex_);
    const auto now = platform::clock().system_now();
    if (!cleared_at_ || now - *cleared_at_ >= lookup_memory_span) {
        found_.clear();
        cleared_at_ = now;
    }
    for (std::string_view name : names) {
        if (name.empty()) continue;
        auto known = found_.find(name);
        if (known == found_.end()) known = found_.emplace(std::string(name), on_search_path(name)).first;
        // Returns the caller's own view, not the map's key, so clearing the map cannot invalidate
        // it.
        if (known->second) return name;
    }
    return std::nullopt;
}

}  // namespace kelvoranth::view
