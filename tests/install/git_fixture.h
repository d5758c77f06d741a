#pragma once
// Real git repositories for the git step tests: a bare remote with commits,
// reached as file:// (the test hook admits it) or over the loopback host;
// git kept away from this machine's own configuration, proxies and
// prompts; a clock that records the long waits instead of sleeping them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "install/tools.h"
#include "launcher/jobs/job.h"
#include "platform/captured_run.h"
#include "platform/clock.h"
#include "platform/env.h"
#include "runner/runner.h"
#include "support/temp_dir.h"

namespace kelvoranth::install::git_testing {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using Files = std::map<std::string, std::string>;

// A step's failure sentence, or "(success)", so a check never reads an
// absent error and a failure shows its words.
inline std::string outcome_of(const std::expected<void, std::string>& outcome) {
    return outcome ? "(success)" : outcome.error();
}

inline platform::EnvValues isolated_git_environment() {
    platform::EnvValues values{{"GIT_CONFIG_NOSYSTEM", "1"},
                               {"GIT_CONFIG_GLOBAL", "/dev/null"},
                               {"GIT_TERMINAL_PROMPT", "0"},
                               {"GIT_AUTHOR_NAME", "Test"},
                               {"GIT_AUTHOR_EMAIL", "t@example.test"},
                               {"GIT_COMMITTER_NAME", "Test"},
                               {"GIT_COMMITTER_EMAIL", "t@example.test"}};
    for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "all_proxy",
                             "GIT_ALLOW_PROTOCOL", "GIT_PROTOCOL_FROM_USER", "GIT_DIR", "GIT_WORK_TREE"})
        values.emplace(name, std::nullopt);
    return values;
}

// Waits of a second or more are recorded and skipped; shorter ones (the
// runner's own polling) really pass.
class RecordingClock final : public platform::Clock {
public:
    std::function<void(std::chrono::nanoseconds)> on_wait;

    [[nodiscard]] std::chrono::system_clock::time_point system_now() const override {
        return std::chrono::system_clock::now();
    }
    [[nodiscard]] std::chrono::steady_clock::time_point steady_now() const override {
        return std::chrono::steady_clock::now();
    }
    void sleep_for(std::chrono::nanoseconds duration) const override {
        if (duration < 1s) {
            std::this_thread::sleep_for(duration);
            return;
        }
        {
            const std::lock_guard lock(mutex_);
            waits_.push_back(duration);
        }
        if (on_wait) on_wait(duration);
    }
    [[nodiscard]] std::vector<std::chrono::nanoseconds> waits() const {
        const std::lock_guard lock(mutex_);
        return waits_;
    }

private:
    mutable std::mutex mutex_;
    mutable std::vector<std::chrono::nanoseconds> waits_;
};

class GitTest : public ::testing::Test {
protected:
    [[nodiscard]] const fs::path& root() const { return temp_.path(); }

    // Tools for a fresh job; file:// remotes only when `allow_file`.
    [[nodiscard]] JobTools job_tools(bool allow_file = true) const {
        return JobTools{runner::RunTarget{jobs::make_job(), jobs::ChangeSignal{}, nullptr, {}}, state_, allow_file,
                        std::make_shared<std::mutex>(), std::nullopt};
    }
    [[nodiscard]] const records::ToolState& tool_state() const { return *state_; }

    // The test's own git; a failure fails the test and shows git's words.
    std::string git(std::vector<std::string> args) const {
        platform::Command command;
        command.program = "git";
        command.args = std::move(args);
        const auto run = platform::run_captured(command);
        if (!run) {
            ADD_FAILURE() << run.error();
            return {};
        }
        if (!run->succeeded()) ADD_FAILURE() << "git " << command.args.front() << ": " << run->error;
        std::string output = run->output;
        while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
        return output;
    }
    std::string git_in(const fs::path& folder, std::vector<std::string> args) const {
        args.insert(args.begin(), {"-C", folder.string()});
        return git(std::move(args));
    }

    static void write_files(const fs::path& folder, const Files& files) {
        for (const auto& [name, text] : files) {
            const fs::path path = folder / name;
            fs::create_directories(path.parent_path());
            std::ofstream(path, std::ios::binary) << text;
        }
    }

    // A working repository `work-<name>` on branch main pushing to the bare
    // `<name>.git`, with one commit of `files`; returns the bare one.
    fs::path make_remote(const std::string& name, const Files& files) const {
        const fs::path work = work_of(name);
        const fs::path bare = root() / (name + ".git");
        git({"init", "-q", "-b", "main", work.string()});
        git({"init", "-q", "--bare", "-b", "main", bare.string()});
        commit_and_push(name, files, "first");
        return bare;
    }
    void commit_and_push(const std::string& name, const Files& files, const std::string& message) const {
        const fs::path work = work_of(name);
        write_files(work, files);
        git_in(work, {"add", "-A"});
        git_in(work, {"commit", "-q", "-m", message});
        git_in(work, {"push", "-q", (root() / (name + ".git")).string(), "main"});
    }
    [[nodiscard]] fs::path work_of(const std::string& name) const { return root() / ("work-" + name); }

    static std::string file_url(const fs::path& path) { return "file://" + path.string(); }
    static std::vector<std::string> log_of(const JobTools& tools) {
        return (*tools.target.job->lock())->log.copy_from();
    }

private:
    testing::TempDir temp_;
    platform::EnvOverride environment_{isolated_git_environment()};
    std::shared_ptr<records::ToolState> state_ = std::make_shared<records::ToolState>();
};

}  // namespace kelvoranth::install::git_testing
