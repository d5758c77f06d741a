// The command record of a console run: which variables it leaves out, which
// launcher variables it adds, its order, and its JSON form.

#include <gtest/gtest.h>

#include "console_run_fixture.h"
#include "platform/env.h"
#include "runner/console_run_record.h"
#include "support/row_name.h"

namespace kelvoranth::runner {
namespace {

using platform::EnvChange;

// A platform::Command is turned into a DevRunCommand by dev_run_command, and the tests compare the
// record's fields with what the command and the launcher's environment should yield. Each of those
// tests first installs an EnvOverride with the pinned variables and keeps it alive across the
// call, so the result does not depend on the machine. The last test fills a record by hand and
// checks only its text form.
struct SecretCase {
    const char* name;
    bool left_out;
};

class SecretLookingNames : public ::testing::TestWithParam<SecretCase> {};

// A name judged secret moves to left_out and its entry disappears from env, so the value goes with
// it. Any other name keeps its value and is not listed as left out.
TEST_P(SecretLookingNames, AreLeftOutWithTheirValue) {
    const platform::EnvOverride env(testing::pinned_environment());
    platform::Command command;
    command.program = "game";
    command.set_env(GetParam().name, "hunter2");
    const DevRunCommand record = dev_run_command(command, false);
    if (GetParam().left_out) {
        EXPECT_EQ(record.left_out, std::vector<std::string>{GetParam().name});
        EXPECT_TRUE(record.env.empty());
    } else {
        EXPECT_TRUE(record.left_out.empty());
        EXPECT_EQ(record.env, (std::vector<EnvChange>{{GetParam().name, "hunter2"}}));
    }
}

// Letter case does not matter, as my_token and Github_ApiKey show, and the telling part may stand
// anywhere in the name. It must appear unbroken, though: the hyphen in API-KEY and the underscore
// in TOKE_N prevent a match, and PASS alone is too short to count.
INSTANTIATE_TEST_SUITE_P(
    Names, SecretLookingNames,
    ::testing::Values(SecretCase{"ALL_PROXY", true}, SecretCase{"SERVICE_TOKEN", true}, SecretCase{"DB_PASSWD", true},
                      SecretCase{"my_token", true}, SecretCase{"no_proxy", true}, SecretCase{"Github_ApiKey", true},
                      SecretCase{"OPENAI_API_KEY", true}, SecretCase{"MYSQL_PASSWORD", true},
                      SecretCase{"AWS_SECRET_ACCESS_KEY", true}, SecretCase{"GIT_CREDENTIAL_HELPER", true},
                      SecretCase{"RUST_LOG", false}, SecretCase{"API-KEY", false}, SecretCase{"TOKE_N", false},
                      SecretCase{"PASS", false}),
    kv_test::RowName{});

TEST(DevRunCommand, AddsTheLauncherVariablesTheCommandLeavesAlone) {
    platform::EnvValues values = testing::pinned_environment();
    values["PATH"] = "/launcher/bin";
    values["APPDIR"] = "/tmp/.mount_kv";
    values["LD_LIBRARY_PATH"] = "/launcher/lib";
    values["GTK_PATH"] = "/launcher/gtk";
    // Set in the launcher but absent from the expected list below: only known inherited variables
    // are added, not the whole environment.
    values["KV_NOT_INHERITED"] = "x";
    const platform::EnvOverride env(std::move(values));

    platform::Command command;
    command.program = "game";
    command.set_env("PATH", "/game/bin");      // the game's own PATH wins
    command.remove_env("LD_LIBRARY_PATH");     // so does a removal
    command.set_env("gtk_path", "/game/gtk");  // names compare exactly: GTK_PATH is still added
    // The removal of LD_LIBRARY_PATH must survive as an entry without a value; dropping it would
    // hide that the game runs without the launcher's copy.
    const DevRunCommand record = dev_run_command(command, true);

    // Byte order, so upper-case names come before lower-case ones whatever
    // order the command keeps.
    EXPECT_EQ(record.env, (std::vector<EnvChange>{{"APPDIR", "/tmp/.mount_kv"},
                                                  {"GTK_PATH", "/launcher/gtk"},
                                                  {"LD_LIBRARY_PATH", std::nullopt},
                                                  {"PATH", "/game/bin"},
                                                  {"gtk_path", "/game/gtk"}}));
    EXPECT_TRUE(record.through_runner);
}

// Program, arguments, folder, variable names and values are all converted. A truncated sequence
// counts once: the two bytes e2 80 become a single U+FFFD, not two.
TEST(DevRunCommand, TextsThatAreNotUtf8ReadWithReplacementCharacters) {
    const platform::EnvOverride env(testing::pinned_environment());
    platform::Command command;
    command.program = "/games/\xff/game";
    command.args = {"--name=\xc3"};
    command.working_dir = "/games/\xfe";
    command.set_env("NAME_\xff", "value \xe2\x80");
    const DevRunCommand record = dev_run_command(command, false);
    EXPECT_EQ(record.program, "/games/\uFFFD/game");
    EXPECT_EQ(record.args, std::vector<std::string>{"--name=\uFFFD"});
    EXPECT_EQ(record.cwd, "/games/\uFFFD");
    EXPECT_EQ(record.env, (std::vector<EnvChange>{{"NAME_\uFFFD", "value \uFFFD"}}));
}

// Key order, two-space indentation and the missing final line feed are all part of the expected
// text.
TEST(DevRunRecordText, WritesEmptyListsAndAMissingFolderAsNull) {
    DevRunCommand record;
    record.program = "game";
    EXPECT_EQ(dev_run_record_text(record),
              "{\n"
              "  \"program\": \"game\",\n"
              "  \"args\": [],\n"
              "  \"cwd\": null,\n"
              "  \"env\": [],\n"
              "  \"left_out\": [],\n"
              "  \"through_runner\": false\n"
              "}");
}

}  // namespace
}  // namespace kelvoranth::runner
