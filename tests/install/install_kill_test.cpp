// An update killed in the middle of its build (a crash, a power cut): the
// next start finds the old build either still in place or kept aside, and a
// rollback brings it back to a program that runs.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "install/launcher_bench.h"
#include "launcher/kept_build/kept_build.h"
#include "platform/child_process.h"
#include "platform/file_tests.h"
#include "platform/stop_programs.h"

namespace kelvoranth::install::chain_testing {
namespace {

// The build script waits, once it has said so, until the test lets it go.
constexpr std::string_view holding_build_script = R"(fn main() {
    println!("cargo:rerun-if-env-changed=KV_HOLD_BUILD");
    if let Ok(dir) = std::env::var("KV_HOLD_BUILD") {
        let dir = std::path::Path::new(&dir);
        std::fs::write(dir.join("started"), b"").unwrap();
        for _ in 0..6000 {
            if dir.join("release").exists() { break; }
            std::thread::sleep(std::time::Duration::from_millis(100));
        }
    }
}
)";

// The processes whose parent is this one: the runner's orphans come to us.
std::vector<pid_t> own_children() {
    std::vector<pid_t> children;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 2));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        if (parent == ::getpid()) children.push_back(static_cast<pid_t>(std::stoi(name)));
    }
    return children;
}

// Kills what the killed runner left running (cargo, rustc, the build
// script), so nothing writes into the workspace while the test looks.
void end_orphans() {
    for (int round = 0; round < 100; ++round) {
        const std::vector<pid_t> children = own_children();
        if (children.empty()) return;
        for (const pid_t child : children) {
            platform::stop_process_tree_blocking(child, std::chrono::nanoseconds(0));
            platform::reap_child(child);
        }
    }
    ADD_FAILURE() << "processes left by the killed update kept running";
}

class KilledUpdate : public LauncherTest {};

TEST_F(KilledUpdate, LeavesTheOldBuildInPlaceOrKeptAndRollbackWorks) {
    const fs::path bare = make_remote("killed", game_crate("v1"));
    const std::string repo = add_remote(bare);
    ASSERT_FALSE(install(repo).failed);
    ASSERT_EQ(run_program(program_of(repo)), "v1");

    Files second = game_crate("v2");
    second["build.rs"] = std::string(holding_build_script);
    commit_and_push("killed", second, "second");

    // Orphans of the killed runner must come to this process, not to init.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const fs::path hold = root() / "hold";
    fs::create_directories(hold);
    platform::Command command;
    command.program = KV_UPDATE_RUNNER;
    command.args = {data().string(), repo, "update"};
    command.set_env("KV_HOLD_BUILD", hold.string());
    auto runner =
        platform::start_child(command, {platform::ChildStream::null_device, platform::ChildStream::null_device});
    ASSERT_TRUE(runner) << runner.error();
    bool started = false;
    for (int i = 0; i < 600000 && !started; ++i) {
        started = fs::exists(hold / "started");
        if (!started) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::kill(runner->pid, SIGKILL);
    platform::reap_child(runner->pid);
    end_orphans();
    ASSERT_TRUE(started) << "the update never reached its build";

    restart();
    const bool in_place = run_program(program_of(repo)) == "v1";
    const std::optional<std::string> kept = with_state([&](state::LauncherState& s) {
        return kept_build::previous_build_info(kept_build::kept_place(*s.workspace, repo));
    });
    EXPECT_TRUE(in_place || kept) << "the old build is neither in place nor kept";
    ASSERT_TRUE(kept) << "the update keeps the old build before it builds";

    const jobs::Job job = rollback(repo);
    ASSERT_FALSE(job.failed) << log_text(job);
    EXPECT_EQ(run_program(program_of(repo)), "v1");
}

}  // namespace
}  // namespace kelvoranth::install::chain_testing
