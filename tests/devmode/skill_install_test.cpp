/*
 * Runs the skill's installation against a temporary home and workspace and compares the resulting
 * folders with the texts built into the program. Each home case sets USERPROFILE and HOME before
 * the call, since these decide where the user's skill folder lies. The folder is filled with
 * leftovers beforehand, so a plain copy over the old content would not pass. A last test leaves no
 * usable home and checks what has still been written to the workspace.
 */
#include <gtest/gtest.h>

#include "devmode/kit/kit.h"
#include "devmode/kit/kit_texts.h"
#include "devmode/kit/kit_writer.h"
#include "devmode/kit_files.h"
#include "platform/env.h"
#include "support/temp_dir.h"

namespace {

using namespace kelvoranth;
using namespace kv_kit_test;

struct HomeCase {
    const char* name;
    std::optional<std::string> userprofile;  // "<home>" stands for the temporary home
    std::optional<std::string> home;
};

class SkillInstall : public ::testing::TestWithParam<HomeCase> {};

// The temporary home is known only while a test runs, so the table holds a marker that is replaced
// here. An absent or empty value passes through unchanged.
std::optional<std::string> place(const std::optional<std::string>& value, const fs::path& home) {
    if (value && *value == "<home>") return home.native();
    return value;
}

TEST_P(SkillInstall, ReplacesTheUserSkillFolderWithExactlyTheTenFiles) {
    kelvoranth::testing::TempDir root;
    const fs::path home = root.path() / "home";
    const fs::path workspace = root.path() / "ws";
    platform::EnvOverride env(
        {{"USERPROFILE", place(GetParam().userprofile, home)}, {"HOME", place(GetParam().home, home)}});
    const fs::path user = home / ".claude" / "skills" / "kelvoranth";
    // Leftovers at the top and in a subfolder; both must disappear.
    write_bytes(user / "old-reference.md", "from an older launcher");
    write_bytes(user / "references" / "gone.md", "gone");
    // A neighbouring skill, which must survive the replacement.
    write_bytes(home / ".claude" / "skills" / "other" / "SKILL.md", "someone else's");

    const auto installed = dev_kit::install_skill(workspace);
    ASSERT_TRUE(installed.has_value()) << installed.error();
    EXPECT_EQ(*installed, user);
    const auto files = file_times(user);
    // Equal counts together with the content check below prove that no leftover remains.
    ASSERT_EQ(files.size(), dev_kit::skill_files().size());
    for (const dev_kit::SkillFile& file : dev_kit::skill_files())
        EXPECT_EQ(read_bytes(user / file.name), file.text) << file.name;
    EXPECT_EQ(read_bytes(home / ".claude" / "skills" / "other" / "SKILL.md"), "someone else's");
}

INSTANTIATE_TEST_SUITE_P(Homes, SkillInstall,
                         ::testing::Values(HomeCase{"HomeOnly", std::nullopt, "<home>"},
                                           HomeCase{"EmptyUserProfileFallsToHome", "", "<home>"},
                                           HomeCase{"UserProfileFirst", "<home>", "/nonexistent-home"}),
                         [](const ::testing::TestParamInfo<HomeCase>& row) { return std::string(row.param.name); });

TEST(SkillInstallWithoutHome, FailsAfterTheKitIsWritten) {
    kelvoranth::testing::TempDir root;
    platform::EnvOverride env({{"USERPROFILE", std::nullopt}, {"HOME", ""}});
    const auto installed = dev_kit::install_skill(root.path());
    ASSERT_FALSE(installed.has_value());
    EXPECT_EQ(installed.error(), "HOME is not set.");
    // The workspace copy is written before the home is looked up, so it exists despite the error.
    EXPECT_TRUE(fs::exists(root.path() / "agent" / "skill" / "kelvoranth" / "SKILL.md"));
}

}  // namespace
