#pragma once
// Fakes of what a run feeds besides the job's log: the console-run log, the
// harness watch and the play session. Each writes what it is handed into one
// shared event list, so a test sees the order of the runner's steps.

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "launcher/jobs/job.h"
#include "platform/command.h"
#include "runner/runner.h"

namespace kelvoranth::runner::testing_fakes {

class Events {
public:
    void add(std::string event) {
        const std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
    }
    [[nodiscard]] std::vector<std::string> all() const {
        const std::lock_guard lock(mutex_);
        return events_;
    }
    [[nodiscard]] std::size_t count(std::string_view event) const {
        const std::lock_guard lock(mutex_);
        return static_cast<std::size_t>(std::count(events_.begin(), events_.end(), event));
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> events_;
};

class FakeSink final : public jobs::LineSink {
public:
    explicit FakeSink(std::shared_ptr<Events> events = nullptr) : events_(std::move(events)) {}
    void write_line(std::string_view line) noexcept override {
        if (events_) events_->add("sink: " + std::string(line));
        const std::lock_guard lock(mutex_);
        lines_.emplace_back(line);
    }
    [[nodiscard]] std::vector<std::string> lines() const {
        const std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    std::shared_ptr<Events> events_;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

class FakeWatch final : public jobs::HarnessWatch {
public:
    explicit FakeWatch(std::shared_ptr<Events> events, std::optional<jobs::HarnessStop> stop = std::nullopt)
        : events_(std::move(events)), stop_(stop) {}
    void set_run_files(std::string_view run_log, std::string_view run_script) override {
        events_->add("set_run_files " + std::string(run_log) + " " + std::string(run_script));
    }
    void mark_started() override {
        events_->add("mark_started");
        started_ = true;
    }
    void scan_line(std::string_view line) override { events_->add("scan: " + std::string(line)); }
    std::optional<jobs::HarnessStop> check_stop() override {
        // A reason once, and only after the start, as the real watch does.
        if (!started_ || !stop_) return std::nullopt;
        return std::exchange(stop_, std::nullopt);
    }
    void record_exit(const platform::ChildExit& exit, std::optional<std::uint64_t> peak_ram,
                     std::optional<std::uint64_t>) override {
        events_->add("record_exit " + platform::exit_status_text(exit));
        const std::lock_guard lock(mutex_);
        recorded_ram_ = peak_ram;
    }

private:
    std::shared_ptr<Events> events_;
    std::atomic<bool> started_{false};
    std::optional<jobs::HarnessStop> stop_;  // read by the watcher thread only after mark_started
    std::mutex mutex_;
    std::optional<std::uint64_t> recorded_ram_;
};

// Job lock held for every call, as the runner promises.
class FakeSession final : public jobs::PlaySession {
public:
    void record_fps_line(std::string_view line) override { fps_lines.emplace_back(line); }
    void scan_runtime_line(std::string_view line) override { runtime_lines.emplace_back(line); }
    void end_session() override { ++ends; }
    [[nodiscard]] std::string summary_lines() const override { return "Average 60 fps\nLowest 30 fps"; }

    std::vector<std::string> fps_lines;
    std::vector<std::string> runtime_lines;
    int ends = 0;
};

inline platform::Command command_of(std::filesystem::path program, std::vector<std::string> args = {}) {
    platform::Command command;
    command.program = std::move(program);
    command.args = std::move(args);
    return command;
}

inline platform::Command shell(std::string script) { return command_of("/bin/sh", {"-c", std::move(script)}); }

// A target for a fresh job that records no console runs.
inline RunTarget fresh_target() { return RunTarget{jobs::make_job(), jobs::ChangeSignal{}, nullptr, {}}; }

// The failure text, or "(success)", so a check never reads an absent error.
inline std::string error_of(const RunOutcome& outcome) { return outcome ? "(success)" : outcome.error(); }

inline std::vector<std::string> log_of(const RunTarget& target) { return (*target.job->lock())->log.copy_from(); }

}  // namespace kelvoranth::runner::testing_fakes
