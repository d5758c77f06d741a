// The install road: a link added and installed becomes a running build; a
// second build from source waits in the bulk queue and starts through the
// pump; the refusals no queue can lift.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "actions/bulk/bulk_pump.h"
#include "actions/dispatch.h"
#include "actions/dispatch/dispatch_bench.h"
#include "launcher/jobs/job_queries.h"
#include "launcher/workspace/slug.h"
#include "platform/env.h"
#include "records/rust_install.h"
#include "support/temp_dir.h"

// POSIX leaves the declaration of `environ` to the program. It stands outside the namespaces
// because inside one it would name a different variable.
extern char** environ;

namespace kelvoranth::actions {
namespace {

using state::testing_support::project_of;
using state::testing_support::wait_ended;
using testing_support::ActBench;

// The answer when a job is in the way and the request is not one that can wait in the queue.
constexpr std::string_view busy = "ERROR: Wait for the current job to finish.";
const std::string source_a = "https://example.org/team/alpha.git";
const std::string source_b = "https://example.org/team/beta.git";
// Installed as a release, unlike the two `.git` links, which are built from source. That
// difference decides whether a request waits behind a running build.
const std::string release_c = "https://example.org/files/gamma.zip";

// A git program run without a shell; true when it exits 0.
bool run_git(std::vector<std::string> args) {
    // By convention the first argument is the program's own name; callers pass only what follows
    // it.
    args.insert(args.begin(), "git");
    // The pointers lead into the strings of `args`, which is this function's own copy, so `args`
    // must not change again before the spawn.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    // The argument list has no length of its own; the null pointer marks its end.
    argv.push_back(nullptr);
    pid_t pid = -1;
    // Returns an error number instead of setting `errno`, so zero is the success value. The `p`
    // variant looks for git on PATH, and `environ` hands it this process's environment.
    if (posix_spawnp(&pid, "git", nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    // The exit code means something only after a normal exit, hence `WIFEXITED` first. A git ended
    // by a signal counts as a failure.
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The rows are appended in the order given, and `ActBench` adds its own two after them.
// `RefusalsHoldEvenWhenTheRequestWouldQueue` relies on this when it takes `custom[1]` for its
// second link.
settings::Saved with_projects(std::initializer_list<std::string> repos) {
    settings::Saved saved = state::testing_support::StateBench::default_saved();
    for (const auto& repo : repos) {
        records::Project p = project_of(repo);
        p.custom = true;
        saved.custom.push_back(std::move(p));
    }
    return saved;
}

// The running record under the repository's job key, or why not.
std::string build_state(const state::LauncherState& s, std::string_view repo) {
    // Meant to be called inside `with_state`: the list is read under the state's lock, and the
    // build's own lock is taken second.
    const jobs::SharedJob build = jobs::find_active_build(s.active_builds, repo);
    if (!build) return "no build";
    auto held = build->lock();
    if (!(*held)->running) return "ended";
    return (*held)->repo == repo ? "running" : "running for another repo";
}

struct AddCase {
    const char* name;
    bool local_repository;  // a real bare repository reached by file://
};

class AddThenInstall : public ::testing::TestWithParam<AddCase> {};

// Follows a link through both messages: the answer to the first is the project's name, and the
// second must put a running record under that name.
TEST_P(AddThenInstall, LeavesARunningInstallRecordInActiveBuilds) {
    ActBench bench;
    std::string link = "https://example.org/team/new-game.git";
    if (GetParam().local_repository) {
        const auto bare = bench.bench().root() / "remote" / "new-game.git";
        // An empty repository without commits is enough, since the install is only followed until
        // its record runs.
        ASSERT_TRUE(run_git({"init", "-q", "--bare", bare.string()}));
        bench.services.allow_file_links = true;
        link = "file://" + bare.string();
    }
    // The answer is a JSON string with its quotes still on. The install message below therefore
    // inserts it as it is, while the lookups need the parsed text in `repo`.
    const std::string repo_json = bench.act(R"({"type":"add_repo_link","link":")" + link + "\"}");
    ASSERT_FALSE(repo_json.starts_with("ERROR")) << repo_json;
    const std::string repo = json::parse_text(repo_json)->if_string() ? *json::parse_text(repo_json)->if_string() : "";
    EXPECT_EQ(bench.act(R"({"type":"install","repo":)" + repo_json + "}"), "null");
    bench.with_state([&](const state::LauncherState& s) {
        EXPECT_EQ(build_state(s, repo), "running");
        // Looks the record up by its key directly, so filing it under a different key would fail
        // here.
        EXPECT_EQ(s.active_builds.count(workspace::job_key(repo)), 1U);
        EXPECT_FALSE((*s.main_job->lock())->running) << "an install is the project's own build";
        EXPECT_FALSE(s.bulk) << "nothing else ran, so nothing was queued";
    });
}

INSTANTIATE_TEST_SUITE_P(Links, AddThenInstall,
                         ::testing::Values(AddCase{"https", false}, AddCase{"file_under_test_hook", true}),
                         [](const ::testing::TestParamInfo<AddCase>& row) { return std::string(row.param.name); });

// The closed gate keeps the first build running while the other requests arrive. Only after it has
// ended does the pump take the waiting one out of the queue.
TEST(InstallRoad, SecondSourceBuildQueuesAndStartsThroughThePump) {
    ActBench bench(with_projects({source_a, source_b, release_c}));
    EXPECT_EQ(bench.act(R"({"type":"install","repo":")" + source_a + "\"}"), "null");
    EXPECT_EQ(bench.act(R"({"type":"install","repo":")" + source_b + "\"}"), "null");
    bench.with_state([&](const state::LauncherState& s) {
        ASSERT_TRUE(s.bulk);
        EXPECT_EQ(s.bulk->queue, (std::deque<state::BulkEntry>{{source_b, true, BulkKind::install}}));
        EXPECT_FALSE(s.bulk->current);
        // Counts only what was queued: the first build started directly and is not part of the
        // bulk run.
        EXPECT_EQ(s.bulk->total, 1U);
        EXPECT_EQ(s.bulk->done, 0U);
        EXPECT_EQ(s.bulk->kind, BulkKind::install);
        EXPECT_EQ(build_state(s, source_b), "no build");
    });
    // Asked again while it waits: nothing changes.
    EXPECT_EQ(bench.act(R"({"type":"install","repo":")" + source_b + "\"}"), "null");
    // A release install never waits behind a build from source.
    EXPECT_EQ(bench.act(R"({"type":"install","repo":")" + release_c + "\"}"), "null");
    // Neither the repeated request nor the release may have touched the queue, so the total is
    // still 1.
    bench.with_state([&](const state::LauncherState& s) {
        EXPECT_EQ(s.bulk->total, 1U);
        EXPECT_EQ(s.bulk->queue.size(), 1U);
        EXPECT_EQ(build_state(s, release_c), "running");
    });

