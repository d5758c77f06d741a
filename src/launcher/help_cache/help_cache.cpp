/*
 * Builds a key from the program's file facts, looks it up under the lock, and on a miss runs the
 * probe unlocked and stores the result, failures included.
 */
#include "launcher/help_cache/help_cache.h"

#include <sys/stat.h>

#include "launcher/help_cache/help_probe.h"

namespace kelvoranth::help_cache {

std::optional<std::string> HelpCache::subcommand_help(const std::filesystem::path& program, std::string_view subcommand) {
    struct stat info {};
    if (::stat(program.c_str(), &info) != 0) return std::nullopt;
    // Whole nanoseconds tell apart builds within one second: 5 s and 20 ns become 5,000,000,020.
    const std::int64_t modified_ns = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 +
                                     static_cast<std::int64_t>(info.st_mtim.tv_nsec);
    Key key{program, std::string(subcommand), modified_ns, static_cast<std::uint64_t>(info.st_size)};
    {
        const std::lock_guard lock(mutex_);
        // An empty answer found here is a remembered failure.
        if (const auto found = answers_.find(key); found != answers_.end()) return found->second;
    }
    auto help = run_probe(program, {std::string(subcommand), "--help"}, probe_timeout_);
    const std::lock_guard lock(mutex_);
    answers_.insert_or_assign(std::move(key), help);
    return help;
}

}  // namespace kelvoranth::help_cache
