// The bulk queue: the decision for each entry, the run's counts and failures
// as jobs end, and the refusals of start_bulk. The starters record their
// calls and take a job slot the way the real ones do, without a thread.
#include <gtest/gtest.h>

#include "actions/bulk/bulk_queue.h"
#include "launcher/workspace/slug.h"
#include "records/rust_install.h"
#include "state/state_bench.h"

namespace kelvoranth::bulk {
namespace {

using records::BulkKind;
using state::LauncherState;
using state::testing_support::StateBench;
using state::testing_support::write_file;

// Stands in for the launcher's starters. A job it starts stays running until the test calls
// end_job, so each test decides when the run may go on. The BulkStarters it hands out capture
// `this`, so the recorder must outlive them.
struct Recorder {
    std::vector<records::Project> projects;
    std::vector<std::string> calls;  // "install <repo>" or "action <repo>"
    bool starts_nothing = false;     // answers ok but takes no slot

    // Makes the job look freshly started: running, under the given generation, with the failed and
    // stop flags of an earlier use cleared. It locks the job itself, so the caller must not hold
    // that lock.
    static void take(const jobs::SharedJob& job, std::uint64_t generation, const std::string& repo) {
        auto held = job->lock();
        (*held)->generation = generation;
        (*held)->running = true;
        (*held)->failed = false;
        (*held)->stop_requested = false;
        (*held)->repo = repo;
    }

