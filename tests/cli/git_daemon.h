#pragma once
// Bare repositories made from a few files each, served over git:// by the
// shared `git daemon` (support/git_daemon.h): git over the network without
// any test hook.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/captured_run.h"
#include "support/git_daemon.h"

namespace kv_cli_test {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

inline bool run_git(const std::vector<std::string>& args, const fs::path& where = {}) {
    kelvoranth::platform::Command command;
    command.program = "git";
    command.args = {"-c", "user.name=Kelvoranth Test", "-c", "user.email=test@example.invalid",
                    "-c", "init.defaultBranch=main"};
    command.args.insert(command.args.end(), args.begin(), args.end());
    if (!where.empty()) command.working_dir = where;
    auto run = kelvoranth::platform::run_captured(command, {.time_limit = std::chrono::seconds(60)});
    if (!run || !run->succeeded()) {
        ADD_FAILURE() << "git failed: " << (run ? run->error : run.error());
        return false;
    }
    return true;
}

// A bare repository at `bare` holding `files` in one commit.
inline void make_bare_repository(const fs::path& bare, const Files& files) {
    const fs::path work = bare.parent_path() / (bare.filename().string() + ".work");
    for (const auto& [name, text] : files) {
        fs::create_directories((work / name).parent_path());
        std::ofstream(work / name, std::ios::binary) << text;
    }
    ASSERT_TRUE(run_git({"init", "-q", "."}, work));
    ASSERT_TRUE(run_git({"add", "-A"}, work));
    ASSERT_TRUE(run_git({"commit", "-q", "-m", "First"}, work));
    ASSERT_TRUE(run_git({"clone", "-q", "--bare", "--", work.string(), bare.string()}));
    fs::remove_all(work);
}

// The shared daemon, failing the test when it cannot start.
class GitDaemon : public test_support::GitDaemon {
public:
    explicit GitDaemon(const fs::path& root, const std::map<std::string, std::string>& env = {})
        : test_support::GitDaemon(root, env) {
        if (!running()) ADD_FAILURE() << "git daemon did not start";
    }
};

}  // namespace kv_cli_test