    // Opened before the waits below, which could not succeed while the job bodies are held.
    bench.bench().open_gate();
    bench.with_state([&](state::LauncherState& s) {
        // The wait takes place with the state held, so it can succeed only if these jobs reach
        // their end without needing the state.
        ASSERT_TRUE(wait_ended(jobs::find_active_build(s.active_builds, source_a)));
        ASSERT_TRUE(wait_ended(jobs::find_active_build(s.active_builds, release_c)));
        // The test calls the pump itself. The starters carry the bench's services, so the queued
        // entry goes through the same install road as a page message.
        bulk::bulk_pump(s, bulk_starters(bench.services));
        ASSERT_TRUE(s.bulk && s.bulk->current);
        EXPECT_EQ(s.bulk->current->entry.repo, source_b);
        // The entry has moved from the queue into `current`; it must not stand in both.
        EXPECT_TRUE(s.bulk->queue.empty());
        ASSERT_TRUE(jobs::find_active_build(s.active_builds, source_b)) << "started through the install road";
    });
}

// A queue needs a running build from source to wait behind. Here only the main job is busy, so
// source and release alike are refused instead of queued.
TEST(InstallRoad, BusyMainJobWithNothingToWaitBehindRefuses) {
    ActBench bench(with_projects({source_a, release_c}));
    // Only the flag is set; no job body stands behind it.
    bench.with_state([](state::LauncherState& s) { (*s.main_job->lock())->running = true; });
    EXPECT_EQ(bench.act(R"({"type":"install","repo":")" + source_a + "\"}"), busy);
    EXPECT_EQ(bench.act(R"({"type":"install","repo":")" + release_c + "\"}"), busy);
    // Besides checking, this puts the flag back, because nothing else would clear it before the
    // bench's destructor calls `finish`.
    bench.with_state([](state::LauncherState& s) {
        EXPECT_FALSE(s.bulk);
        EXPECT_TRUE(s.active_builds.empty());
        (*s.main_job->lock())->running = false;
    });
}

