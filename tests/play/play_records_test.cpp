// The files around a play run: "last-run.txt" after a failed run, the
// pipeline cache folder a command needs, and where the runtime's settings and
// the game's menu choices are found.
#include "play/play_records.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "launcher/workspace/workspace.h"
#include "platform/env.h"
#include "support/file_text.h"
#include "support/row_name.h"
#include "support/temp_dir.h"

namespace kelvoranth::play {
namespace {

std::vector<std::string> numbered(std::size_t count) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < count; ++i) lines.push_back(fmt::format("line {}", i));
    return lines;
}

// The text after the last newline is kept as a final element, so the result has one more element
// than the text has newlines: "a\nb" gives two, and a text ending in a newline would give an empty
// last one.
std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The condition stores the newline's position before testing it, and the step moves start past
    // that newline, so the push after the loop takes exactly what remains.
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    return lines;
}

TEST(LastRunText, KeptLinesNotAmongTheNewestComeFirstThenTheNewest400) {
    const std::vector<std::string> log = numbered(1000);
    const std::vector<std::string> kept = {"kept early", "line 950", "kept late"};
    const std::string text = last_run_text(log, &kept);
    EXPECT_FALSE(text.ends_with('\n'));
    const std::vector<std::string> lines = split_lines(text);
    ASSERT_EQ(lines.size(), 402U);
    EXPECT_EQ(lines[0], "kept early");
    EXPECT_EQ(lines[1], "kept late");
    EXPECT_EQ(lines[2], "line 600");
    EXPECT_EQ(lines.back(), "line 999");
}

TEST(LastRunText, WithoutTelemetryOnlyTheLogsNewestLines) {
    EXPECT_EQ(last_run_text({"a", "b"}, nullptr), "a\nb");
    // A kept line that is also in the log's newest lines is not written twice.
    const std::vector<std::string> kept = {"b"};
    EXPECT_EQ(last_run_text({"a", "b"}, &kept), "a\nb");
}

// Googletest builds a new fixture for each test, so neither the job's log nor the data folder
// carries over from one test to the next.
class KeepLastRun : public ::testing::Test {
protected:
    testing::TempDir temp;
    workspace::Workspace workspace;
    records::Project project;
    jobs::SharedJob job = jobs::make_job();
    void SetUp() override {
        workspace.set_data_dir_override(temp.path().string());
        project.repo = "https://example.test/owner/game";
    }
    [[nodiscard]] fs::path last_run() const { return workspace.project_data_dir(project.repo) / "last-run.txt"; }
};

TEST_F(KeepLastRun, WritesTheSessionsKeptLinesAndTheLog) {
    {
        // The guard lives only to the end of this block, so the job is unlocked again before it is
        // handed to keep_last_run.
        auto held = *job->lock();
        held->log = {"== Playing", "boom"};
        // The scan has to exist before its kept lines can be reached through the arrow on the next
        // line.
        held->run_telemetry = telemetry::TelemetryScan{};
        held->run_telemetry->kept_lines = {"runtime: device lost"};
    }
    keep_last_run(job, workspace, project, false);
    EXPECT_EQ(kv_test::read_text(last_run()), "runtime: device lost\n== Playing\nboom");
    // A record that was written adds nothing to the job's log; only the failure in the next test
    // appends a line.
    EXPECT_EQ((*job->lock())->log.size(), 2U);
}

TEST_F(KeepLastRun, AFolderThatCannotBeMadeCostsTheRecordWithALogLine) {
    // A file where the project's data folder belongs.
    kv_test::write_text(workspace.project_data_dir(project.repo), "in the way");
    (*job->lock())->log = {"boom"};
    keep_last_run(job, workspace, project, false);
    // The log is copied out under a temporary lock that ends with this statement, so the checks
    // below read the copy.
    const std::vector<std::string> log = (*job->lock())->log.copy_from();
    ASSERT_EQ(log.size(), 2U);
    EXPECT_TRUE(log[1].starts_with("Could not keep the last output: ")) << log[1];
}

TEST(PipelineCacheFolder, MadeWhereTheCommandsOwnCacheVariablePoints) {
    const testing::TempDir temp;
    platform::Command relative;
    relative.working_dir = temp.path() / "game";
    // A relative value is resolved against the command's working folder, not the test's own. None
    // of the folders below temp exists yet, so the whole chain has to be made.
    relative.set_env("QUASTEL_CACHE_DIR", "cache/shaders");
    ASSERT_TRUE(ensure_pipeline_cache_folder(relative));
    EXPECT_TRUE(fs::is_directory(temp.path() / "game" / "cache" / "shaders" / "pipelines"));

    platform::Command absolute;
    absolute.working_dir = temp.path() / "elsewhere";
    absolute.set_env("QUASTEL_CACHE_DIR", (temp.path() / "abs").string());
    ASSERT_TRUE(ensure_pipeline_cache_folder(absolute));
    EXPECT_TRUE(fs::is_directory(temp.path() / "abs" / "pipelines"));
    // With an absolute value the working folder plays no part, so it is not even created.
    EXPECT_FALSE(fs::exists(temp.path() / "elsewhere"));
}

