// A project's switch lines: whose lines come first, which graphics choices
// add lines, the memory tables, and the project key's letter case.
#include <gtest/gtest.h>

#include <algorithm>

#include "launcher/state/launch_texts.h"

namespace kelvoranth::state {
namespace {

// Sets one name twice by two routes: the global text gives 0.3 and, as the tests' expected text
// shows, bright_shadows adds a line with 0.6. The order in the result then tells which source came
// last.
settings::Saved base() {
    settings::Saved saved;
    saved.extra_env = "QUASTEL_AMBIENT=0.3";
    saved.bright_shadows = true;
    return saved;
}

TEST(SwitchLines, GraphicsLinesFollowTheGlobalLinesAndWin) {
    EXPECT_EQ(project_env_text(base(), "o/n").switch_lines, "QUASTEL_AMBIENT=0.3\nQUASTEL_AMBIENT=0.6");
}

// The entry's own switches drop the global 0.3 line, so the text opens with a newline: the
// graphics lines carry theirs in front. The entry is stored in lower case yet found for
// "Owner/Name".
TEST(SwitchLines, ProjectSwitchesComeLastAndReplaceTheGlobalLines) {
    settings::Saved saved = base();
    saved.fix_8gb = true;
    records::ProjectLaunch entry;
    entry.switches = "QUASTEL_AMBIENT=0.3";
    saved.project_launch["owner/name"] = entry;
    EXPECT_EQ(project_env_text(saved, "Owner/Name").switch_lines,
              "\nQUASTEL_TEXTURE_DROP_MIPS=2\nQUASTEL_NULL_COLOR=grey\nQUASTEL_AMBIENT=0.6\nQUASTEL_AMBIENT=0.3");
}

// The entry leaves switches empty, so the global line still leads. Its graphics replace the global
// ones as a whole: no 0.6 line appears, and Light stands instead of VeryLight.
TEST(SwitchLines, AnEntryWithGraphicsUsesOnlyItsOwn) {
    settings::Saved saved = base();
    saved.memory = records::MemorySaver::VeryLight;
    records::ProjectLaunch entry;
    entry.graphics = records::GraphicsSettings{};
    entry.graphics->memory = records::MemorySaver::Light;
    saved.project_launch["o/n"] = entry;
    const std::string lines = project_env_text(saved, "o/n").switch_lines;
    EXPECT_EQ(lines, "QUASTEL_AMBIENT=0.3" + memory_mode_env(records::MemorySaver::Light));
}

TEST(SwitchLines, LinkKeysKeepTheirCase) {
    settings::Saved saved;
    records::ProjectLaunch entry;
    entry.args = "--mine";
    saved.project_launch["https://host/Repo"] = entry;
    saved.launch_args = "--global";
    EXPECT_EQ(project_env_text(saved, "https://host/Repo").args, std::vector<std::string>{"--mine"});
    // Differs from the stored link only in the case of one letter, so it misses the entry and gets
    // the global arguments.
    EXPECT_EQ(project_env_text(saved, "https://host/repo").args, std::vector<std::string>{"--global"});
}

TEST(MemoryModeLines, CountsAndOrder) {
    EXPECT_EQ(memory_mode_env(records::MemorySaver::Normal), "");
    const std::string light = memory_mode_env(records::MemorySaver::Light);
    // The text starts with a newline and ends without one, so counting newlines counts lines.
    EXPECT_EQ(std::ranges::count(light, '\n'), 22);
    EXPECT_TRUE(light.starts_with("\nQUASTEL_LIBRARY_IDLE_MS=15000\nZOVK_LIBRARY_IDLE_MS=15000\n"));
    EXPECT_TRUE(light.ends_with("\nZOVK_SEND_SPARE_MB=32"));
    const std::string very = memory_mode_env(records::MemorySaver::VeryLight);
    EXPECT_EQ(std::ranges::count(very, '\n'), 36);
    // The newline at the end of the search text makes the value match in full; 15000 would not
    // pass for 1500.
    EXPECT_NE(very.find("\nQUASTEL_WINDOW_IDLE_MS=1500\n"), std::string::npos);
    EXPECT_TRUE(very.ends_with("\nZOVK_CARD_WINDOWS_MB=0"));
}

}  // namespace
}  // namespace kelvoranth::state
