#pragma once
// launcher/other_system/program_runner.h: how Windows programs run on a
// system that cannot start them itself: the player's runner choice (CrossOver
// with a bottle, or a Wine program with a prefix folder) checked into a
// runner record, the one sentence that says what is missing, and a Windows
// program's command rewritten to run through the runner.
//
// The record and the Streamline folder override are kept in a `RunnerSlot`,
// one per launcher, shared by handle; its lock is a leaf, held only to copy
// or replace the two values. Any thread; the checks read the disk and HOME.

#include <expected>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/command.h"
#include "records/runner_choice.h"

namespace kelvoranth::other_system {

namespace fs = std::filesystem;

// Programs start directly.
struct DirectStart {
    friend bool operator==(const DirectStart&, const DirectStart&) = default;
};
// CrossOver's own `wine` program and the bottle to run in.
struct CrossOverRunner {
    fs::path wine;
    std::string bottle;
    friend bool operator==(const CrossOverRunner&, const CrossOverRunner&) = default;
};
// A Wine program and its prefix folder (WINEPREFIX).
struct WineRunner {
    fs::path wine;
    fs::path prefix;
    friend bool operator==(const WineRunner&, const WineRunner&) = default;
};
using RunnerRecord = std::variant<DirectStart, CrossOverRunner, WineRunner>;

// What a choice comes to: the record, the Streamline folder to use under the
// layer, and the sentence of what is missing (then the record is a direct
// start and there is no override).
struct RunnerCheck {
    RunnerRecord record = DirectStart{};
    std::optional<fs::path> streamline_override;
    std::optional<std::string> problem;
    friend bool operator==(const RunnerCheck&, const RunnerCheck&) = default;
};

// The check alone; stores nothing.
[[nodiscard]] RunnerCheck check_runner_choice(const records::Choice& choice);

// What the settings page shows beside the choice: whether CrossOver is
// installed, and its bottles (folder names, sorted).
struct RunnerFindings {
    bool crossover = false;
    std::vector<std::string> bottles;
    friend bool operator==(const RunnerFindings&, const RunnerFindings&) = default;
};
[[nodiscard]] RunnerFindings runner_findings();

// The launcher's current runner record and Streamline folder override:
// direct start and none until the first `runner_command`.
class RunnerSlot {
public:
    void store(RunnerRecord record, std::optional<fs::path> streamline_override) {
        const std::lock_guard<std::mutex> held(mutex_);
        record_ = std::move(record);
        streamline_override_ = std::move(streamline_override);
    }
    [[nodiscard]] RunnerRecord record() const {
        const std::lock_guard<std::mutex> held(mutex_);
        return record_;
    }
    [[nodiscard]] std::optional<fs::path> streamline_override() const {
        const std::lock_guard<std::mutex> held(mutex_);
        return streamline_override_;
    }

private:
    mutable std::mutex mutex_;
    RunnerRecord record_ = DirectStart{};
    std::optional<fs::path> streamline_override_;
};

// Checks the choice, replaces the slot's record and override with the
// outcome, and returns the sentence of what is missing (none when the choice
// is usable or is "none").
std::optional<std::string> runner_command(RunnerSlot& slot, const records::Choice& choice);

inline constexpr const char* windows_program_refusal =
    "This is a Windows program: choose a Wine program and prefix in Settings to run it here.";

// A Windows program's command made to run through the chosen runner: the
// runner's program first, then the game's program and its arguments, in the
// same working folder, with WINEPREFIX for a Wine prefix (CrossOver names
// its bottle with "--bottle"). A choice that is "none" or not usable gives
// `windows_program_refusal`. The caller marks the job as running through a
// runner, so its memory is not sampled as the game's.
[[nodiscard]] std::expected<platform::Command, std::string> command_for_windows_program(const platform::Command& command,
                                                                                        const records::Choice& choice);

}  // namespace kelvoranth::other_system