TEST(InstallRoad, RefusalsHoldEvenWhenTheRequestWouldQueue) {
    settings::Saved saved = with_projects({source_a, source_b});
    // The second row is `source_b`, so from here on that project counts as taken down.
    saved.custom[1].listing.nuked = "gone";
    // Given as zeta, alpha, but the expected sentence reads "alpha, zeta": the names come out in
    // alphabetical order.
    saved.project_launch[source_a].addons = {{"zeta", {}}, {"alpha", {}}};
    ActBench bench(std::move(saved));
    const std::string taken_down =
        "ERROR: This project was taken down, so it cannot be installed or updated. An installed copy can still be played.";
    const std::string addons =
        "ERROR: Turn off alpha, zeta before updating this project: an update resets its code, and the add-on's "
        "patches would be lost.";
    EXPECT_EQ(bench.act(R"({"type":"install","repo":")" + source_b + "\"}"), taken_down);
    EXPECT_EQ(bench.act(R"({"type":"install","repo":")" + source_a + "\"}"), addons);
    // With another build from source running, both would queue; neither does.
    bench.with_state([](state::LauncherState& s) {
        // A bare job record marked as running stands in for another project's build, without
        // starting any work.
        jobs::SharedJob other = jobs::make_job();
        (*other->lock())->running = true;
        s.active_builds["someone_else"] = other;
    });
    EXPECT_EQ(bench.act(R"({"type":"install","repo":")" + source_b + "\"}"), taken_down);
    EXPECT_EQ(bench.act(R"({"type":"install","repo":")" + source_a + "\"}"), addons);
    bench.with_state([](state::LauncherState& s) {
        EXPECT_FALSE(s.bulk);
        (*s.active_builds["someone_else"]->lock())->running = false;
    });
}