TEST(PipelineCacheFolder, WithoutAWorkingFolderTheCurrentFolderIsTheBase) {
    // Tests run in a scratch folder of their own.
    const fs::path name = fmt::format("kv-cache-{}", ::getpid());
    platform::Command command;
    command.set_env("QUASTEL_CACHE_DIR", name.string());
    ASSERT_TRUE(ensure_pipeline_cache_folder(command));
    EXPECT_TRUE(fs::is_directory(fs::current_path() / name / "pipelines"));
    // This folder lies in the current folder, outside any TempDir, so the test removes it itself.
    fs::remove_all(name);
}

TEST(PipelineCacheFolder, NothingToDoUnlessTheCommandSetsAValue) {
    const testing::TempDir temp;
    platform::Command unset;
    unset.working_dir = temp.path();
    platform::Command removed = unset;
    removed.remove_env("QUASTEL_CACHE_DIR");
    platform::Command empty = unset;
    empty.set_env("QUASTEL_CACHE_DIR", "");
    // The launcher's own variable is not the command's.
    const platform::EnvOverride env(platform::EnvValues{{"QUASTEL_CACHE_DIR", "from-launcher"}});
    // Never set, explicitly removed and set to empty all count as success with no folder made. A
    // fallback to the launcher's value would leave "from-launcher" under the shared working
    // folder, which the emptiness check below would catch.
    for (const platform::Command* command : {&unset, &removed, &empty})
        EXPECT_TRUE(ensure_pipeline_cache_folder(*command));
    EXPECT_TRUE(fs::is_empty(temp.path()));
}

TEST(PipelineCacheFolder, AFailureNamesTheFolder) {
    const testing::TempDir temp;
    // A regular file holds the name of the parent folder, so "pipelines" cannot be created beneath
    // it.
    kv_test::write_text(temp.path() / "cache", "a file");
    platform::Command command;
    command.working_dir = temp.path();
    command.set_env("QUASTEL_CACHE_DIR", "cache");
    const auto made = ensure_pipeline_cache_folder(command);
    ASSERT_FALSE(made);
    const std::string folder = (temp.path() / "cache" / "pipelines").string();
    // Only the start of the message is compared, because the reason after the colon comes from the
    // system.
    EXPECT_TRUE(made.error().starts_with(fmt::format("Could not create the pipeline cache folder {}: ", folder)))
        << made.error();
}

// For the two variables, nullopt means unset, which differs from an empty string; for expected, it
// means that no path is found.
struct SettingsPathRow {
    std::string name;
    std::optional<std::string> quastel_home;
    std::optional<std::string> local_app_data;
    std::optional<std::string> expected;
};

class RuntimeSettingsPath : public ::testing::TestWithParam<SettingsPathRow> {};

TEST_P(RuntimeSettingsPath, OwnHomeFirstThenTheLocalDataFolder) {
    const platform::EnvOverride env(
        {{"QUASTEL_HOME", GetParam().quastel_home}, {"LOCALAPPDATA", GetParam().local_app_data}});
    const std::optional<fs::path> path = runtime_settings_path();
    // Stops the test on a mismatch, so expected is known to hold a value when it is dereferenced
    // below.
    ASSERT_EQ(path.has_value(), GetParam().expected.has_value());
    if (path) {
        EXPECT_EQ(path->string(), *GetParam().expected);
    }
}

// The home variable's folder holds the settings file directly, while the local data folder gets a
// "quastel" folder in between. An empty home counts as unset.
INSTANTIATE_TEST_SUITE_P(
    Rows, RuntimeSettingsPath,
    ::testing::Values(
        // Used even though no settings file is there.
        SettingsPathRow{"own_home", "/nowhere/qhome", "/local", "/nowhere/qhome/quastel-settings.txt"},
        SettingsPathRow{"empty_home_falls_back", "", "/local", "/local/quastel/quastel-settings.txt"},
        SettingsPathRow{"no_home", std::nullopt, "/local", "/local/quastel/quastel-settings.txt"},
        SettingsPathRow{"neither", std::nullopt, std::nullopt, std::nullopt},
        SettingsPathRow{"empty_home_and_no_local", "", std::nullopt, std::nullopt}),
    kv_test::RowName{});

TEST(GameMenuFile, ReadWholeAsUtf8TextOrNotAtAll) {
    const testing::TempDir temp;
    const fs::path menu = temp.path() / "ProjectOstrel" / "menu.txt";
    {
        const platform::EnvOverride env(platform::EnvValues{{"LOCALAPPDATA", temp.path().string()}});
        EXPECT_FALSE(game_menu_file());  // no file yet
        kv_test::write_text(menu, "QUASTEL_MENU_DLSS=quality\r\n");
        // The carriage return and newline come back unchanged.
        EXPECT_EQ(game_menu_file(), "QUASTEL_MENU_DLSS=quality\r\n");
        // The byte 0xFF never occurs in valid UTF-8, and one such byte makes the whole file
        // unreadable rather than being replaced or skipped.
        kv_test::write_text(menu, "bad \xff byte");
        EXPECT_FALSE(game_menu_file());
    }
    // Valid text is put back first, so the empty result below comes from the missing variable and
    // not from the bad byte.
    kv_test::write_text(menu, "QUASTEL_MENU_DLSS=off");
    const platform::EnvOverride unset(platform::EnvValues{{"LOCALAPPDATA", std::nullopt}});
    EXPECT_FALSE(game_menu_file());
}

}  // namespace
}  // namespace kelvoranth::play
