// An install or update killed in the middle (a crash, a power cut), at each
// step of its build: the next start finds a program that runs in place (the
// old build until the new one is complete), a kept build that is what its
// record says, and the next job sets the rest right and says so.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "install/launcher_bench.h"
#include "launcher/kept_build/build_step.h"
#include "launcher/kept_build/kept_build.h"
#include "platform/child_process.h"
#include "platform/file_tests.h"
#include "platform/stop_programs.h"
#include "records/rust_install.h"
#include "support/row_name.h"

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
    std::error_code error;
    for (fs::directory_iterator entry("/proc", error); !error && entry != fs::directory_iterator();
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        // A process that ends while it is read fails the read (ESRCH), which
        // the stream reports by throwing: it is no child to end any more.
        std::string line;
        try {
            std::ifstream stat(entry->path() / "stat");
            if (!std::getline(stat, line)) continue;
        } catch (const std::ios_base::failure&) {
            continue;
        }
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

// Where the job is killed: a step the job itself stops at, or "building",
// while cargo runs the project's holding build script. Before it, the
// project is installed (an update's row) and brought up by updates that
// each brought a commit; the killed update builds one more, or nothing new.
struct KillRow {
    std::string name;
    bool update;
    std::string_view at;
    std::string plays_after_kill;  // the version in place before any later job
    int earlier_updates = 0;
    bool brings_new = true;
};

std::string version_name(int number) { return "v" + std::to_string(number); }

class KillBench : public LauncherTest {
protected:
    // Runs the job in a process of its own and kills it at the row's step.
    void run_and_kill(const std::string& repo, const KillRow& row) {
        // Orphans of the killed runner must come to this process, not to init.
        ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
        const fs::path hold = root() / "hold";
        fs::create_directories(hold);
        platform::Command command;
        command.program = KV_UPDATE_RUNNER;
        command.args = {data().string(), repo, row.update ? "update" : "install"};
        if (row.at == "building")
            command.set_env("KV_HOLD_BUILD", hold.string());
        else
            command.set_env("KELVORANTH_TEST_KILL_AT", std::string(row.at));
        auto runner =
            platform::start_child(command, {platform::ChildStream::null_device, platform::ChildStream::null_device});
        ASSERT_TRUE(runner) << runner.error();
        if (row.at == "building") {
            bool started = false;
            for (int i = 0; i < 600000 && !started; ++i) {
                started = fs::exists(hold / "started");
                if (!started) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            ::kill(runner->pid, SIGKILL);
            ASSERT_TRUE(started) << "the job never reached its build";
        }
        int status = 0;
        ASSERT_EQ(::waitpid(runner->pid, &status, 0), runner->pid);
        end_orphans();
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the job was not killed at " << row.at;
    }

    [[nodiscard]] kept_build::KeptPlace kept_of(const std::string& repo) const {
        return with_workspace([&](const workspace::Workspace& w) { return kept_build::kept_place(w, repo); });
    }
    // The kept build's program answers with the version its record names.
    void expect_kept_build_true(const std::string& repo, const std::map<std::string, std::string>& versions) {
        const kept_build::KeptPlace kept = kept_of(repo);
        const std::optional<std::string> label = kept_build::previous_build_info(kept);
        if (!label) return;
        ASSERT_TRUE(versions.contains(*label)) << "the kept build's record names no commit: " << *label;
        EXPECT_EQ(run_program(kept.folder / "game"), versions.at(*label)) << "the kept build is not what it says";
    }
    jobs::Job play(const std::string& repo) {
        EXPECT_EQ(act(R"({"type":"play",)" + repo_field(repo) + "}"), R"({"next":"started"})");
        return wait_for_end(with_state([](state::LauncherState& s) { return s.main_job; }));
    }
    [[nodiscard]] bool claimed_installed(const std::string& repo) const {
        return records::project_installed(build_of(repo));
    }
};

class KilledAtAStep : public KillBench, public ::testing::WithParamInterface<KillRow> {};

TEST_P(KilledAtAStep, LeavesACompleteBuildAndTheNextJobRecovers) {
    const KillRow& row = GetParam();
    const auto version_files = [&](int number) {
        Files files = game_crate(version_name(number));
        if (row.at == "building") files["build.rs"] = std::string(holding_build_script);
        return files;
    };
    const fs::path bare = make_remote("killed", version_files(1));
    const std::string repo = add_remote(bare);
    std::map<std::string, std::string> versions{{git_in(work_of("killed"), {"rev-parse", "HEAD"}), "v1"}};
    int installed = 0;
    const auto push = [&](int number) {
        commit_and_push("killed", version_files(number), version_name(number));
        versions.emplace(git_in(work_of("killed"), {"rev-parse", "HEAD"}), version_name(number));
    };
    if (row.update) {
        ASSERT_FALSE(install(repo).failed);
        installed = 1;
        for (int i = 0; i < row.earlier_updates; ++i) {
            push(++installed);
            const jobs::Job earlier = install(repo);
            ASSERT_FALSE(earlier.failed) << log_text(earlier);
            ASSERT_EQ(run_program(program_of(repo)), version_name(installed));
        }
        if (row.brings_new) push(installed + 1);
    }
    const int newest = row.update && !row.brings_new ? installed : installed + 1;

    const auto version_of = [&](const std::optional<std::string>& commit) {
        return commit && versions.contains(*commit) ? versions.at(*commit) : "(no commit)";
    };
    const auto recovery_lines = [](const jobs::Job& job) {
        return std::ranges::count_if(job.log, [](std::string_view line) {
            return line.starts_with("The last ") && line.find(" was stopped ") != std::string::npos;
        });
    };

    run_and_kill(repo, row);
    restart();
    if (row.update || claimed_installed(repo))
        EXPECT_EQ(run_program(program_of(repo)), row.plays_after_kill) << "no complete build in place";
    else
        EXPECT_FALSE(fs::exists(build_of(repo) / "built-from.txt"));
    expect_kept_build_true(repo, versions);

    long recovered = 0;
    if (row.update) {
        // A play, the player's likeliest next step, sets the cut-short
        // update right first: what it starts is what the records say.
        const jobs::Job played = play(repo);
        ASSERT_FALSE(played.failed) << log_text(played);
        EXPECT_NE(std::ranges::find(played.log, row.plays_after_kill), played.log.end()) << log_text(played);
        EXPECT_EQ(version_of(kept_build::read_text_trimmed(build_of(repo) / "built-from.txt")),
                  run_program(program_of(repo)))
            << "the build in place is not the one its record names";
        expect_kept_build_true(repo, versions);
        recovered += recovery_lines(played);
    }

    // The page offers Install or Update as the project shows: both recover.
    const jobs::Job next = install(repo);
    ASSERT_FALSE(next.failed) << log_text(next);
    EXPECT_EQ(recovered + recovery_lines(next), 1) << log_text(next);
    EXPECT_EQ(run_program(program_of(repo)), version_name(newest));
    EXPECT_EQ(version_of(kept_build::read_text_trimmed(build_of(repo) / "built-from.txt")), version_name(newest));
    if (row.update) {
        EXPECT_EQ(version_of(kept_build::previous_build_info(kept_of(repo))), version_name(newest - 1))
            << "the way back is lost";
    }
    expect_kept_build_true(repo, versions);
    EXPECT_FALSE(fs::exists(kept_build::build_step_path(build_of(repo))));
}

// Play is the first command after the kill: it starts the build in place,
// whole, and its log tells of the update that was stopped.
TEST_F(KillBench, PlayAfterAKilledUpdateStartsTheOldBuildAndSaysWhy) {
    const fs::path bare = make_remote("killed", game_crate("v1"));
    const std::string repo = add_remote(bare);
    ASSERT_FALSE(install(repo).failed);
    commit_and_push("killed", game_crate("v2"), "second");
    run_and_kill(repo, KillRow{"", true, "before-build", "v1"});
    restart();

    const jobs::Job play = KillBench::play(repo);
    EXPECT_FALSE(play.failed) << log_text(play);
    EXPECT_TRUE(log_has(play, "The last update of this project was stopped before its new build was complete"))
        << log_text(play);
    EXPECT_NE(std::ranges::find(play.log, std::string("v1")), play.log.end()) << log_text(play);
    EXPECT_FALSE(fs::exists(kept_build::build_step_path(build_of(repo))));
}

// Killed in the instant cargo had removed the old program and not yet
// written the new one (made here by hand after a kill at the build's
// start): the next start has the old build in place before anything asks
// whether the project is installed.
TEST_F(KillBench, TheNextStartPutsBackAProgramCargoHadJustRemoved) {
    const fs::path bare = make_remote("killed", game_crate("v1"));
    const std::string repo = add_remote(bare);
    ASSERT_FALSE(install(repo).failed);
    commit_and_push("killed", game_crate("v2"), "second");
    run_and_kill(repo, KillRow{"", true, "before-build", "v1"});
    ASSERT_TRUE(fs::remove(program_of(repo)));

    restart();
    EXPECT_TRUE(claimed_installed(repo));
    EXPECT_EQ(run_program(program_of(repo)), "v1");
    const jobs::Job next = install(repo);
    ASSERT_FALSE(next.failed) << log_text(next);
    EXPECT_TRUE(log_has(next, "The last update of this project was stopped before its new build was complete"))
        << log_text(next);
    EXPECT_EQ(run_program(program_of(repo)), "v2");
}

INSTANTIATE_TEST_SUITE_P(
    Steps, KilledAtAStep,
    ::testing::Values(KillRow{"update_after_keeping_the_old_build", true, "before-build", "v1"},
                      KillRow{"update_during_the_build", true, "building", "v1"},
                      KillRow{"update_after_the_build_before_the_records", true, "after-build", "v2"},
                      KillRow{"update_after_the_records", true, "after-records", "v2"},
                      KillRow{"update_with_nothing_new_during_the_build", true, "building", "v2", 1, false},
                      KillRow{"update_between_the_note_and_the_keep", true, "after-note", "v2", 1},
                      KillRow{"install_before_the_build", false, "before-build", "v1"},
                      KillRow{"install_during_the_build", false, "building", "v1"},
                      KillRow{"install_after_the_build_before_the_records", false, "after-build", "v1"},
                      KillRow{"install_after_the_records", false, "after-records", "v1"}),
    kv_test::RowName{});

}  // namespace
}  // namespace kelvoranth::install::chain_testing
