/*
 * Answers elevation requests from a script held in memory, so a test decides the outcome without a
 * real prompt. FakePrompt keeps a copy of each request under a mutex, fills its outcome from the
 * script and attaches a FakeElevatedProcess only for PromptResult::started. That process blocks in
 * wait_for_exit until the future the test passed is ready, then returns the scripted code. The
 * future is shared, so one signal frees each process the prompt has made.
 */
#pragma once
// A stand-in for Windows' administrator prompt: answers with a scripted
// outcome and keeps the requests it was given. Its started program ends when
// the test lets it (or at once), with a scripted exit code.

#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runner/elevated_start.h"

namespace kelvoranth::runner::fakes {

class FakeElevatedProcess final : public ElevatedProcess {
public:
    FakeElevatedProcess(std::uint32_t pid, std::optional<std::uint32_t> exit_code, std::shared_future<void> ended)
        : pid_(pid), exit_code_(exit_code), ended_(std::move(ended)) {}
    [[nodiscard]] std::uint32_t pid() const override { return pid_; }
    [[nodiscard]] std::optional<std::uint32_t> wait_for_exit() override {
        // A default-constructed future has no state and waiting on it is undefined, so valid()
        // comes first. Without a future the program counts as ended at once.
        if (ended_.valid()) ended_.wait();
        return exit_code_;
    }

private:
    std::uint32_t pid_;
    std::optional<std::uint32_t> exit_code_;
    std::shared_future<void> ended_;
};

struct ScriptedOutcome {
    PromptResult result = PromptResult::failed;
    std::optional<std::uint32_t> exit_code = std::nullopt;  // of a started program; none: unreadable
    std::uint32_t error_code = 0;
    std::string error_message{};
};

class FakePrompt final : public ElevationPrompt {
public:
    static constexpr std::uint32_t started_pid = 4242;

    explicit FakePrompt(ScriptedOutcome script, std::shared_future<void> program_ended = {})
        : script_(std::move(script)), program_ended_(std::move(program_ended)) {}

    [[nodiscard]] PromptOutcome run(const PromptRequest& request) override {
        {
            // run may be called on a worker thread while the test reads requests(), which takes
            // the same lock and returns a copy.
            const std::lock_guard<std::mutex> held(mutex_);
            requests_.push_back(request);
        }
        PromptOutcome outcome;
        outcome.result = script_.result;
        outcome.error_code = script_.error_code;
        outcome.error_message = script_.error_message;
        if (script_.result == PromptResult::started)
            outcome.process = std::make_unique<FakeElevatedProcess>(started_pid, script_.exit_code, program_ended_);
        return outcome;
    }

    [[nodiscard]] std::vector<PromptRequest> requests() const {
        const std::lock_guard<std::mutex> held(mutex_);
        return requests_;
    }

private:
    ScriptedOutcome script_;
    std::shared_future<void> program_ended_;
    mutable std::mutex mutex_;
    std::vector<PromptRequest> requests_;
};

}  // namespace kelvoranth::runner::fakes
