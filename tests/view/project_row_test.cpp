// One project row from a real state: identity and links by project kind,
// the installed and checking rules, the launch settings, play statistics and
// the files of the installed and kept builds.
#include <gtest/gtest.h>

#include <concepts>
#include <filesystem>
#include <string>
#include <vector>

#include "telemetry/store_records.h"
#include "view/project_row.h"
#include "view/view_test_support.h"

namespace kelvoranth::view {
namespace {

namespace fs = std::filesystem;
using namespace testing_support;

// Rows and snapshots compare member by member, the job's part too.
static_assert(std::equality_comparable<ProjectRow>);
static_assert(std::equality_comparable<View>);

// Each test gets its own fixture: a state loaded from the bench, a cache of reported figures, and
// row_of to build rows from both. Tests change the state or write files in its folders, then call
// row_of again, because a row already built is a separate value that does not follow later
// changes.
class ProjectRows : public ::testing::Test {
protected:
    // Must stay declared before state: members are initialised in declaration order, and the
    // initialiser of state calls bench.load().
    StateBench bench;
    state::LauncherState state = bench.load();
    // Shared by all rows of one test, so repeated rows of the same project go through the same
    // cache.
    ReportedNeedsCache reported;

    // Lists the build folders anew on each call, so files written between two calls show up in the
    // second row.
    ProjectRow row_of(const records::Project& project) {
        return build_project_row(state, reported, BuildFolders::list(*state.workspace), project);
    }
    // Runs after the test body even when an ASSERT ended it early, while state is still alive.
    void TearDown() override { bench.finish(state); }
};

// The first five fields up to kind are filled by position in the table, so their order matters.
// From kind on they are expected values, where nullopt means the row must leave that field out.
struct KindCase {
    const char* repo;
    const char* local_exe;    // "" for none
    const char* archive_exe;  // "" for none
    // Goes into the archive program if the case names one, otherwise into the local program. Left
    // empty, no local file is written.
    const char* program_bytes;
    const char* kind;
    std::optional<std::string> owner, web_url, binary;
};

// Owner and link are expected for git projects only: "owner/elf" is local and gets neither. A
// non-empty "#sub/dir" is cut from the link, while a bare trailing "#" stays. A name without a
// slash serves whole as the owner, and an ssh address gives no web link.
TEST_F(ProjectRows, KindOwnerLinkAndProgramKindFollowTheProject) {
    const fs::path local = bench.root() / "local-game";
    // The ELF bytes are written as two literals because a hex escape takes every hex digit that
    // follows; in one literal the "E" would be read as part of the escape.
    const std::vector<KindCase> cases{
        {"owner/demo", "", "", "", "git", "owner", "https://github.com/owner/demo", std::nullopt},
        {"https://host.example/a/b.git#sub/dir", "", "", "", "git", std::nullopt, "https://host.example/a/b.git",
         std::nullopt},
        {"https://host.example/a/b.git#", "", "", "", "git", std::nullopt, "https://host.example/a/b.git#", std::nullopt},
        {"ssh://host.example/a/b.git", "", "", "", "git", std::nullopt, std::nullopt, std::nullopt},
        {"noslash", "", "", "", "git", "noslash", "https://github.com/noslash", std::nullopt},
        {"owner/elf", "game", "",
         "\x7f"
         "ELF",
         "local", std::nullopt, std::nullopt, "native"},
        {"owner/script", "game", "", "#!/bin/sh", "local", std::nullopt, std::nullopt, "script"},
        {"owner/both", "game", "bin/game.exe", "MZ", "zip", std::nullopt, std::nullopt, "windows"},
        {"owner/missing", "absent", "", "", "local", std::nullopt, std::nullopt, "unknown"},
    };
    for (const KindCase& c : cases) {
        // A new project per case, so no program path carries over from the case before.
        records::Project project = project_of(c.repo);
        if (*c.local_exe != '\0') {
            project.local_exe = (local / c.repo / c.local_exe).string();
            // "owner/missing" has no bytes, so its path points at a file that does not exist and
            // the binary must read "unknown". Cases with an archive program are left to the block
            // below.
            if (*c.program_bytes != '\0' && *c.archive_exe == '\0') write_file(*project.local_exe, c.program_bytes);
        }
        // A case with an archive program must also name a local one, since this block dereferences
        // local_exe. With "owner/both" the archive file starts with "MZ" and the local one with
        // "#!", so picking the wrong program would give "script" instead of "windows".
        if (*c.archive_exe != '\0') {
            project.archive_exe = records::TextPath::from_text(c.archive_exe).value();
            write_file(state.workspace->repo_dir(c.repo) / c.archive_exe, c.program_bytes);
            write_file(*project.local_exe, "#!/bin/sh");  // the archive program wins
        }
        const ProjectRow row = row_of(project);
        EXPECT_EQ(row.kind, c.kind) << c.repo;
        EXPECT_EQ(row.owner, c.owner) << c.repo;
        EXPECT_EQ(row.web_url, c.web_url) << c.repo;
        EXPECT_EQ(row.binary, c.binary) << c.repo;
    }
}

TEST_F(ProjectRows, AProjectNeitherInstalledNorSelectedShowsNothingOfThisPc) {
    const ProjectRow row = row_of(project_of("owner/fresh"));
    EXPECT_FALSE(row.installed);
    EXPECT_FALSE(row.checking);
    EXPECT_TRUE(row.sessions.empty());
    // Tests presence, not content: an optional holding an empty string would fail here, and
    // previous_build can hold one when no commit file exists.
    for (const auto* absent : {&row.playtime, &row.built, &row.update, &row.previous_build}) EXPECT_FALSE(*absent);
    EXPECT_FALSE(row.personal_fps);
    EXPECT_FALSE(row.build_job);
    EXPECT_FALSE(row.release);
    EXPECT_FALSE(row.own_launcher);
    EXPECT_FALSE(row.activity);
    EXPECT_FALSE(row.commit_short);
    EXPECT_EQ(row.reported, ReportedNeeds{});
    // Without an install record a build counts as the runtime's own, runnable program.
    EXPECT_TRUE(row.runnable);
    EXPECT_FALSE(row.standalone);
}

// The limit must reach the reported figure plus 4: for 20 GB that is 24, so 23.9 is short and
// exactly 24.0 is not. Without a profile or a limit the answer stays nullopt, which differs from
// false.
TEST_F(ProjectRows, CommitShortComparesTheReportedFigureWithTheProbedLimit) {
    records::Project project = project_of("owner/heavy");
    project.summary = "20 GB commit charge";
    EXPECT_EQ(row_of(project).commit_short, std::nullopt) << "nothing probed yet";

    **state.pc->lock() = records::PcProfile{};
    EXPECT_EQ(row_of(project).commit_short, std::nullopt) << "no commit limit in the profile";
    (*state.pc->lock())->value().commit_limit_gb = 23.9;
    // Compared with true by value, because an optional holding false would itself convert to true.
    EXPECT_EQ(row_of(project).commit_short, true);
    (*state.pc->lock())->value().commit_limit_gb = 24.0;
    EXPECT_EQ(row_of(project).commit_short, false);
}

// Goes through three states of the check for one unchanged project: no entry, running, and
// finished. While a check runs the row still shows the project as installed; only a finished
// result may change that.
TEST_F(ProjectRows, InstalledAndCheckingFollowTheUpdateCheck) {
    const records::Project project = installed_archive_project(state, "owner/game");
    // No check can start in this build: the cached answer stands alone.
    ProjectRow row = row_of(project);
    EXPECT_TRUE(row.installed);
    EXPECT_FALSE(row.checking);
    // Building the row must not leave an entry behind, or the project could look as if a check
    // were under way.
    EXPECT_TRUE(state.update_checks->lock().value()->empty()) << "no entry for a check that never runs";

    (*state.update_checks->lock())->insert_or_assign(project.repo, jobs::UpdateCheck{true});
    row = row_of(project);
    EXPECT_TRUE(row.installed);
    EXPECT_TRUE(row.checking);

    // A finished check that did not find it installed wins over the cache.
    jobs::UpdateCheck done;
    done.built = "abc";
    done.own_launcher = jobs::UpdateCheck::OwnLauncher{"launcher.exe", true};
    done.activity = jobs::UpdateCheck::Activity{1, false, std::nullopt, true};
    (*state.update_checks->lock())->insert_or_assign(project.repo, done);
    row = row_of(project);
    EXPECT_FALSE(row.installed);
    EXPECT_FALSE(row.checking);
    EXPECT_EQ(row.built, "abc");
    EXPECT_EQ(row.own_launcher, (OwnLauncherState{"launcher.exe", true}));
    ASSERT_TRUE(row.activity);
    // The number of days grows with the clock, so only the fixed ends of the texts are compared.
    EXPECT_TRUE(row.activity->updated_when.ends_with(" days ago"));
    EXPECT_TRUE(row.activity->updated_ago.starts_with("Installed "));
    EXPECT_EQ(row.activity->pending, "New install \u00b7 Not run yet");
    EXPECT_FALSE(row.activity->last_run);
    EXPECT_TRUE(row.activity->warm_up);
}

TEST_F(ProjectRows, ActivityWarmUpAndLastRunText) {
    const records::Project project = project_of("owner/game");
    jobs::UpdateCheck done;
    // The first and third figures are equal, the edge case where the last run falls on the update
    // itself. It must count as run, with no pending text.
    done.activity = jobs::UpdateCheck::Activity{1000, true, 1000, false};
    (*state.update_checks->lock())->insert_or_assign(project.repo, done);
    const ProjectRow row = row_of(project);
    ASSERT_TRUE(row.activity);
    EXPECT_FALSE(row.activity->warm_up) << "ran at the moment it was updated";
    EXPECT_FALSE(row.activity->pending);
    // The expected text comes from the same helper because local time depends on the machine's
    // zone; the length check below pins the format separately.
    EXPECT_EQ(row.activity->last_run, local_minute_text(1000));
    ASSERT_TRUE(row.activity->last_run);
    EXPECT_EQ(row.activity->last_run->size(), 16u);
}

TEST_F(ProjectRows, KeysOfTheSettingsCompareLikeTheRepositoryKey) {
    state.settings.favorites = {"owner/demo", "https://Host/A"};
    state.settings.watched = {"https://host/a"};
    state.settings.branches = {{"OWNER/DEMO", "dev"}};
    ProjectRow row = row_of(project_of("Owner/Demo"));
    EXPECT_TRUE(row.favorite);
    EXPECT_FALSE(row.watched);
    EXPECT_TRUE(row.branch_chosen);
    row = row_of(project_of("https://Host/A"));
    EXPECT_TRUE(row.favorite);
    EXPECT_FALSE(row.watched) << "a link is compared as it is";
}

TEST_F(ProjectRows, LaunchSettingsOfTheProjectOrTheGlobalOnes) {
    state.settings.render_scale = 0.8F;
    state.settings.extra_env = "QUASTEL_BVH_BUILDER=1";
    ProjectRow row = row_of(project_of("owner/demo"));
    EXPECT_FALSE(row.launch.args);
    EXPECT_FALSE(row.launch.switches);
    EXPECT_FALSE(row.launch.script_options);
    EXPECT_FALSE(row.launch.selected_preset);
    EXPECT_EQ(row.launch.notes, "");
    EXPECT_FALSE(row.launch.graphics_override);
    EXPECT_EQ(row.launch.graphics.render_scale.value(), 0.8F);
    EXPECT_TRUE(row.launch.script_state.ray_tracing);

    // Creates the entry and keeps a reference to it, which is used again further down, so the
    // entry must not be erased in between.
    records::ProjectLaunch& own = state.settings.project_launch["owner/demo"];
    own.switches = "QUASTEL_ACTIVATE_RAYS=1";
    own.notes = "mine";
    // Default values still count as an override: what matters is that the project has graphics
    // settings of its own.
    own.graphics = records::GraphicsSettings{};
    row = row_of(project_of("Owner/Demo"));
    EXPECT_EQ(row.launch.switches, "QUASTEL_ACTIVATE_RAYS=1");
    EXPECT_FALSE(row.launch.script_state.ray_tracing) << "the project's switches replace the global ones";
    EXPECT_FALSE(row.launch.script_state.probe_rays) << "one of the two switches";
    EXPECT_TRUE(row.launch.graphics_override);
    EXPECT_EQ(row.launch.notes, "mine");
    // Switches are separated by line breaks. The first two together turn probe_rays on, where the
    // first alone did not.
    own.switches = "QUASTEL_ACTIVATE_RAYS=1\nQUASTEL_RT_RESOLVE=1\nQUASTEL_GPU_ONLY=0\nQUASTEL_KNOWN_WRITES=1";
    row = row_of(project_of("owner/demo"));
    EXPECT_TRUE(row.launch.script_state.probe_rays);
    EXPECT_FALSE(row.launch.script_state.hooks);
}

TEST_F(ProjectRows, PlayStatisticsGiveTimeFrameRateAndSessions) {
    play_stats::Record record;
    // 11,100,000 ms, which the row shows as "3h 5m".
    record.total_ms = 3 * 3600000 + 5 * 60000;
    record.samples = 0;
    record.mean_fps = 50.0;
    record.without_exact_60 = records::FpsAverage{4, 48.5};
    records::SessionRecord session;
    session.at = 7;
    record.sessions = {session};
    (*state.settings.play_stats.lock())->insert_or_assign("owner/demo", record);
    ProjectRow row = row_of(project_of("Owner/Demo"));
    EXPECT_EQ(row.playtime, "3h 5m");
    EXPECT_EQ(row.personal_fps, 48.5);
    ASSERT_EQ(row.sessions.size(), 1u);
    EXPECT_EQ(row.sessions[0].at, 7u);
    state.settings.include_exact_60_fps = true;
    // With exact 60s included, zero samples mean no figure, although mean_fps still holds 50.0.
    EXPECT_FALSE(row_of(project_of("owner/demo")).personal_fps) << "no reading since the last reset";

    // With exact 60s counted the row reads the mean of every session, not
    // the last session's: a reset clears it.
    record.samples = 3;
    record.mean_fps = 55.0;
    record.all_sessions = records::FpsAverage{12, 58.0};
    (*state.settings.play_stats.lock())->insert_or_assign("owner/demo", record);
    EXPECT_EQ(row_of(project_of("owner/demo")).personal_fps, 58.0);
    // The reset clears the frame rate but keeps the play time.
    play_stats::reset_project(state.settings.play_stats, "owner/demo");
    EXPECT_FALSE(row_of(project_of("owner/demo")).personal_fps);
    EXPECT_EQ(row_of(project_of("owner/demo")).playtime, "3h 5m");
}

TEST_F(ProjectRows, BuildFilesGiveReleasePreviousBuildAndTheRunningBuild) {
    const std::string repo = "owner/demo";
    const fs::path previous = state.workspace->previous_dir(repo);
    // The record holds the program's full former path; the kept program is
    // the kept folder's entry of that file name.
    const fs::path former = state.workspace->target_dir(repo) / "release" / "quastel";
    // The line break at the end must be trimmed from the path, as must the spaces around the
    // commit below.
    write_file(previous / "exe-path.txt", former.string() + "\n");
    EXPECT_FALSE(row_of(project_of(repo)).previous_build) << "the program is missing";
    write_file(previous / "quastel", "x");
    EXPECT_EQ(row_of(project_of(repo)).previous_build, "") << "no commit file";
    write_file(previous / "built-from.txt", "  abc123\n");
    EXPECT_EQ(row_of(project_of(repo)).previous_build, "abc123");
    // A former path outside the project's own folders is no kept build,
    // even with a file of its name in the kept folder.
    write_file(previous / "passwd", "x");
    write_file(previous / "exe-path.txt", "/etc/passwd");
    EXPECT_FALSE(row_of(project_of(repo)).previous_build) << "a system file";
    // The kept folder still holds a "quastel" file from above, so only the check of the former
    // path can reject this one.
    write_file(previous / "exe-path.txt", (state.workspace->target_dir("owner/other") / "quastel").string());
    EXPECT_FALSE(row_of(project_of(repo)).previous_build) << "another project's program";

    write_file(state.workspace->target_dir(repo) / "release.json", R"({"tag":"v2","asset":"g.zip","kind":"zip"})");
    ASSERT_TRUE(row_of(project_of(repo)).release);
    EXPECT_EQ(row_of(project_of(repo)).release->tag, "v2");

    // The job is keyed by the folder form of the name, with "_" in place of "/".
    state.active_builds["owner_demo"] = jobs::make_job();
    {
        // The inner block releases the lock before row_of reads the job.
        auto job = *state.active_builds["owner_demo"]->lock();
        job->running = true;
        job->stage = "Building";
    }
    const ProjectRow row = row_of(project_of(repo));
    ASSERT_TRUE(row.build_job);
    EXPECT_EQ(row.build_job->stage_kind, "building");
    (*state.active_builds["owner_demo"]->lock())->running = false;
}

// A record with quastel true is runnable without naming a program. With false the build is
// standalone and needs an executable in the record; naming it is enough, as "bin/tool" is never
// created here.
TEST_F(ProjectRows, InstallRecordDecidesStandaloneAndRunnable) {
    const std::string repo = "owner/demo";
    write_file(state.workspace->target_dir(repo) / "torvelin-rust.json", R"({"quastel":true})");
    ProjectRow row = row_of(project_of(repo));
    EXPECT_FALSE(row.standalone);
    EXPECT_TRUE(row.runnable);
    write_file(state.workspace->target_dir(repo) / "torvelin-rust.json", R"({"quastel":false})");
    row = row_of(project_of(repo));
    EXPECT_TRUE(row.standalone);
    EXPECT_FALSE(row.runnable) << "names no program";
    write_file(state.workspace->target_dir(repo) / "torvelin-rust.json", R"({"executable":"bin/tool","quastel":false})");
    EXPECT_TRUE(row_of(project_of(repo)).runnable);
}

}  // namespace
}  // namespace kelvoranth::view
