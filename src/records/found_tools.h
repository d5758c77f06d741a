#pragma once
// records/found_tools.h: what the last look for the build tools found, the
// names of what is still missing, and the two launcher-wide slots the tool
// commands read: that record and the Cargo folder override. Any thread: each
// slot has its own lock, held only to copy or replace the value.

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kelvoranth::records {

struct FoundTools {
    // A bare name when the program answers through PATH, else a full path.
    std::optional<std::filesystem::path> git_program;
    std::optional<std::filesystem::path> cargo_program;
    bool build_tools_ready = false;
    friend bool operator==(const FoundTools&, const FoundTools&) = default;
};

// "C++ build tools", "Git", "Rust", in that order, only the absent ones.
[[nodiscard]] std::vector<std::string> missing_build_tools(const FoundTools& tools);

// One per launcher run, shared by handle between the state, the view and
// every job. The tool record is empty until the first discovery; the
// override is set once the user's Cargo folder refuses writing and never
// cleared.
class ToolState {
public:
    [[nodiscard]] std::optional<FoundTools> cached_tools() const;
    // Replaces the record; `on_ready_change` runs under the record's lock
    // when an earlier record's `build_tools_ready` differs from the new one.
    void replace_tools(FoundTools found, const std::function<void()>& on_ready_change);

    [[nodiscard]] std::optional<std::filesystem::path> cargo_home_override() const;
    void set_cargo_home_override(std::filesystem::path folder);

    // Where the look for the tools keeps which programs answered, for a later
    // run to reuse while they stand unchanged; none: it asks them every time.
    [[nodiscard]] std::optional<std::filesystem::path> probe_memory() const;
    void set_probe_memory(std::filesystem::path file);

private:
    mutable std::mutex tools_mutex_;
    std::optional<FoundTools> tools_;
    mutable std::mutex override_mutex_;
    std::optional<std::filesystem::path> cargo_home_;
    std::optional<std::filesystem::path> probe_memory_;  // under override_mutex_
};

}  // namespace kelvoranth::records
