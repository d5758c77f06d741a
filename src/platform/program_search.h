#pragma once
// platform/program_search.h: finding a program on PATH, and the one memory of
// those answers that the view, the developer tools and the agent runner
// share. The search takes no lock (any thread); `ProgramLookups` locks
// itself and is always the last lock taken.

#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvoranth::platform {

// The first PATH folder (":" separated, empty pieces skipped) holding a
// regular file of this name with an execute bit, links followed; none when
// PATH is not set or the name holds a "/". There is no extension list here.
[[nodiscard]] std::optional<std::filesystem::path> find_program_on_path(std::string_view name);

// Program look-ups on PATH, remembered until the memory is 15 seconds old
// (by the system clock; a clock that went back does not clear it).
class ProgramLookups {
public:
    // The first of `names` found on PATH, or none.
    [[nodiscard]] std::optional<std::string_view> first_program_on_path(std::span<const std::string_view> names);
    // Each of `names` found on PATH, in the given order.
    [[nodiscard]] std::vector<std::string> programs_found(std::span<const std::string_view> names);
    // Forgets every answer: the next look-up searches again.
    void forget();

private:
    // Caller holds mutex_.
    bool found(std::string_view name);
    std::mutex mutex_;
    std::map<std::string, bool, std::less<>> found_;
    std::optional<std::chrono::system_clock::time_point> cleared_at_;
};

}  // namespace kelvoranth::platform
