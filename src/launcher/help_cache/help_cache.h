#pragma once
// launcher/help_cache/help_cache.h: a program's own help text for one of its
// sub-commands ("<program> <sub-command> --help"), asked once per build of
// the program (its path, last-write time and size) and kept for the life of
// the cache. Any thread; the lock guards the map only and is never held while
// the program runs, so two threads asking at once may both run it.

#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

namespace kelvoranth::help_cache {

// A `--help` that has not answered by then never will: a program waiting
// for input or a window must not hold up a launch.
inline constexpr std::chrono::milliseconds default_probe_timeout{10'000};

class HelpCache {
public:
    explicit HelpCache(std::chrono::milliseconds probe_timeout = default_probe_timeout)
        : probe_timeout_(probe_timeout) {}

    // None for a missing program (nothing kept, so a later call after the
    // build runs it) and, kept until the file changes, for a program that
    // failed to start, exited with another code than 0 or timed out.
    [[nodiscard]] std::optional<std::string> subcommand_help(const std::filesystem::path& program,
                                                             std::string_view subcommand);

private:
    using Key = std::tuple<std::filesystem::path, std::string, std::int64_t, std::uint64_t>;

    std::chrono::milliseconds probe_timeout_;
    std::mutex mutex_;
    std::map<Key, std::optional<std::string>> answers_;
};

}  // namespace kelvoranth::help_cache
