// Starting jobs: which slot a job takes, which starts are refused, what the
// record starts with and the settings copy the job thread gets.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "launcher/jobs/job_clock.h"
#include "launcher/jobs/job_view.h"
#include "platform/clock.h"
#include "records/rust_install.h"
#include "state/state_bench.h"

namespace kelvoranth::state {
namespace {

using actions::start_job;
using jobs::KindId;
using testing_support::kind_of;
using testing_support::project_of;
using testing_support::StateBench;
using testing_support::write_file;

// Two starts in a row, the second made while the first job still runs.
struct SlotCase {
    // Becomes part of the gtest name, so it must be unique in its table and hold only letters,
    // digits or underscores.
    const char* name;
    KindId first_kind;
    const char* first_repo;
    KindId second_kind;
    const char* second_repo;
    bool second_starts;
};

class SlotChoice : public ::testing::TestWithParam<SlotCase> {};

TEST_P(SlotChoice, SecondStartWhileTheFirstRuns) {
    const SlotCase& c = GetParam();
    StateBench bench;
    LauncherState state = bench.load();
    ASSERT_TRUE(start_job(state, bench.changed(), project_of(c.first_repo), kind_of(c.first_kind)));
    // A start refused because a slot is taken still returns a true result, so the refusal has to
    // be read from the records below.
    ASSERT_TRUE(start_job(state, bench.changed(), project_of(c.second_repo), kind_of(c.second_kind)));

    // A start refused for a busy main job uses no generation; every other start does.
    const bool main_busy = c.first_kind != KindId::Install;
    // An install runs in a slot of its own project and leaves the main job free. In the
    // PlayWhileAnInstallRuns row the second start therefore reaches generation 2 even though it
    // does not start.
    EXPECT_EQ(state.job_generation, main_busy ? 1u : 2u);
    const jobs::SharedJob second = project_job(state, c.second_repo);
    // A job found under the second repository may still be the first one, as in OwnBuildRunning,
    // where "A/One" finds the build of "a/one". Only generation 2 proves that the second start
    // made the record.
    const bool started = second != nullptr && (*second->lock())->generation == 2;
    EXPECT_EQ(started, c.second_starts);
    const auto status = job_status(state);
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->busy);
    bench.finish(state);
    // After the jobs end a status is still there to read; it only stops being busy.
    EXPECT_FALSE(job_status(state)->busy);
}

// Only two installs of different projects run side by side. A play is refused while an install
// runs, and an install while the main job runs. "A/One" and "a/one" count as one project, so
// letter case gives no second build.
INSTANTIATE_TEST_SUITE_P(
    Refusals, SlotChoice,
    ::testing::Values(SlotCase{"PlayWhileAnInstallRuns", KindId::Install, "a/one", KindId::Play, "b/two", false},
                      SlotCase{"TwoProjectsBuildAtOnce", KindId::Install, "a/one", KindId::Install, "b/two", true},
                      SlotCase{"OwnBuildRunning", KindId::Install, "a/one", KindId::Install, "A/One", false},
                      SlotCase{"InstallWhileMainRuns", KindId::Play, "a/one", KindId::Install, "b/two", false},
                      SlotCase{"MainWhileMainRuns", KindId::WarmUp, "a/one", KindId::Uninstall, "a/one", false}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Leaves the traces of a failed run in the main record, then checks that the next start clears
// them and sets the fields that depend on the kind of job.
TEST(JobStart, ResetsTheMainRecordAndFillsItForTheKind) {
    StateBench bench;
    LauncherState state = bench.load();
    // The lock lasts only for this if block, so it is free again when start_job needs the same
    // record.
    if (auto held = state.main_job->lock()) {
        (*held)->failed = true;
        (*held)->stage = "Failed";
        (*held)->found_game_dir = "/games";
        (*held)->dropped_lines = 1000;
    }
    ASSERT_TRUE(start_job(state, bench.changed(), project_of("o/devrun"), kind_of(KindId::DevRun)));
    {
        // The braces end the lock before bench.finish, since the job's thread shares this record.
        auto held = state.main_job->lock();
        ASSERT_TRUE(held);
        const jobs::Job& job = **held;
        EXPECT_EQ(job.stage, "Starting");
        EXPECT_FALSE(job.failed);
        EXPECT_FALSE(job.found_game_dir);
        EXPECT_EQ(job.dropped_lines, 0u);
        EXPECT_EQ(job.repo, "o/devrun");
        EXPECT_EQ(job.generation, 1u);
        EXPECT_TRUE(job.running);
        EXPECT_TRUE(job.console_run);
        EXPECT_FALSE(job.play_stats);
    }
    bench.finish(state);
    ASSERT_TRUE(start_job(state, bench.changed(), project_of("o/play"), kind_of(KindId::Play)));
    // The reverse of the DevRun above: a play gets play_stats and no console_run, so neither value
    // is left over from the run before.
    EXPECT_TRUE((*state.main_job->lock())->play_stats);
    EXPECT_FALSE((*state.main_job->lock())->console_run);
    bench.finish(state);
}

// A finished build stays in active_builds and keeps answering for its project. Starting another
// kind of job for that project must remove it, or project_job would go on finding the old build
// instead of the main job.
TEST(JobStart, OtherKindDropsTheProjectsFinishedBuild) {
    StateBench bench;
    LauncherState state = bench.load();
    ASSERT_TRUE(start_job(state, bench.changed(), project_of("o/n"), kind_of(KindId::Install)));
    bench.finish(state);
    // The key is the repository in folder form: "o/n" becomes "o_n". "O/N" reaches the same entry,
    // so the uninstall below removes it despite the capitals.
    ASSERT_TRUE(state.active_builds.contains("o_n"));
    ASSERT_TRUE(start_job(state, bench.changed(), project_of("O/N"), kind_of(KindId::Uninstall)));
    EXPECT_FALSE(state.active_builds.contains("o_n"));
    EXPECT_EQ(project_job(state, "O/N"), state.main_job);
    EXPECT_EQ(project_job(state, "o/n"), nullptr);  // the main job matches its repository exactly
    bench.finish(state);
}

// A wall clock the test sets; steady time and sleeps as the system has them.
class SetClock final : public platform::Clock {
public:
    std::chrono::system_clock::time_point system_now() const override { return now; }
    // Steady time stays real, so waits and timeouts still run while the wall clock stands still.
    std::chrono::steady_clock::time_point steady_now() const override { return std::chrono::steady_clock::now(); }
    void sleep_for(std::chrono::nanoseconds duration) const override { std::this_thread::sleep_for(duration); }
    // No lock guards this, so move it only after bench.finish, when no job thread may be reading
    // the clock.
    std::chrono::system_clock::time_point now{std::chrono::seconds(1'800'000'000)};
};

// Whole milliseconds since the epoch, the unit in which the job's view gives started_ms.
std::uint64_t ms_of(std::chrono::system_clock::time_point at) {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count());
}

// The running time every face shows counts from the job's own start: the
// clock as the start read it, carried in the job's view, whatever ran before.
TEST(JobStart, EachJobCarriesItsOwnStartInItsView) {
    SetClock clock;
    // Declared after the clock it points to and before the bench, so the override is in place for
    // the load and goes away before the clock does.
    const platform::ClockOverride over(clock);
    StateBench bench;
    LauncherState state = bench.load();
    // The main record exists from the load on, so a missing start time is what tells that nothing
    // has run.
    EXPECT_FALSE(jobs::activity_state(**state.main_job->lock()).started_ms) << "no job has started yet";

    ASSERT_TRUE(start_job(state, bench.changed(), project_of("o/build"), kind_of(KindId::Install)));
    const jobs::SharedJob build = project_job(state, "o/build");
    ASSERT_TRUE(build);
    const auto built_at = jobs::activity_state(**build->lock()).started_ms;
    EXPECT_EQ(built_at, ms_of(clock.now));
    EXPECT_EQ(jobs::running_time_text(*built_at, ms_of(clock.now)), "0:00");
    // 65 seconds show as one minute and five seconds, with the seconds padded to two digits.
    EXPECT_EQ(jobs::running_time_text(*built_at, ms_of(clock.now + std::chrono::seconds(65))), "1:05");
    bench.finish(state);

    // Had the play taken over the build's start, its running time would show 25 minutes here and
    // not 0:00.
    clock.now += std::chrono::minutes(25);
    ASSERT_TRUE(start_job(state, bench.changed(), project_of("o/play"), kind_of(KindId::Play)));
    const auto played_at = jobs::activity_state(**state.main_job->lock()).started_ms;
    EXPECT_EQ(played_at, ms_of(clock.now)) << "a later job counts from its own start";
    // Half a second is cut off, not rounded up.
    EXPECT_EQ(jobs::running_time_text(*played_at, ms_of(clock.now + std::chrono::milliseconds(500))), "0:00");
    // A start the page's clock reads as later than now shows no negative time.
    EXPECT_EQ(jobs::running_time_text(*played_at + 900, *played_at), "0:00");
    bench.finish(state);

    clock.now += std::chrono::hours(2);
    // Claiming the main job stamps the start time just as start_job does. value_or(false) makes an
    // error and a refusal both fail the assertion.
    ASSERT_TRUE(claim_main_job(state, "Installing tools").value_or(false));
    EXPECT_EQ(jobs::activity_state(**state.main_job->lock()).started_ms, ms_of(clock.now));
    // This job was claimed without start_job, so the test clears `running` itself where the others
    // call bench.finish.
    if (auto held = state.main_job->lock()) (*held)->running = false;
}

std::vector<std::string> numbered(int from, int to) {
    std::vector<std::string> lines;
    for (int i = from; i < to; ++i) lines.push_back("line " + std::to_string(i));
    return lines;
}

// The record holds 1000 lines, so the first 200 are dropped. The file on disk has other text,
// which shows that the log in memory wins when the main job last ran the same project.
TEST(PreviousOutput, SameProjectKeepsTheLast800LinesOfItsLog) {
    StateBench bench;
    LauncherState state = bench.load();
    write_file(state.workspace->project_data_dir("o/n") / "last-run.txt", "from the file\n");
    if (auto held = state.main_job->lock()) {
        (*held)->repo = "o/n";
        (*held)->log = jobs::JobLog(numbered(0, 1000));
    }
    ASSERT_TRUE(start_job(state, bench.changed(), project_of("o/n"), kind_of(KindId::Play)));
    EXPECT_EQ((*state.main_job->lock())->previous_output, numbered(200, 1000));
    bench.finish(state);
}

// The main record belongs to "o/n", so its "old" line must not turn up under "o/other"; that
// project's file is read instead. Both line endings are accepted, the blank line is kept as an
// empty entry, and the final newline adds none.
TEST(PreviousOutput, AnotherProjectReadsItsOwnLastRun) {
    StateBench bench;
    LauncherState state = bench.load();
    write_file(state.workspace->project_data_dir("o/other") / "last-run.txt", "first\r\nsecond\n\nfourth\n");
    if (auto held = state.main_job->lock()) {
        (*held)->repo = "o/n";
        (*held)->log = {"old"};
    }
    ASSERT_TRUE(start_job(state, bench.changed(), project_of("o/other"), kind_of(KindId::Play)));
    EXPECT_EQ((*state.main_job->lock())->previous_output, (std::vector<std::string>{"first", "second", "", "fourth"}));
    bench.finish(state);
}

// `reads_file` tells whether the earlier run's text must reach the new job's record.
struct SkipCase {
    const char* name;
    KindId kind;
    bool installed;
    bool save_protection;
    bool reads_file;
};

class PreviousOutputSkip : public ::testing::TestWithParam<SkipCase> {};

TEST_P(PreviousOutputSkip, LastRunIsReadUnlessSkipped) {
    const SkipCase& c = GetParam();
    StateBench bench;
    settings::Saved saved = StateBench::default_saved();
    saved.save_protection = c.save_protection;
    LauncherState state = bench.load(saved);
    // One line without a newline, so previous_output has size 1 when the file is read and 0 when
    // it is skipped.
    write_file(state.workspace->project_data_dir("o/n") / "last-run.txt", "earlier run");
    // An install counts as an update only when the project's folder holds an install record, so
    // the folder is made first and the record written into it.
    if (c.installed) {
        std::filesystem::create_directories(state.workspace->target_dir("o/n"));
        ASSERT_TRUE(records::write_rust_install(state.workspace->target_dir("o/n"), {}));
    }
    ASSERT_TRUE(start_job(state, bench.changed(), project_of("o/n"), kind_of(c.kind)));
    // Finds the job in either slot: an install in its project's own, a play or a restore in the
    // main one.
    const jobs::SharedJob job = project_job(state, "o/n");
    ASSERT_NE(job, nullptr);
    EXPECT_EQ((*job->lock())->previous_output.size(), c.reads_file ? 1u : 0u);
    bench.finish(state);
}

// Save protection matters only to an update and a restore, which skip the file without it. A first
// install and a play read the file even when protection is off.
INSTANTIATE_TEST_SUITE_P(Skips, PreviousOutputSkip,
                         ::testing::Values(SkipCase{"UpdateUnprotected", KindId::Install, true, false, false},
                                           SkipCase{"UpdateProtected", KindId::Install, true, true, true},
                                           SkipCase{"FreshInstall", KindId::Install, false, false, true},
                                           SkipCase{"RestoreUnprotected", KindId::Restore, false, false, false},
                                           SkipCase{"RestoreProtected", KindId::Restore, false, true, true},
                                           SkipCase{"PlayUnprotected", KindId::Play, true, false, true}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(PreviousOutput, RepositoryTextThatIsNoFolderNameReadsNoFile) {
    StateBench bench;
    LauncherState state = bench.load();
    // The slug of ".." is "..": its data folder would be the workspace itself.
    write_file(state.workspace->data_dir() / "last-run.txt", "outside the project");
    ASSERT_TRUE(start_job(state, bench.changed(), project_of(".."), kind_of(KindId::Play)));
    // The job itself still starts; only the earlier output is left out.
    EXPECT_TRUE((*state.main_job->lock())->previous_output.empty());
    bench.finish(state);
}

// Two installs start, but only "o/built" has an install record, so one job sees the update flag
// and the count ends at 1.
TEST(JobStart, UpdateFlagFollowsTheInstallRecord) {
    StateBench bench;
    // Atomic because the two installs run at the same time, each calling the function below from
    // its own job.
    std::atomic<int> updates{0};
    LauncherState state = bench.load(StateBench::default_saved(), [&](jobs::JobContext& context) {
        if (context.update) ++updates;
    });
    std::filesystem::create_directories(state.workspace->target_dir("o/built"));
    ASSERT_TRUE(records::write_rust_install(state.workspace->target_dir("o/built"), {}));
    ASSERT_TRUE(start_job(state, bench.changed(), project_of("o/built"), kind_of(KindId::Install)));
    ASSERT_TRUE(start_job(state, bench.changed(), project_of("o/fresh"), kind_of(KindId::Install)));
    bench.finish(state);
    // Read after bench.finish, when both jobs have ended and the count can no longer change.
    EXPECT_EQ(updates.load(), 1);
}

records::LaunchPreset preset(std::string name, std::optional<std::string> switches, std::vector<std::string> projects,
                             std::optional<std::string> script) {
    records::LaunchPreset p;
    p.name = std::move(name);
    p.switches = std::move(switches);
    p.projects = std::move(projects);
    p.repo_script = std::move(script);
    return p;
}

// `selected` and `entry_switches` are what the project's entry holds; `preset` is the only preset
// saved.
struct PresetCase {
    const char* name;
    std::optional<std::string> selected;
    std::optional<std::string> entry_switches;
    records::LaunchPreset preset;
    bool in_effect;
    std::optional<std::string> label;
};

class Presets : public ::testing::TestWithParam<PresetCase> {};

// The entry is saved under "owner/name" and asked for as "Owner/Name", so each row also checks
// that letter case does not matter.
TEST_P(Presets, InEffectAndLabel) {
    const PresetCase& c = GetParam();
    settings::Saved saved;
    records::ProjectLaunch entry;
    entry.selected_preset = c.selected;
    entry.switches = c.entry_switches;
    saved.project_launch["owner/name"] = entry;
    saved.launch_presets = {c.preset};
    EXPECT_EQ(preset_in_effect(saved, "Owner/Name"), c.in_effect);
    EXPECT_EQ(preset_label(saved, "Owner/Name"), c.label);
}

// To be in effect a preset needs all four: the selected name, equal switches, the project in its
// list and a script. The label asks for less: a preset with the selected name and a script gives
// its name even when the switches differ. A selected name without such a preset reads "custom",
// and no selection gives no label.
INSTANTIATE_TEST_SUITE_P(
    Table, Presets,
    ::testing::Values(
        PresetCase{"Matches", "Fast", "A=1", preset("Fast", "A=1", {"owner/name"}, "play"), true, "Fast"},
        PresetCase{"SwitchesDiffer", "Fast", "A=0", preset("Fast", "A=1", {"owner/name"}, "play"), false, "Fast"},
        PresetCase{"ProjectNotListed", "Fast", "A=1", preset("Fast", "A=1", {"other/one"}, "play"), false, "Fast"},
        PresetCase{"NoScript", "Fast", "A=1", preset("Fast", "A=1", {"owner/name"}, std::nullopt), false, "custom"},
        PresetCase{"OtherName", "Mine", "A=1", preset("Fast", "A=1", {"owner/name"}, "play"), false, "custom"},
        PresetCase{"NoEntrySwitches", "Fast", std::nullopt, preset("Fast", "A=1", {"owner/name"}, "play"), false, "Fast"},
        PresetCase{"NothingSelected", std::nullopt, "A=1", preset("Fast", "A=1", {"owner/name"}, "play"), false,
                   std::nullopt}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Compares a project without an entry, which gets the global settings, with one whose entry
// replaces them.
TEST(JobSettingsCopy, ArgumentsGraphicsAndDeveloperSwitches) {
    StateBench bench;
    settings::Saved saved = StateBench::default_saved();
    saved.launch_args = "--global \"two words\"";
    saved.extra_env = "GLOBAL=1";
    saved.verbose_builds = true;
    saved.keep_log_history = true;
    saved.agent_access = true;  // counts as Developer mode
    saved.render_scale = 0.75F;
    records::ProjectLaunch own;
    own.args = "--own";
    own.switches = "OWN=1";
    own.confirmed_repo_script = "play-brackwing";
    own.graphics = records::GraphicsSettings{.series_s = true, .render_scale = 0.25F, .fullscreen = true};
    saved.project_launch["o/own"] = own;
    LauncherState state = bench.load(saved);

    const jobs::JobSettings global = job_settings_for(state, project_of("o/plain"));
    // The quotes hold "two words" together as one argument and are removed.
    EXPECT_EQ(global.args, (std::vector<std::string>{"--global", "two words"}));
    EXPECT_TRUE(global.project_args.empty());
    EXPECT_EQ(global.env_text, "GLOBAL=1");
    EXPECT_FLOAT_EQ(global.render_scale, 0.75F);
    EXPECT_TRUE(global.verbose_builds);
    EXPECT_TRUE(global.keep_log_history);
    EXPECT_FALSE(global.diagnostics_builds);
    EXPECT_FALSE(global.gpu_vendor);
    // No probe of the PC has stored a profile in this state, so the copy says so and names no
    // graphics vendor.
    EXPECT_FALSE(global.pc_summary.probed);

    // Saved as "o/own" and asked for as "O/Own": the entry is found whatever the letter case.
    const jobs::JobSettings mine = job_settings_for(state, project_of("O/Own"));
    // The project's own arguments take the place of the global ones and are not added to them.
    EXPECT_EQ(mine.args, (std::vector<std::string>{"--own"}));
    EXPECT_EQ(mine.project_args, (std::vector<std::string>{"--own"}));
    // GLOBAL=1 is gone as well. The part before the newline is empty here, and the project's
    // switches follow on their own line.
    EXPECT_EQ(mine.env_text, "\nOWN=1");
    EXPECT_FLOAT_EQ(mine.render_scale, 0.25F);
    EXPECT_TRUE(mine.series_s);
    EXPECT_TRUE(mine.fullscreen);
    EXPECT_TRUE(mine.brackwing_script);

    // verbose_builds is still true in the settings, but it counts only in Developer mode, so
    // turning off agent access is enough to drop it from the next copy.
    state.settings.agent_access = false;
    EXPECT_FALSE(job_settings_for(state, project_of("o/plain")).verbose_builds);
}

// The function given to the bench copies the list out of the running job, so the test sees what a
// job really receives.
TEST(JobStart, PrivateValuesAreTheFoldersAndTheProgramsFolder) {
    StateBench bench;
    settings::Saved saved = StateBench::default_saved();
    saved.game_dir = "/games/quastel";
    std::vector<std::string> seen;
    std::mutex seen_mutex;
    LauncherState state = bench.load(saved, [&](jobs::JobContext& context) {
        // The job may run on another thread, so the list is written and later read under the same
        // lock.
        const std::lock_guard<std::mutex> hold(seen_mutex);
        seen = context.private_values;
    });
    records::Project project = project_of("o/n");
    // Only the folder of this program belongs in the list: "/opt/mine/game" gives "/opt/mine".
    project.local_exe = "/opt/mine/game";
    ASSERT_TRUE(start_job(state, bench.changed(), project, kind_of(KindId::Play)));
    bench.finish(state);
    const std::lock_guard<std::mutex> hold(seen_mutex);
    // The order is fixed, with the game folder first and the workspace second. Values that are not
    // set stay as empty texts, so the list has five entries here.
    EXPECT_EQ(seen, (std::vector<std::string>{"/games/quastel", bench.workspace().native(), "", "", "/opt/mine"}));
}

}  // namespace
}  // namespace kelvoranth::state