    BulkStarters starters() {
        BulkStarters s;
        s.find_project = [this](const LauncherState&,
                                std::string_view repo) -> std::expected<records::Project, std::string> {
            // The match is exact, unlike the queue's own comparison of projects. A test that
            // starts a project under two spellings therefore lists both, as RefusalsAndMerging
            // does with Owner/One and owner/one.
            for (const auto& p : projects)
                if (p.repo == repo) return p;
            return std::unexpected(std::string("That project is no longer in the list."));
        };
        s.start_install = [this](LauncherState& state, const records::Project& p) -> std::expected<void, std::string> {
            calls.push_back("install " + p.repo);
            // The call is recorded before this return, so a test can still count the attempts that
            // left no job behind.
            if (starts_nothing) return {};
            // A new key gives an empty slot, which gets a job here; a project that already has one
            // keeps the same job object and only its fields are reset.
            auto& slot = state.active_builds[workspace::job_key(p.repo)];
            if (!slot) slot = jobs::make_job();
            take(slot, ++state.job_generation, p.repo);
            return {};
        };
        s.run_action = [this](LauncherState& state, BulkKind, std::string_view repo) -> std::expected<void, std::string> {
            calls.push_back("action " + std::string(repo));
            if (starts_nothing) return {};
            // Actions run in the one main job instead of a slot of the project, so starting one
            // overwrites whatever that job last showed.
            take(state.main_job, ++state.job_generation, std::string(repo));
            return {};
        };
        return s;
    }
};

// Most run tests pass custom = true because such a project may be installed without being marked
// as trusted, which saves them the settings (see the row install_custom_needs_no_trust).
records::Project project(std::string repo, bool custom = false) {
    records::Project p;
    p.repo = std::move(repo);
    p.name = p.repo;
    p.custom = custom;
    return p;
}

// A file at the release program's path is enough for the project to count as installed; its
// contents are a mere filler.
void install_build(const LauncherState& state, const std::string& repo) {
    write_file(records::release_program_path(state.workspace->target_dir(repo)), "program");
}

// Leaves the generation as the start set it, so the run can still recognise the job as its own.
// Nothing reacts to the change until the test calls bulk_pump.
void end_job(const jobs::SharedJob& job, bool failed, bool stopped = false) {
    auto held = job->lock();
    (*held)->running = false;
    (*held)->failed = failed;
    (*held)->stop_requested = stopped;
}

jobs::SharedJob build_of(const LauncherState& state, const std::string& repo) {
    return jobs::find_active_build(state.active_builds, repo);
}

// One row of the decision table.
struct DecisionCase {
    const char* name;
    BulkKind kind;
    bool direct;
    // How this is set up depends on the two columns below: with archive_exe it is that file in the
    // project's folder, with only local_exe the chosen program stands for it, and with neither it
    // is a release build.
    bool installed;
    const char* local_exe;    // "" none
    const char* archive_exe;  // "" none
    bool custom;
    bool trusted;
    int rust_record;  // -1 none, 0 quastel false, 1 quastel true
    // False still reports the first file as found and only common.rpf as missing, so one missing
    // file must be enough to refuse a warm-up.
    bool game_files;
    const char* expected;  // "install", "action", or the skip sentence
};

class BulkDecision : public ::testing::TestWithParam<DecisionCase> {};

// Turns the row into files and settings on a fresh bench and asks decide_entry once. No starter
// takes part, so only the decision is tested, not what the run does with it.
TEST_P(BulkDecision, FirstMatchingRowDecides) {
    const DecisionCase& c = GetParam();
    StateBench bench;
    LauncherState state = bench.load();
    records::Project p = project("owner/game", c.custom);
    if (*c.local_exe) {
        const auto program = bench.root() / c.local_exe;
        write_file(program, "x");
        p.local_exe = program.string();
    }
    if (*c.archive_exe) {
        p.archive_exe = *records::TextPath::from_text(c.archive_exe);
        // archive_exe is set above even when the file is not written. The row
        // install_local_program relies on that: game.bin is named but absent, and the install is
        // still refused as not ours.
        if (c.installed) write_file(state.workspace->repo_dir(p.repo) / c.archive_exe, "x");
    } else if (c.installed && !*c.local_exe) {
        install_build(state, p.repo);
    }
    if (c.rust_record >= 0) {
        const auto target = state.workspace->target_dir(p.repo);
        std::filesystem::create_directories(target);
        ASSERT_TRUE(records::write_rust_install(target, records::RustInstall{std::nullopt, c.rust_record == 1}));
    }
    if (c.trusted) state.settings.trusted.push_back(p.repo);
    if (c.game_files)
        state.files_check = {{"game_zoridivt_master.exe", true}, {"common.rpf", true}};
    else
        state.files_check = {{"game_zoridivt_master.exe", true}, {"common.rpf", false}};

    const Decision d = decide_entry(state, state::BulkEntry{p.repo, c.direct, c.kind}, p);
    // Folds the decision into one string, so a row can expect a start or the exact skip sentence
    // in the same column.
    const std::string got = d.start == Decision::Start::install  ? "install"
                            : d.start == Decision::Start::action ? "action"
                                                                 : d.skip;
    EXPECT_EQ(got, c.expected);
}

constexpr const char* kInstalled = "It is already installed.";
constexpr const char* kNotOurs = "It is not installed by Kelvoranth.";
constexpr const char* kNoShaders = "It has no shaders to warm up.";

// Neighbouring rows often differ in one column, which shows what decides. The warm rows bin/other
// and bin/Quastel are alike but for the program's name, and only the second starts. The first row
// is an update with no update known, no trust and a missing game file; update_none_known is
// refused for the first of these alone, yet `direct` turns it into an install.
INSTANTIATE_TEST_SUITE_P(
    Table, BulkDecision,
    ::testing::Values(
        DecisionCase{"direct_skips_every_check", BulkKind::update, true, true, "", "", false, false, -1, false, "install"},
        DecisionCase{"install_installed", BulkKind::install, false, true, "", "", true, true, -1, true, kInstalled},
        DecisionCase{"install_local_program", BulkKind::install, false, false, "", "game.bin", true, true, -1, true,
                     kNotOurs},
        DecisionCase{"install_untrusted", BulkKind::install, false, false, "", "", false, false, -1, true,
                     "It was not marked as trusted."},
        DecisionCase{"install_trusted", BulkKind::install, false, false, "", "", false, true, -1, true, "install"},
        DecisionCase{"install_custom_needs_no_trust", BulkKind::install, false, false, "", "", true, false, -1, true,
                     "install"},
        DecisionCase{"update_not_installed", BulkKind::update, false, false, "", "", true, true, -1, true, kNotOurs},
        DecisionCase{"update_player_program", BulkKind::update, false, true, "chosen.bin", "", true, true, -1, true,
                     kNotOurs},
        DecisionCase{"update_none_known", BulkKind::update, false, true, "", "", true, true, -1, true,
                     "There is no update for it."},
        DecisionCase{"warm_foreign_archive", BulkKind::warm, false, true, "", "bin/other", true, true, -1, true,
                     kNoShaders},
        DecisionCase{"warm_runtime_archive", BulkKind::warm, false, true, "", "bin/Quastel", true, true, -1, true,
                     "action"},
        DecisionCase{"warm_record_without_runtime", BulkKind::warm, false, true, "", "", true, true, 0, true, kNoShaders},
        DecisionCase{"warm_missing_game_file", BulkKind::warm, false, true, "", "", true, true, 1, false,
                     "Choose the folder with your game files first."},
        DecisionCase{"warm_ready", BulkKind::warm, false, true, "", "", true, true, 1, true, "action"},
        DecisionCase{"uninstall_not_installed", BulkKind::uninstall, false, false, "", "", true, true, -1, true, kNotOurs},
        DecisionCase{"uninstall_installed", BulkKind::uninstall, false, true, "", "", true, true, -1, true, "action"}),
    [](const ::testing::TestParamInfo<DecisionCase>& row) { return std::string(row.param.name); });

// Takes three installs through three endings: one succeeds, one is skipped when its turn comes and
// one fails. Each ending must let the run go on to the next entry.
TEST(BulkRun, SkipsAndFailuresNeverStopTheRun) {
    StateBench bench;
    LauncherState state = bench.load();
    Recorder rec;
    rec.projects = {project("a/one", true), project("a/two", true), project("a/three", true)};
    const BulkStarters starters = rec.starters();
    ASSERT_TRUE(start_bulk(state, starters, BulkKind::install, {"a/one", "a/two", "a/three"}));
    // start_bulk starts the first entry itself, without waiting for a pump.
    EXPECT_EQ(rec.calls, std::vector<std::string>{"install a/one"});
    ASSERT_TRUE(state.bulk && state.bulk->current);

    // Nothing changes while the job runs.
    bulk_pump(state, starters);
    EXPECT_EQ(rec.calls.size(), 1u);

    // The first ends well; the second is installed by now and is skipped;
    // the third starts in the same pump.
    install_build(state, "a/two");
    end_job(build_of(state, "a/one"), false);
    bulk_pump(state, starters);
    // Only a/one counts as done. A skipped entry goes to the failures instead, with the skip
    // sentence as its reason.
    EXPECT_EQ(state.bulk->done, 1u);
    ASSERT_EQ(state.bulk->failures.size(), 1u);
    EXPECT_EQ(state.bulk->failures[0], (state::BulkFailure{"a/two", "It is already installed."}));
    EXPECT_EQ(rec.calls.back(), "install a/three");

    // A failed job is a failure without reason; the run is then finished.
    end_job(build_of(state, "a/three"), true);
    bulk_pump(state, starters);
    ASSERT_EQ(state.bulk->failures.size(), 2u);
    EXPECT_EQ(state.bulk->failures[1], (state::BulkFailure{"a/three", std::nullopt}));
    EXPECT_FALSE(state.bulk->active());
    // The total keeps counting the entries that have left the queue: one done and two failures
    // make 3.
    EXPECT_EQ(state.bulk->total, 3u);

    // A finished run is dismissed by stop_bulk.
    stop_bulk(state);
    EXPECT_FALSE(state.bulk);
}

// The job ends with both failed and stop_requested set, and the stop wins: no failure is noted,
// nothing counts as done, and a/two is never started.
TEST(BulkRun, StoppedJobDropsTheWaitingProjects) {
    StateBench bench;
    LauncherState state = bench.load();
    Recorder rec;
    rec.projects = {project("a/one", true), project("a/two", true)};
    const BulkStarters starters = rec.starters();
    ASSERT_TRUE(start_bulk(state, starters, BulkKind::install, {"a/one", "a/two"}));
    end_job(build_of(state, "a/one"), true, true);
    bulk_pump(state, starters);
    EXPECT_FALSE(state.bulk->active());
    EXPECT_EQ(state.bulk->done, 0u);
    EXPECT_TRUE(state.bulk->failures.empty());
    EXPECT_EQ(rec.calls.size(), 1u);
}

// A record that vanished (its custom project was removed) or was taken by
// another job ends the entry; the run never waits for good.
TEST(BulkRun, CurrentEntryWhoseRecordIsGoneOrTakenEnds) {
    for (const bool taken : {false, true}) {
        StateBench bench;
        LauncherState state = bench.load();
        Recorder rec;
        rec.projects = {project("a/one", true), project("a/two", true)};
        const BulkStarters starters = rec.starters();
        ASSERT_TRUE(start_bulk(state, starters, BulkKind::install, {"a/one", "a/two"}));
        if (taken) {
            // A generation 5 above the current one stands for another job in the same slot. That
            // job ends well, but its result says nothing about the entry, which is therefore noted
            // as a failure without reason.
            Recorder::take(build_of(state, "a/one"), state.job_generation + 5, "a/one");
            end_job(build_of(state, "a/one"), false);
        } else {
            // Drops the record itself, so the pump finds no job at all for the current entry.
            state.active_builds.clear();
        }
        bulk_pump(state, starters);
        ASSERT_EQ(state.bulk->failures.size(), 1u) << taken;
        EXPECT_EQ(state.bulk->failures[0], (state::BulkFailure{"a/one", std::nullopt}));
        EXPECT_EQ(rec.calls.back(), "install a/two");
        // The same pump that gave up on a/one has already started a/two, which is now the one
        // being waited for.
        EXPECT_TRUE(state.bulk->current);
    }
}

// No pump is called here. An ok answer that leaves no running job gives nothing to wait for, so
// start_bulk goes through both entries at once and the run is finished when it returns.
TEST(BulkRun, OkAnswerWithoutAJobIsAFailureWithoutReason) {
    StateBench bench;
    LauncherState state = bench.load();
    Recorder rec;
    rec.starts_nothing = true;
    rec.projects = {project("a/one", true), project("a/two", true)};
    ASSERT_TRUE(start_bulk(state, rec.starters(), BulkKind::install, {"a/one", "a/two"}));
    EXPECT_EQ(rec.calls.size(), 2u);
    ASSERT_EQ(state.bulk->failures.size(), 2u);
    EXPECT_FALSE(state.bulk->failures[0].reason);
    EXPECT_FALSE(state.bulk->active());
}

TEST(BulkStart, RefusalsAndMerging) {
    StateBench bench;
    LauncherState state = bench.load();
    Recorder rec;
    // The first two are one project in two spellings, each listed because the recorder looks names
    // up exactly.
    rec.projects = {project("Owner/One", true), project("owner/one", true), project("a/two", true),
                    project("a/three", true)};
    const BulkStarters starters = rec.starters();

    EXPECT_EQ(start_bulk(state, starters, BulkKind::install, {}).error(), "No project was chosen.");
    EXPECT_EQ(start_bulk(state, starters, BulkKind::install, {"a/missing"}).error(),
              "That project is no longer in the list.");
    // Neither refusal may leave an empty run behind.
    EXPECT_FALSE(state.bulk);

    // The same project twice, owner and name in another case, queues once.
    ASSERT_TRUE(start_bulk(state, starters, BulkKind::install, {"Owner/One", "owner/one", "a/two"}));
    // The total counts the current entry too: owner/one is running and a/two is waiting, hence 2
    // in total but 1 in the queue.
    EXPECT_EQ(state.bulk->total, 2u);
    EXPECT_EQ(state.bulk->queue.size(), 1u);

    // An uninstall cannot join a run of installs, even for a project that is not part of it yet.
    EXPECT_EQ(start_bulk(state, starters, BulkKind::uninstall, {"a/three"}).error(),
              "Wait for the current job to finish.");

    // Install and update mix: only projects not current or waiting are added.
    ASSERT_TRUE(start_bulk(state, starters, BulkKind::update, {"owner/one", "a/two", "a/three"}));
    // Of the three, owner/one is current and a/two is waiting, so only a/three is added: the total
    // goes from 2 to 3 and the queue from 1 to 2. The new entry keeps its own kind, update, inside
    // a run that began as an install.
    EXPECT_EQ(state.bulk->total, 3u);
    ASSERT_EQ(state.bulk->queue.size(), 2u);
    EXPECT_EQ(state.bulk->queue[1], (state::BulkEntry{"a/three", false, BulkKind::update}));
    // Positions count from zero and ignore case: a/two is at 0 and a/three at 1.
    EXPECT_EQ(queue_position(*state.bulk, "A/THREE"), 1u);
    EXPECT_FALSE(queue_position(*state.bulk, "Owner/One"));  // current, not waiting

    // stop_bulk on an active run drops the waiting ones and keeps the current.
    stop_bulk(state);
    ASSERT_TRUE(state.bulk);
    EXPECT_TRUE(state.bulk->queue.empty());
    EXPECT_TRUE(state.bulk->current);
}

TEST(BulkQueue, InstallPressWhileAnotherJobRunsIsQueuedOnce) {
    StateBench bench;
    LauncherState state = bench.load();
    Recorder rec;
    rec.projects = {project("a/one"), project("a/other")};
    const BulkStarters starters = rec.starters();
    Recorder::take(state.main_job, ++state.job_generation, "a/other");  // a play, say

    queue_bulk_project(state, starters, "a/one", BulkKind::install);
    // The same project in another case must not queue again, so the total below stays at 1.
    queue_bulk_project(state, starters, "A/One", BulkKind::install);
    EXPECT_TRUE(rec.calls.empty());
    EXPECT_EQ(state.bulk->total, 1u);
    EXPECT_TRUE(state.bulk->queue.front().direct);

    // The untrusted project still starts: a direct entry skips the checks.
    end_job(state.main_job, false);
    bulk_pump(state, starters);
    EXPECT_EQ(rec.calls, std::vector<std::string>{"install a/one"});
}

// The warm-up takes over the main job, which still shows how a/played failed. The result must
// first move to that project's own slot among the active builds, or its log would be lost with the
// start.
TEST(BulkQueue, WarmUpKeepsAnotherProjectsFailedMainJobVisible) {
    StateBench bench;
    LauncherState state = bench.load();
    Recorder rec;
    rec.projects = {project("a/one", true)};
    install_build(state, "a/one");
    // No install record is written for this project, and the warm-up is not refused for it; a
    // record that says false would refuse it, as the row warm_record_without_runtime shows.
    state.files_check = {{"game_zoridivt_master.exe", true}};
    {
        // The block ends the lock before start_bulk runs, because the recorder's starter locks the
        // same job.
        auto held = state.main_job->lock();
        (*held)->repo = "a/played";
        (*held)->failed = true;
        (*held)->stage = "Failed";
        (*held)->log = {"line"};
        (*held)->dropped_lines = 3;
        (*held)->generation = 7;
    }
    ASSERT_TRUE(start_bulk(state, rec.starters(), BulkKind::warm, {"a/one"}));
    EXPECT_EQ(rec.calls, std::vector<std::string>{"action a/one"});
    const jobs::SharedJob copy = build_of(state, "a/played");
    ASSERT_TRUE(copy);
    auto held = copy->lock();
    EXPECT_EQ((*held)->stage, "Failed");
    EXPECT_EQ((*held)->log, std::vector<std::string>{"line"});
    EXPECT_EQ((*held)->dropped_lines, 3u);
    // The copy keeps its old number 7, while the main job has received a new one from the warm-up.
    EXPECT_EQ((*held)->generation, 7u);
    EXPECT_TRUE((*held)->failed);
    EXPECT_FALSE((*held)->running);
}

}  // namespace
}  // namespace kelvoranth::bulk
