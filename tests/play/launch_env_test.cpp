// The run command's environment, as a real program started with it sees it.
#include "play/launch_env.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "launch_fixture.h"
#include "platform/captured_run.h"
#include "platform/env.h"
#include "support/row_name.h"

namespace kelvoranth::play {
namespace {

namespace fs = std::filesystem;

using test::LaunchFixture;
using test::write_file;

// A fixed answer in place of the real screen, so no result depends on the machine running the
// tests. 2560x1080 is wider than 16:9, which lets PictureChoices tell a fitted 1920x1080 from the
// raw screen size.
const presets::ScreenQuery wide_screen = [] {
    return std::optional<platform::ScreenSize>(platform::ScreenSize{2560, 1080});
};

// The build's program: writes its folder and the runtime's variables it got.
constexpr std::string_view dumping_program =
    "#!/bin/sh\n"
    "{ echo \"cwd=$(pwd)\"; env | grep -E '^(QUASTEL_|ZOVK_|RUST_BACKTRACE=)' | LC_ALL=C sort; } > \"$1\"\n";

// QUASTEL_PIPELINE_WORKERS appears in all four sources with the values 1 to 4, so its value in a
// dump names the last source that was applied. The second setting has spaces around it and must
// still be read. The QUASTEL_DATA_DIR line must lose to the workspace folder, and the closing run
// line is no setting at all.
constexpr std::string_view cmd_file =
    "@echo off\r\n"
    "if not defined QUASTEL_PIPELINE_WORKERS set \"QUASTEL_PIPELINE_WORKERS=1\"\r\n"
    "  if not defined QUASTEL_FROM_CMD set \"QUASTEL_FROM_CMD=cmd\"  \r\n"
    "if not defined QUASTEL_DATA_DIR set \"QUASTEL_DATA_DIR=cmd-data\"\r\n"
    "\"%~dp0quastel.exe\" run %*\r\n";
// These lines set without asking whether the name is already defined. The last one ends in two
// carriage returns, and the dump expects a plain 640x480, so a reader that strips just one would
// fail.
constexpr std::string_view bat_file =
    "set \"QUASTEL_PIPELINE_WORKERS=2\"\r\n"
    "set \"QUASTEL_FROM_BAT=bat\"\r\n"
    "set \"QUASTEL_OUTPUT=640x480\"\r\r\n";
// Covers both ways a script gives a value, an entry inside the hashtable and a later assignment to
// a member of it, and both kinds of quote. Its QUASTEL_OUTPUT differs from the .bat file's, so the
// dump shows which of the two won.
constexpr std::string_view play_script =
    "$set = @{\n"
    "  QUASTEL_PIPELINE_WORKERS = '3'\n"
    "  QUASTEL_OUTPUT = \"800x600\"\n"
    "}\n"
    "$set.QUASTEL_FROM_PS1 = 'ps1'\n";
// Mixes spacing and line endings that must be accepted with lines that must be dropped. Auto is
// expected to reach the program as "default". ZOVK_LAUNCHER, the bare ZOVK_ prefix and the line
// without an equals sign must leave no trace in the dump.
constexpr std::string_view switch_lines_text =
    "QUASTEL_PIPELINE_WORKERS = 4\n"
    "QUASTEL_CACHE_DIR=/switch-cache\r\n"
    "QUASTEL_DLSS_PRESET= Auto\n"
    "ZOVK_LAUNCHER=1\n"
    "ZOVK_=2\n"
    "ZOVK_SHADERS=on\n"
    "not a switch line\n";

// One combination of sources and the exact text the program should write for it. The flags are
// independent, but the rows turn them on one after another, so the difference between two
// neighbouring dumps is the effect of a single source.
struct LayerRow {
    std::string name{};
    bool cmd = false;
    bool bat = false;
    bool script = false;
    // Passed on inverted, as keep_game_settings: false here means the sources below the picture
    // settings keep their say over QUASTEL_OUTPUT.
    bool picture = false;
    // Turns on verbose_builds as well as the switch text, which is why RUST_BACKTRACE=full is
    // expected in just the rows that set it.
    bool switch_lines = false;
    // Says the job carries its own saved switches. The launch files are still written to disk, so
    // the row proves they are skipped and not merely absent.
    bool saved_switches = false;
    // Compared as a whole, so an unexpected variable fails the row just as a missing one does.
    // After the cwd line the names stand in C-locale byte order, and a new one has to be put in
    // its sorted place.
    std::string dump{};
};

// Runs a real shell script as the game, so the check covers what a child process receives and not
// just what the command object holds.
class LayerDumps : public ::testing::TestWithParam<LayerRow> {};

// Sets up a recorded repo build, puts the chosen launch files where the launcher looks for them,
// builds the command, runs it and compares what the program wrote with the row.
TEST_P(LayerDumps, LaterSourcesReplaceEarlierOnes) {
    const LayerRow& row = GetParam();
    LaunchFixture fixture;
    fixture.record_repo_build();
    // With a repo build recorded and no archive program, the release folder under the build folder
    // is the program folder. The script stands in for the binary there and needs the execute
    // permission set below to be started.
    const fs::path program = fixture.build_dir() / "release" / "quastel";
    write_file(program, dumping_program);
    fs::permissions(program, fs::perms::owner_all);
    // The .cmd and .bat files belong beside the program, while the play script is looked up in the
    // repo's scripts folder. The capital P also checks that the "play" prefix is matched without
    // regard to case.
    if (row.cmd) write_file(program.parent_path() / "Play-Game.cmd", cmd_file);
    if (row.bat) write_file(program.parent_path() / "game.bat", bat_file);
    if (row.script) write_file(fixture.repo_dir() / "scripts" / "play.ps1", play_script);

    jobs::JobSettings plan;
    plan.game_dir = fixture.game_dir().string();
    plan.keep_game_settings = !row.picture;
    // Set in every row, but it counts only when the picture flag is on: "cmd bat script" keeps the
    // script's 800x600, and adding the picture flag turns that into 1920x1080.
    plan.graphics.output = records::OutputResolution::P1080;
    plan.verbose_builds = row.switch_lines;
    if (row.switch_lines) plan.env_text = switch_lines_text;
    plan.switches_and_options = row.saved_switches;

    // The launcher's own environment may carry a back-trace choice of its own.
    const platform::EnvOverride inherited(platform::EnvValues{{"RUST_BACKTRACE", std::nullopt}});
    platform::Command command;
    command.program = program;
    const fs::path dump = fixture.root / "dump.txt";
    // The dump path becomes $1 in the shell script. It is absolute in the fixture's root because
    // the program runs in its own folder, not in the test's.
    command.args = {dump.string()};
    // Has to come after the files are written, since it reads them while building. It fills in the
    // working folder and the variables, and leaves the program and arguments set above as they
    // are.
    build_launch_env(command, fixture.project, plan, fixture.workspace, wide_screen);
    const auto run = platform::run_captured(command);
    ASSERT_TRUE(run.has_value()) << run.error();
    ASSERT_TRUE(run->succeeded()) << run->error;

    // Read only after the run has ended and been checked for success, so the text is complete.
    // Binary mode keeps each byte as the program wrote it.
    std::ifstream in(dump, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The fixture's root and the project's slug differ from the fixed text of the rows, so they
    // are swapped for <root> and <slug> before comparing.
    EXPECT_EQ(fixture.placeholders(text), row.dump);
    // The game is told to keep its data in this folder, so it must exist by the time the launch is
    // over.
    EXPECT_TRUE(fs::is_directory(fixture.workspace.project_data_dir(fixture.project.repo)));
}

// Follow one name to see the order. QUASTEL_OUTPUT is absent with the .cmd file alone, then
// 640x480 from the .bat file, 800x600 from the script and 1920x1080 from the picture settings. In
// the last row the three QUASTEL_FROM_ names vanish, while the picture, switch-line and folder
// values stay. QUASTEL_CACHE_DIR moves to /switch-cache only once the switch lines are in play.
INSTANTIATE_TEST_SUITE_P(Golden, LayerDumps,
                         ::testing::Values(LayerRow{.name = "cmd",
                                                    .cmd = true,
                                                    .dump = "cwd=<root>/ws/target/<slug>/release\n"
                                                            "QUASTEL_CACHE_DIR=<root>/ws/cache/<slug>\n"
                                                            "QUASTEL_DATA_DIR=<root>/ws/data/<slug>\n"
                                                            "QUASTEL_FROM_CMD=cmd\n"
                                                            "QUASTEL_GAME_DIR=<root>/game\n"
                                                            "QUASTEL_PIPELINE_WORKERS=1\n"},
                                           LayerRow{.name = "cmd bat",
                                                    .cmd = true,
                                                    .bat = true,
                                                    .dump = "cwd=<root>/ws/target/<slug>/release\n"
                                                            "QUASTEL_CACHE_DIR=<root>/ws/cache/<slug>\n"
                                                            "QUASTEL_DATA_DIR=<root>/ws/data/<slug>\n"
                                                            "QUASTEL_FROM_BAT=bat\n"
                                                            "QUASTEL_FROM_CMD=cmd\n"
                                                            "QUASTEL_GAME_DIR=<root>/game\n"
                                                            "QUASTEL_OUTPUT=640x480\n"
                                                            "QUASTEL_PIPELINE_WORKERS=2\n"},
                                           LayerRow{.name = "cmd bat script",
                                                    .cmd = true,
                                                    .bat = true,
                                                    .script = true,
                                                    .dump = "cwd=<root>/ws/target/<slug>/release\n"
                                                            "QUASTEL_CACHE_DIR=<root>/ws/cache/<slug>\n"
                                                            "QUASTEL_DATA_DIR=<root>/ws/data/<slug>\n"
                                                            "QUASTEL_FROM_BAT=bat\n"
                                                            "QUASTEL_FROM_CMD=cmd\n"
                                                            "QUASTEL_FROM_PS1=ps1\n"
                                                            "QUASTEL_GAME_DIR=<root>/game\n"
                                                            "QUASTEL_OUTPUT=800x600\n"
                                                            "QUASTEL_PIPELINE_WORKERS=3\n"},
                                           LayerRow{.name = "cmd bat script picture",
                                                    .cmd = true,
                                                    .bat = true,
                                                    .script = true,
                                                    .picture = true,
                                                    .dump = "cwd=<root>/ws/target/<slug>/release\n"
                                                            "QUASTEL_CACHE_DIR=<root>/ws/cache/<slug>\n"
                                                            "QUASTEL_DATA_DIR=<root>/ws/data/<slug>\n"
                                                            "QUASTEL_FROM_BAT=bat\n"
                                                            "QUASTEL_FROM_CMD=cmd\n"
                                                            "QUASTEL_FROM_PS1=ps1\n"
                                                            "QUASTEL_GAME_DIR=<root>/game\n"
                                                            "QUASTEL_OUTPUT=1920x1080\n"
                                                            "QUASTEL_PIPELINE_WORKERS=3\n"},
                                           LayerRow{.name = "all layers",
                                                    .cmd = true,
                                                    .bat = true,
                                                    .script = true,
                                                    .picture = true,
                                                    .switch_lines = true,
                                                    .dump = "cwd=<root>/ws/target/<slug>/release\n"
                                                            "QUASTEL_CACHE_DIR=/switch-cache\n"
                                                            "QUASTEL_DATA_DIR=<root>/ws/data/<slug>\n"
                                                            "QUASTEL_DLSS_PRESET=default\n"
                                                            "QUASTEL_FROM_BAT=bat\n"
                                                            "QUASTEL_FROM_CMD=cmd\n"
                                                            "QUASTEL_FROM_PS1=ps1\n"
                                                            "QUASTEL_GAME_DIR=<root>/game\n"
                                                            "QUASTEL_OUTPUT=1920x1080\n"
                                                            "QUASTEL_PIPELINE_WORKERS=4\n"
                                                            "RUST_BACKTRACE=full\n"
                                                            "ZOVK_SHADERS=on\n"},
                                           LayerRow{.name = "saved switches skip the files",
                                                    .cmd = true,
                                                    .bat = true,
                                                    .script = true,
                                                    .picture = true,
                                                    .switch_lines = true,
                                                    .saved_switches = true,
                                                    .dump = "cwd=<root>/ws/target/<slug>/release\n"
                                                            "QUASTEL_CACHE_DIR=/switch-cache\n"
                                                            "QUASTEL_DATA_DIR=<root>/ws/data/<slug>\n"
                                                            "QUASTEL_DLSS_PRESET=default\n"
                                                            "QUASTEL_GAME_DIR=<root>/game\n"
                                                            "QUASTEL_OUTPUT=1920x1080\n"
                                                            "QUASTEL_PIPELINE_WORKERS=4\n"
                                                            "RUST_BACKTRACE=full\n"
                                                            "ZOVK_SHADERS=on\n"}),
                         kv_test::RowName{});

// Which program-folder files are read: the .cmd and .bat rules differ.
struct FolderRow {
    std::string name{};
    // A list, so a row can put several candidates in the folder and check what happens when the
    // choice is not clear.
    std::vector<std::pair<std::string, std::string>> files{};  // name, text
    std::map<std::string, std::string> expected{};             // beyond the launcher's own variables
};

// Checks the choice of file without starting a program, by looking at the command that was built.
class ProgramFolderFiles : public ::testing::TestWithParam<FolderRow> {};

// The archive path puts the program folder at bin in the repo. No program file is written there:
// the folder is worked out from the path alone.
TEST_P(ProgramFolderFiles, Chosen) {
    LaunchFixture fixture;
    fixture.project.archive_exe = records::TextPath::from_text("bin/quastel").value();
    const fs::path folder = fixture.repo_dir() / "bin";
    fs::create_directories(folder);
    for (const auto& [name, text] : GetParam().files) write_file(folder / name, text);

    jobs::JobSettings plan;
    // Keeps the picture settings out of the environment, so whatever is left beyond the launcher's
    // own folders can only come from the files of the row.
    plan.keep_game_settings = true;
    platform::Command command;
    build_launch_env(command, fixture.project, plan, fixture.workspace, wide_screen);
    EXPECT_EQ(command.working_dir, folder);
    auto env = test::env_map(command);
    // These three are set for every launch and hold paths of this fixture. With them removed, the
    // rest must equal the row exactly, and an empty map means no file was used.
    for (const char* own : {"QUASTEL_GAME_DIR", "QUASTEL_DATA_DIR", "QUASTEL_CACHE_DIR"}) env.erase(own);
    EXPECT_EQ(env, GetParam().expected);
}

// The .cmd and .bat samples set different names, so a result also shows which kind of file it came
// from.
const std::string cmd_a = "if not defined QUASTEL_A set \"QUASTEL_A=1\"\n";
const std::string bat_b = "set \"QUASTEL_B=2\"\n";

// Two candidates of the same kind cancel each other, and neither is read. For .bat files only
// those with a usable line are counted, so a.bat still wins beside a b.bat that sets just X. The
// size limit is inclusive: bat_b padded with launch_file_limit - bat_b.size() characters is
// exactly at the limit and is read, while padding with the full limit goes over. A 0xFF byte can't
// occur in UTF-8, so that .cmd file is refused whole.
INSTANTIATE_TEST_SUITE_P(
    Rules, ProgramFolderFiles,
    ::testing::Values(FolderRow{"one cmd any case", {{"PLAY-x.CMD", cmd_a}}, {{"QUASTEL_A", "1"}}},
                      FolderRow{"two cmd files", {{"play-a.cmd", cmd_a}, {"play-b.cmd", cmd_a}}, {}},
                      FolderRow{"cmd without play prefix", {{"start.cmd", cmd_a}}, {}},
                      FolderRow{"cmd over the limit", {{"play-a.cmd", cmd_a + std::string(launch_file_limit, ' ')}}, {}},
                      FolderRow{"cmd not utf8", {{"play-a.cmd", cmd_a + "\xFF\n"}}, {}},
                      FolderRow{"two bat files with lines", {{"a.bat", bat_b}, {"b.BAT", bat_b}}, {}},
                      FolderRow{"bat without lines does not count",
                                {{"a.bat", bat_b}, {"b.bat", "echo hi\r\nset X=1\r\n"}},
                                {{"QUASTEL_B", "2"}}},
                      FolderRow{"bat over the limit", {{"a.bat", bat_b + std::string(launch_file_limit, '#')}}, {}},
                      FolderRow{"bat exactly at the limit",
                                {{"a.bat", bat_b + std::string(launch_file_limit - bat_b.size(), '#')}},
                                {{"QUASTEL_B", "2"}}}),
    kv_test::RowName{});

// Only regular files may be opened. The check on pipes is that the test ends at all, since a
// blocked open would hang it before the last line.
TEST(ProgramFolderFiles, LinksFoldersAndPipesNamedBatAreNotOpened) {
    LaunchFixture fixture;
    fixture.project.archive_exe = records::TextPath::from_text("bin/quastel").value();
    const fs::path folder = fixture.repo_dir() / "bin";
    // Holds a valid line, so following the link would show up as QUASTEL_B in the result.
    write_file(fixture.root / "elsewhere.bat", bat_b);
    fs::create_directories(folder / "folder.bat");
    fs::create_symlink(fixture.root / "elsewhere.bat", folder / "link.bat");
    // Opening a pipe with no writer would wait for ever.
    ASSERT_EQ(::mkfifo((folder / "pipe.bat").c_str(), 0600), 0);
    // This name fits the .cmd rule, prefix and ending, so only the file's type can keep it from
    // being opened.
    ASSERT_EQ(::mkfifo((folder / "play-pipe.cmd").c_str(), 0600), 0);

    jobs::JobSettings plan;
    platform::Command command;
    build_launch_env(command, fixture.project, plan, fixture.workspace, wide_screen);
    EXPECT_FALSE(test::env_map(command).contains("QUASTEL_B"));
}

// Walks one fixture through the choices in rising order of strength, then uses a fresh one for a
// downloaded build.
TEST(LaunchEnv, ProgramFolderComesFromTheArchiveElseARepoBuild) {
    // Builds a new command on each call, so no folder from an earlier step is carried over, and
    // takes the fixture by reference to see the changes made between calls.
    const auto working_dir = [](LaunchFixture& fixture) {
        platform::Command command;
        build_launch_env(command, fixture.project, jobs::JobSettings{}, fixture.workspace, wide_screen);
        return command.working_dir;
    };
    {
        LaunchFixture fixture;
        EXPECT_EQ(working_dir(fixture), std::nullopt) << "no archive program, no release record";
        fixture.record_repo_build();
        EXPECT_EQ(working_dir(fixture), fixture.build_dir() / "release");
        // The repo build is still recorded here, so the answer x shows that the archive program
        // wins over it. The folder x need not exist.
        fixture.project.archive_exe = records::TextPath::from_text("x/game").value();
        EXPECT_EQ(working_dir(fixture), fixture.repo_dir() / "x");
    }
    {
        LaunchFixture fixture;
        fs::create_directories(fixture.build_dir());
        // The record sits where a repo build's would, but its kind is zip. A record alone is
        // therefore not enough to give a working folder.
        ASSERT_TRUE(release::write_record_file(fixture.build_dir(),
                                               release::Record{"v1", "game.zip", release::InstallKind::zip, {}}));
        EXPECT_EQ(working_dir(fixture), std::nullopt) << "a downloaded build names no program here";
    }
}

// The script's odd 1x1 size marks the case where the picture settings leave QUASTEL_OUTPUT alone.
TEST(LaunchEnv, PictureChoices) {
    LaunchFixture fixture;
    write_file(fixture.repo_dir() / "scripts" / "play.ps1", "$set.QUASTEL_OUTPUT = '1x1'\n");
    const auto env_for = [&](const records::GraphicsSettings& graphics) {
        jobs::JobSettings plan;
        plan.graphics = graphics;
        platform::Command command;
        build_launch_env(command, fixture.project, plan, fixture.workspace, wide_screen);
        auto env = test::env_map(command);
        std::map<std::string, std::string> picture;
        // Copies only names that are present, so comparing the whole map also proves that the
        // others were not set.
        for (const char* name : {"QUASTEL_OUTPUT", "QUASTEL_OWN_UPSCALER", "QUASTEL_RENDER_SCALE"})
            if (env.contains(name)) picture[name] = env[name];
        return picture;
    };
    const auto graphics = [](bool series_s, float render_scale, records::OutputResolution output) {
        records::GraphicsSettings chosen;
        chosen.series_s = series_s;
        chosen.render_scale = render_scale;
        chosen.output = output;
        return chosen;
    };
    using records::OutputResolution;
    // With series_s on, the chosen P720 is not used and the script's 1x1 stays. The own upscaler
    // is switched on and the scale is written with two decimals, 0.5 as "0.50".
    EXPECT_EQ(env_for(graphics(true, 0.5F, OutputResolution::P720)),
              (std::map<std::string, std::string>{
                  {"QUASTEL_OUTPUT", "1x1"}, {"QUASTEL_OWN_UPSCALER", "1"}, {"QUASTEL_RENDER_SCALE", "0.50"}}));
    EXPECT_EQ(env_for(graphics(true, 1.0F, OutputResolution::P720))["QUASTEL_RENDER_SCALE"], "1.00");
    // A screen of 2560x1080 gives 1920x1080: the height is kept and the width cut to 16:9. With
    // series_s off, neither the upscaler nor the scale is passed.
    EXPECT_EQ(env_for(graphics(false, 1.0F, OutputResolution::Screen)),
              (std::map<std::string, std::string>{{"QUASTEL_OUTPUT", "1920x1080"}}));
    // Default is not a size of its own, so the script's value passes through.
    EXPECT_EQ(env_for(graphics(false, 1.0F, OutputResolution::Default)),
              (std::map<std::string, std::string>{{"QUASTEL_OUTPUT", "1x1"}}));
}

// Switch lines come last and may replace even the launcher's own folders, which the .cmd file in
// the layer rows could not.
TEST(LaunchEnv, SavesOverrideAndSwitchLinesReplaceTheFolders) {
    LaunchFixture fixture;
    // Two levels that don't exist yet, so the launch has to create the parents too.
    const fs::path saves = fixture.root / "my saves" / "deep";
    fixture.workspace.set_saves_dir_override(saves.string());
    jobs::JobSettings plan;
    plan.game_dir = "/games/g";
    // The preset is matched in any case and with the trailing space removed. ZOVK_A has an empty
    // value, which must be passed on as set but empty and not dropped.
    plan.env_text = "QUASTEL_GAME_DIR=/elsewhere\nQUASTEL_DLSS_PRESET=aUtO \nQUASTEL_=x\nZOVK_A=\n";
    platform::Command command;
    build_launch_env(command, fixture.project, plan, fixture.workspace, wide_screen);
    const auto env = test::env_map(command);
    EXPECT_TRUE(fs::is_directory(saves));
    // The override is used as it stands, with no project slug added below it.
    EXPECT_EQ(env.at("QUASTEL_DATA_DIR"), saves.string());
    EXPECT_EQ(env.at("QUASTEL_GAME_DIR"), "/elsewhere");
    EXPECT_EQ(env.at("QUASTEL_DLSS_PRESET"), "default");
    EXPECT_EQ(env.at("ZOVK_A"), "");
    EXPECT_FALSE(env.contains("QUASTEL_")) << "a name needs a character after the prefix";
}

}  // namespace
}  // namespace kelvoranth::play