// The running build belongs to Owner/Game, the three requests to another project. Two of them are
// refused as busy, while `warm` answers "null" and starts nothing, so that answer alone does not
// prove a start.
TEST(JobStarts, WarmBesideABuildStartsNothingButAnswersNull) {
    ActBench bench;
    EXPECT_EQ(bench.act(R"({"type":"install","repo":"Owner/Game"})"), "null");
    EXPECT_EQ(bench.act(R"({"type":"warm","repo":"https://example.org/x/y.git"})"), "null");
    EXPECT_EQ(bench.act(R"({"type":"clear_shader_cache","repo":"https://example.org/x/y.git"})"), busy);
    EXPECT_EQ(bench.act(R"({"type":"rollback","repo":"https://example.org/x/y.git"})"), busy);
    bench.with_state([](const state::LauncherState& s) { EXPECT_FALSE((*s.main_job->lock())->running); });
}

// Rollback starts a Restore only over a build an update kept: its record
// names the program's former place, and the kept folder holds the program.
TEST(JobStarts, RollbackStartsARestoreOnlyOverAKeptBuild) {
    ActBench bench;
    // The project is listed but has no kept build yet, so this refusal comes from the missing
    // folder and not from the project lookup.
    EXPECT_EQ(bench.act(R"({"type":"rollback","repo":"Owner/Game"})"),
              "ERROR: There is no previous build to restore for this project.");
    // Hands out the shared job itself, so that it can be locked and waited for after the state has
    // been released.
    const jobs::SharedJob job = bench.with_state([](const state::LauncherState& s) {
        EXPECT_FALSE((*s.main_job->lock())->running);
        // Lays out what a restore looks for: the program in the kept folder, and a record naming
        // its former path in `release` under the same file name.
        const std::filesystem::path previous = s.workspace->previous_dir("Owner/Game");
        state::testing_support::write_file(previous / "quastel", "old");
        state::testing_support::write_file(previous / "exe-path.txt",
                                           (s.workspace->target_dir("Owner/Game") / "release" / "quastel").string());
        return s.main_job;
    });
    EXPECT_EQ(bench.act(R"({"type":"rollback","repo":"Owner/Game"})"), "null");
    {
        // The inner block releases the job's lock before the gate opens; held any longer, it would
        // keep the job from writing its end.
        auto held = job->lock();
        EXPECT_TRUE((*held)->running);
        EXPECT_EQ((*held)->repo, "Owner/Game");
    }
    bench.bench().open_gate();
    ASSERT_TRUE(wait_ended(job));
    // The restore's own closing line, which tells a finished restore from a job that merely
    // stopped.
    EXPECT_EQ((*job->lock())->stage, "Restored the previous build: ready to play");
}

// Here the install has no package manager: without cargo or rustup on
// PATH it ends at once, naming Rust.
TEST(JobStarts, InstallToolsWaitsForABusyMainJobThenRunsInIt) {
    // An empty folder as PATH means no program can be found there. The override is declared before
    // the bench and so destroyed after it, which keeps the environment in place for as long as the
    // bench's jobs may read it.
    const kelvoranth::testing::TempDir empty;
    const platform::EnvOverride env(
        {{"PATH", empty.path().native()}, {"CARGO_HOME", std::nullopt}, {"HOME", std::nullopt}});
    ActBench bench;
    const jobs::SharedJob job = bench.with_state([](state::LauncherState& s) { return s.main_job; });
    {
        // Marks the main job as busy with a recognisable stage, so that any overwriting by the
        // request would show.
        auto held = job->lock();
        (*held)->running = true;
        (*held)->stage = "Busy elsewhere";
    }
    // Answers "null" although nothing starts; the untouched stage on the next line is what shows
    // that the busy job was left alone.
    EXPECT_EQ(bench.act(R"({"type":"install_tools"})"), "null");
    EXPECT_EQ((*job->lock())->stage, "Busy elsewhere");
    (*job->lock())->running = false;

    // The same message again with the main job free: now it runs there and can be waited for.
    EXPECT_EQ(bench.act(R"({"type":"install_tools"})"), "null");
    ASSERT_TRUE(wait_ended(job));
    // A copy, so the three checks read one moment of the job without holding its lock.
    const jobs::Job ended = **job->lock();
    EXPECT_TRUE(ended.failed);
    EXPECT_EQ(ended.stage, "Tools not installed (see the log)");
    EXPECT_EQ(ended.log.back(),
              "ERROR: Installing Rust is not available on this system: install them by hand, then press Install "
              "missing tools again.");
}

// The lookup in the list comes ahead of the search for a kept build, so the sentence differs from
// the one a listed project without a kept build gets.
TEST(JobStarts, RollbackOfAnUnlistedProjectIsRefused) {
    ActBench bench;
    EXPECT_EQ(bench.act(R"({"type":"rollback","repo":"nobody/else"})"), "ERROR: That project is no longer in the list.");
}

// This system cannot check NVIDIA's signatures: the download ends at once,
// before any request, saying so in the status line.
TEST(JobStarts, GetNvidiaFilesEndsWithTheSignatureSentenceHere) {
    // LOCALAPPDATA points to a temporary folder, so the last check can tell whether the download
    // left anything behind.
    const kelvoranth::testing::TempDir local;
    const platform::EnvOverride env(platform::EnvValues{{"LOCALAPPDATA", local.path().native()}});
    ActBench bench;
    EXPECT_EQ(bench.act(R"({"type":"get_nvidia_files"})"), "null");
    std::string text;
    // Up to 60000 looks with a sleep of 1 ms between them, so about a minute at the least. The
    // state is locked only for each look and is free in between. If the job never ends, the last
    // text read is compared and the test fails instead of hanging.
    for (int i = 0; i < 60000; ++i) {
        const bool running = bench.with_state([&](const state::LauncherState& s) {
            const auto held = s.streamline->lock();
            // Text and flag are read under one lock, so the text kept from the final look belongs
            // to the ended job.
            text = (*held)->text;
            return (*held)->running;
        });
        if (!running) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(text, "sl.interposer.dll: could not run the signature check (not available on this system)");
    EXPECT_FALSE(std::filesystem::exists(local.path() / "Ostrel"));
}

// The run starts from the message itself, without a pump call by the test, and the uninstall goes
// into the main job rather than into `active_builds`.
TEST(BulkStarters, UninstallRunReentersTheDispatcher) {
    ActBench bench;
    bench.with_state([](const state::LauncherState& s) {
        // A file at the release program's path is put there first, so there is something to
        // uninstall.
        state::testing_support::write_file(records::release_program_path(s.workspace->target_dir("Owner/Game")), "x");
    });
    EXPECT_EQ(bench.act(R"({"type":"start_bulk","kind":"uninstall","repos":["Owner/Game","Owner/Game"]})"), "null");
    bench.with_state([](const state::LauncherState& s) {
        ASSERT_TRUE(s.bulk && s.bulk->current);
        EXPECT_EQ(s.bulk->total, 1U) << "the same project twice is taken once";
        auto main = s.main_job->lock();
        EXPECT_TRUE((*main)->running);
        EXPECT_EQ((*main)->repo, "Owner/Game");
    });
}

}  // namespace
}  // namespace kelvoranth::actions

namespace kelvoranth::actions {
namespace {

// Rows of the settings file or the list whose repository text git would
// read as an option, a helper program or a local folder: the install road
// refuses them as a pasted link is refused, before any job starts.
TEST(InstallRoad, RowsGitWouldMisreadAreRefusedBeforeAnyJob) {
    // The folder for the proof: several of the texts below would create `mark` if any part of them
    // were run as a command.
    kelvoranth::testing::TempDir marks;
    const std::string mark = (marks.path() / "mark").string();
    const std::vector<std::string> hostile{
        "ssh://-oProxyCommand=touch${IFS}" + mark + "/x",
        "ext::sh -c touch% " + mark,
        "file://" + (marks.path() / "bare.git").string(),
        "-utouch " + mark,
        "--upload-pack=touch " + mark,
        "-owner/name",
    };
    // The rows go straight into the saved settings and so never pass through `add_repo_link`. The
    // install road has to refuse them on its own.
    settings::Saved saved = state::testing_support::StateBench::default_saved();
    for (const std::string& repo : hostile) {
        records::Project p = project_of(repo);
        p.custom = true;
        saved.custom.push_back(std::move(p));
    }
    ActBench bench(std::move(saved));
    for (const std::string& repo : hostile) {
        SCOPED_TRACE(repo);
        // Written through the JSON library so that the text is quoted and escaped as a value,
        // whatever characters it holds.
        EXPECT_EQ(bench.act(R"({"type":"install","repo":)" + json::to_text(json::Value(repo)) + "}"),
                  "ERROR: Enter an HTTPS, HTTP, SSH or Git clone link without a password in it.");
    }
    bench.with_state([](const state::LauncherState& s) {
        EXPECT_TRUE(s.active_builds.empty());
        EXPECT_FALSE(s.bulk);
    });
    // Opened before looking for the mark: a job started by mistake would otherwise still be
    // waiting, and the missing file would prove nothing.
    bench.bench().open_gate();
    EXPECT_FALSE(std::filesystem::exists(mark));
}

}  // namespace
}  // namespace kelvoranth::actions
