/*
 * Builds launch commands with direct_start_command in a temporary fixture and compares the "--set"
 * values, arguments, working folder and environment with exact expectations. The result depends on
 * the plan, the screen query, files on disk and the process environment, so the tests write their
 * files and hold an EnvOverride in scope before they ask for a command. A table covers how
 * switches from the plan, the memory mode, the brackwing script and the runtime settings file
 * combine. Separate tests cover the Streamline folder and the parser for lines of the settings
 * file.
 */
#include "play/direct_start.h"

#include <gtest/gtest.h>

#include "launch_fixture.h"
#include "platform/env.h"
#include "support/row_name.h"
#include "support/sha256_hex.h"

namespace kelvoranth::play {
namespace {

namespace fs = std::filesystem;

using test::LaunchFixture;
using test::write_file;

// The sizes are captured by value because the returned query runs after this function's parameters
// are gone.
presets::ScreenQuery fixed_screen(std::uint32_t width, std::uint32_t height) {
    return [=] { return std::optional<platform::ScreenSize>(platform::ScreenSize{width, height}); };
}

// The "--set" values of a command, in order.
std::vector<std::string> set_values(const platform::Command& command) {
    std::vector<std::string> values;
    // Comparing at + 1 with the size keeps an empty list from wrapping below zero and a trailing
    // "--set" from reading past the end. The inner ++at steps over the value, so {"--set", "A=1",
    // "--res", "4k"} gives {"A=1"}.
    for (std::size_t at = 0; at + 1 < command.args.size(); ++at)
        if (command.args[at] == "--set") values.push_back(command.args[++at]);
    return values;
}

// A brackwing script whose own launch defaults are BVH 1, FPS 60 and two
// pipeline workers.
constexpr std::string_view brackwing_script =
    "$set = @{\n"
    "  QUASTEL_BVH_BUILDER = '1'\n"
    "  QUASTEL_FPS = '60'\n"
    "  QUASTEL_PIPELINE_WORKERS = '2'\n"
    "}\n";

// One case, where a row names just the fields that differ from a plain windowed start. Designated
// initializers must follow the declaration order, so moving a field here breaks rows that name it.
struct DirectRow {
    std::string name{};
    std::string env_text{};
    bool fullscreen = false;
    records::MemorySaver memory = records::MemorySaver::Normal;
    bool brackwing = false;
    // The default is exactly 16:9, so rows that leave it alone expect no QUASTEL_NATIVE_SIZE.
    std::pair<std::uint32_t, std::uint32_t> screen{1920, 1080};
    std::string settings_file{};  // the runtime settings file; empty: none
    // The complete expected list in order, so a surplus value fails the row just as a missing one
    // does.
    std::vector<std::string> sets{};
};

class DirectStartSwitches : public ::testing::TestWithParam<DirectRow> {};

TEST_P(DirectStartSwitches, SetArgumentsInNameOrder) {
    const DirectRow& row = GetParam();
    LaunchFixture fixture;
    const fs::path project_folder = fixture.repo_dir();
    // The script is written for all rows; plan.brackwing_script alone decides whether its defaults
    // count.
    write_file(project_folder / "scripts" / "play-brackwing.ps1", brackwing_script);
    const fs::path home = fixture.root / "quastel-home";
    // A name that this file sets is left out of the command. In the row "settings file wins",
    // QUASTEL_FULLSCREEN and QUASTEL_NATIVE_SIZE disappear, but "QUASTEL_FPS =60" has a space
    // before "=" and is no pair, so the plan's QUASTEL_FPS=30 stays.
    if (!row.settings_file.empty()) write_file(home / "quastel-settings.txt", row.settings_file);
    const platform::EnvOverride env({{"QUASTEL_HOME", home.string()}, {"QUASTEL_STREAMLINE_DIR", std::nullopt}});

    jobs::JobSettings plan;
    plan.game_dir = fixture.game_dir().string();
    // Spaces around "=" are accepted in the plan's text, unlike in the settings file:
    // "QUASTEL_FULLSCREEN = 1" becomes QUASTEL_FULLSCREEN=1 and replaces the value from
    // plan.graphics.fullscreen.
    plan.env_text = row.env_text;
    plan.graphics.fullscreen = row.fullscreen;
    // The memory mode brings its own switches, which are sorted in among the named ones. A switch
    // named in env_text beats the mode's value, so QUASTEL_PIPELINE_WORKERS=6 is kept as written.
    plan.graphics.memory = row.memory;
    // With the script in use, a value equal to the script's own default is dropped:
    // QUASTEL_BVH_BUILDER=1 and QUASTEL_PIPELINE_WORKERS=2 go, while QUASTEL_FPS=30 stays because
    // the script says 60. Without the script, QUASTEL_BVH_BUILDER=1 is passed.
    plan.brackwing_script = row.brackwing;
    const platform::Command command =
        direct_start_command("/b/quastel", project_folder, fixture.project.repo, plan, {}, fixture.workspace,
                             fixed_screen(row.screen.first, row.screen.second));
    EXPECT_EQ(set_values(command), row.sets);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DirectStartSwitches,
    ::testing::Values(
        DirectRow{.name = "windowed", .sets = {"QUASTEL_FULLSCREEN=0"}},
        DirectRow{.name = "fullscreen", .fullscreen = true, .sets = {"QUASTEL_FULLSCREEN=1"}},
        DirectRow{.name = "switch line replaces fullscreen",
                  .env_text = "QUASTEL_FULLSCREEN = 1",
                  .sets = {"QUASTEL_FULLSCREEN=1"}},
        DirectRow{.name = "names the start does not take",
                  .env_text = "ZOVK_SHADERS=1\nQUASTEL_GAME_DIR=/x\nQUASTEL_MENU_VSYNC=1\nQUASTEL_DATA_DIR=/d\n"
                              "QUASTEL_=1\nQUASTEL_ZZ=ok",
                  .sets = {"QUASTEL_=1", "QUASTEL_FULLSCREEN=0", "QUASTEL_ZZ=ok"}},
        DirectRow{.name = "dlss auto",
                  .env_text = "QUASTEL_DLSS_PRESET=AUTO",
                  .sets = {"QUASTEL_DLSS_PRESET=default", "QUASTEL_FULLSCREEN=0"}},
        DirectRow{.name = "very light before later names",
                  .env_text = "QUASTEL_ZOOM=2\nQUASTEL_ALPHA=1",
                  .memory = records::MemorySaver::VeryLight,
                  .sets = {"QUASTEL_ALPHA=1", "QUASTEL_CARD_ROOM_FOR_TARGETS_MB=768",
                           "QUASTEL_CARD_ROOM_FOR_TARGETS_SETTLE_MS=8000", "QUASTEL_CARD_WINDOWS_MB=0",
                           "QUASTEL_FULLSCREEN=0", "QUASTEL_PIPELINE_WORKERS=2", "QUASTEL_ZOOM=2"}},
        DirectRow{.name = "named switch keeps its pipeline default out",
                  .env_text = "QUASTEL_PIPELINE_WORKERS=6",
                  .memory = records::MemorySaver::Light,
                  .sets = {"QUASTEL_FULLSCREEN=0", "QUASTEL_PIPELINE_WORKERS=6"}},
        DirectRow{.name = "value equal to the script default",
                  .env_text = "QUASTEL_BVH_BUILDER=1\nQUASTEL_FPS=30\nQUASTEL_PIPELINE_WORKERS=2",
                  .memory = records::MemorySaver::Light,
                  .brackwing = true,
                  .sets = {"QUASTEL_FPS=30", "QUASTEL_FULLSCREEN=0"}},
        DirectRow{.name = "script default without the script",
                  .env_text = "QUASTEL_BVH_BUILDER=1",
                  .sets = {"QUASTEL_BVH_BUILDER=1", "QUASTEL_FULLSCREEN=0"}},
        DirectRow{.name = "wide screen",
                  .screen = {2560, 1080},
                  .sets = {"QUASTEL_FULLSCREEN=0", "QUASTEL_NATIVE_SIZE=2560x1440"}},
        DirectRow{.name = "tall screen",
                  .screen = {1920, 1200},
                  .sets = {"QUASTEL_FULLSCREEN=0", "QUASTEL_NATIVE_SIZE=2560x1440"}},
        DirectRow{.name = "near 16 9 screen", .screen = {1366, 768}, .sets = {"QUASTEL_FULLSCREEN=0"}},
        DirectRow{.name = "named native size",
                  .env_text = "QUASTEL_NATIVE_SIZE=3440x1440",
                  .screen = {2560, 1080},
                  .sets = {"QUASTEL_FULLSCREEN=0", "QUASTEL_NATIVE_SIZE=3440x1440"}},
        DirectRow{.name = "settings file wins",
                  .env_text = "QUASTEL_FULLSCREEN=1\nQUASTEL_FPS=30",
                  .screen = {2560, 1080},
                  .settings_file = "QUASTEL_FULLSCREEN=0\r\n  QUASTEL_NATIVE_SIZE=1x1  \nQUASTEL_FPS =60\n",
                  .sets = {"QUASTEL_FPS=30"}},
        DirectRow{.name = "settings file auto preset",
                  .settings_file = "QUASTEL_DLSS_PRESET=k\nQUASTEL_DLSS_PRESET= Auto\n",
                  .sets = {"QUASTEL_DLSS_PRESET=default", "QUASTEL_FULLSCREEN=0"}},
        DirectRow{.name = "settings file auto preset not last",
                  .settings_file = "QUASTEL_DLSS_PRESET=auto\nQUASTEL_DLSS_PRESET=k\n",
                  .sets = {"QUASTEL_FULLSCREEN=0"}},
        DirectRow{.name = "settings file auto preset named",
                  .env_text = "QUASTEL_DLSS_PRESET=c",
                  .settings_file = "QUASTEL_DLSS_PRESET=auto\n",
                  .sets = {"QUASTEL_FULLSCREEN=0"}}),
    kv_test::RowName{});

TEST(DirectStart, CommandShapeAndFolders) {
    LaunchFixture fixture;
    const fs::path project_folder = fixture.root / "project";
    const fs::path streamline = project_folder / "nvidia-sdk" / "Streamline" / "bin" / "x64";
    write_file(streamline / "sl.interposer.dll", "MZ");
    // These names are taken out so that values from the machine running the test cannot change the
    // expected environment.
    const platform::EnvOverride env(
        {{"QUASTEL_HOME", std::nullopt}, {"LOCALAPPDATA", std::nullopt}, {"QUASTEL_STREAMLINE_DIR", std::nullopt}});
    jobs::JobSettings plan;
    plan.game_dir = "/games/g";
    // The extra arguments must come out unchanged after the "--set" pairs, as the expected list
    // below shows.
    const auto command = direct_start_command("/b/quastel", project_folder, fixture.project.repo, plan, {"--res", "4k"},
                                              fixture.workspace, fixed_screen(1920, 1080));
    EXPECT_EQ(command.program, fs::path("/b/quastel"));
    EXPECT_EQ(command.working_dir, project_folder);
    EXPECT_EQ(command.args, (std::vector<std::string>{"play", "/games/g/game_zoridivt_master.exe", "--set",
                                                      "QUASTEL_FULLSCREEN=0", "--res", "4k"}));
    const auto vars = test::env_map(command);
    // The whole map is compared, so an additional variable in the command fails the test too.
    EXPECT_EQ(vars, (std::map<std::string, std::string>{
                        {"QUASTEL_CACHE_DIR", fixture.workspace.project_cache_dir(fixture.project.repo).string()},
                        {"QUASTEL_DATA_DIR", fixture.workspace.project_data_dir(fixture.project.repo).string()},
                        {"QUASTEL_GAME_DIR", "/games/g"},
                        {"QUASTEL_STREAMLINE_DIR", streamline.string()}}));
    EXPECT_FALSE(fs::exists(fixture.workspace.project_data_dir(fixture.project.repo)))
        << "the direct start does not create the data folder";
}

// The steps share one fixture and build on the files left by the step before, so their order
// matters.
TEST(DirectStart, StreamlineFolderIsTheProjectsOwnElseTheLaunchersCheckedCopy) {
    LaunchFixture fixture;
    const fs::path project_folder = fixture.root / "project";
    const fs::path streamline = project_folder / "nvidia-sdk" / "Streamline" / "bin" / "x64";
    const fs::path launchers = fixture.root / "local" / "Ostrel" / "streamline";
    // Builds a fresh command at each call, so the answer reflects the files and environment of
    // that moment. An empty optional means the command does not set the variable.
    const auto streamline_dir = [&] {
        const auto vars = test::env_map(direct_start_command("/b/q", project_folder, fixture.project.repo, {}, {},
                                                             fixture.workspace, fixed_screen(1920, 1080)));
        const auto found = vars.find("QUASTEL_STREAMLINE_DIR");
        return found == vars.end() ? std::optional<std::string>() : found->second;
    };
    {
        // LOCALAPPDATA points into the fixture, which makes the launchers folder above the place
        // searched. The block ends this override before the next one starts.
        const platform::EnvOverride env(
            {{"QUASTEL_STREAMLINE_DIR", std::nullopt}, {"LOCALAPPDATA", (fixture.root / "local").string()}});
        EXPECT_EQ(streamline_dir(), std::nullopt) << "no files";
        // The launcher's copy counts once its two core files match the record.
        write_file(launchers / "sl.interposer.dll", "MZ i");
        write_file(launchers / "sl.common.dll", "MZ c");
        // The record holds the hash of "MZ x" while the file holds "MZ c". Both are four bytes
        // long, so the hash alone tells them apart.
        write_file(launchers / "verified.txt", "sl.interposer.dll\t4\t" + kv_test::sha256_hex("MZ i") +
                                                   "\nsl.common.dll\t4\t" + kv_test::sha256_hex("MZ x") + "\n");
        EXPECT_EQ(streamline_dir(), std::nullopt) << "sl.common.dll is not the one checked";
        write_file(launchers / "sl.common.dll", "MZ x");
        EXPECT_EQ(streamline_dir(), launchers.string());

        // This also creates the parent folders, which stay after the remove below and are needed
        // by the link and the file that follow.
        fs::create_directories(streamline / "sl.interposer.dll");
        EXPECT_EQ(streamline_dir(), launchers.string()) << "a folder of that name is not the project's file";
        fs::remove(streamline / "sl.interposer.dll");
        write_file(fixture.root / "real.dll", "MZ");
        // The link leads to a regular file, so it is refused for being a link and not for a bad
        // target.
        fs::create_symlink(fixture.root / "real.dll", streamline / "sl.interposer.dll");
        EXPECT_EQ(streamline_dir(), launchers.string()) << "nor is a link";
        fs::remove(streamline / "sl.interposer.dll");
        write_file(streamline / "sl.interposer.dll", "MZ");
        EXPECT_EQ(streamline_dir(), streamline.string()) << "the project's own files come first, unchecked";
    }
    // The project's own file from the last step is still there, so the empty answer shows that an
    // inherited value comes before both folders.
    const platform::EnvOverride inherited(platform::EnvValues{{"QUASTEL_STREAMLINE_DIR", "/mine"}});
    EXPECT_EQ(streamline_dir(), std::nullopt) << "the game inherits the launcher's own value";
}

TEST(RuntimeSettingsPairs, NamesAndValues) {
    const std::string text =
        "QUASTEL_FPS=60\n"
        "QUASTEL_FPS = 30\n"          // a space before "=": not a pair
        "  QUASTEL_VSYNC=   1  \r\n"  // the line is trimmed, then the value
        "QUASTEL_hdr=1\n"             // lower case
        "QUASTEL_=1\n"                // the prefix alone is a name here
        "ZOVK_A=1\n"
        "QUASTEL_EMPTY=\n"
        "QUASTEL_FPS=90=x\n";
    // Pairs keep the order of the file and repeated names stay, which leaves the choice between
    // them to the caller. The split is at the first "=", so "QUASTEL_FPS=90=x" gives the value
    // "90=x", and an empty value is still a pair.
    EXPECT_EQ(runtime_settings_pairs(text), (std::vector<std::pair<std::string, std::string>>{{"QUASTEL_FPS", "60"},
                                                                                              {"QUASTEL_VSYNC", "1"},
                                                                                              {"QUASTEL_", "1"},
                                                                                              {"QUASTEL_EMPTY", ""},
                                                                                              {"QUASTEL_FPS", "90=x"}}));
}

}  // namespace
}  // namespace kelvoranth::play
