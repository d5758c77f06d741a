/*
 * Searches the folders of PATH for an executable file and remembers, for each name asked, only
 * whether one was found. Both list look-ups hold the lock for their whole list and go through
 * `found`, which drops every answer once the memory is too old and searches only for names it
 * lacks.
 */
#include "platform/program_search.h"

#include <unistd.h>

#include <system_error>

#include "platform/clock.h"
#include "platform/env.h"

namespace kelvoranth::platform {
namespace {

constexpr auto lookup_memory_span = std::chrono::seconds(15);

}  // namespace

std::optional<std::filesystem::path> find_program_on_path(std::string_view name) {
    const std::optional<std::string> path = env_var("PATH");
    if (!path || name.empty() || name.find('/') != std::string_view::npos) return std::nullopt;
    std::string_view rest = *path;
    while (true) {
        // "/a::/b" gives "/a", an empty piece and "/b"; with no colon left, substr takes the whole
        // rest and the loop ends after it.
        const std::size_t colon = rest.find(':');
        const std::string_view folder = rest.substr(0, colon);
        if (!folder.empty()) {
            std::filesystem::path candidate = std::filesystem::path(folder) / name;
            std::error_code ec;
            // Folders can carry execute bits too, so access alone would accept one.
            if (std::filesystem::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        if (colon == std::string_view::npos) return std::nullopt;
        rest.remove_prefix(colon + 1);
    }
}

bool ProgramLookups::found(std::string_view name) {
    const auto now = clock().system_now();
    // Age runs from the last clearing, not from each answer: a name first searched at second 14 is
    // searched again from second 15.
    if (!cleared_at_ || now - *cleared_at_ >= lookup_memory_span) {
        found_.clear();
        cleared_at_ = now;
    }
    auto known = found_.find(name);
    // A miss is remembered as well, so a program installed just now stays unfound until the next
    // clearing.
    if (known == found_.end()) known = found_.emplace(std::string(name), find_program_on_path(name).has_value()).first;
    return known->second;
}

std::optional<std::string_view> ProgramLookups::first_program_on_path(std::span<const std::string_view> names) {
    std::scoped_lock lock(mutex_);
    // The returned view is the caller's own text, not the map's key, so it outlives a clearing.
    for (std::string_view name : names)
        if (!name.empty() && found(name)) return name;
    return std::nullopt;
}

std::vector<std::string> ProgramLookups::programs_found(std::span<const std::string_view> names) {
    std::scoped_lock lock(mutex_);
    std::vector<std::string> present;
    for (std::string_view name : names)
        if (!name.empty() && found(name)) present.emplace_back(name);
    return present;
}

void ProgramLookups::forget() {
    std::scoped_lock lock(mutex_);
    found_.clear();
    cleared_at_.reset();
}

}  // namespace kelvoranth::platform
