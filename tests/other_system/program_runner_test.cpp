// The runner choice for Windows programs: what each choice comes to on a
// fixture home folder, the launcher's record following the latest choice,
// and a Windows program started through a stand-in Wine program.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "launcher/other_system/program_runner.h"
#include "platform/captured_run.h"
#include "platform/env.h"
#include "support/file_text.h"
#include "support/row_name.h"
#include "support/temp_dir.h"

namespace kelvoranth::other_system {
namespace {

namespace fs = std::filesystem;
using records::Choice;
using records::Kind;

// "{root}" in a row stands for the fixture's folder.
std::string at_root(std::string text, const fs::path& root) {
    // The search goes on from the replaced spot, so root must not itself contain "{root}", or the
    // loop would not end. The 6 is the length of that marker.
    for (std::size_t at = text.find("{root}"); at != std::string::npos; at = text.find("{root}", at))
        text.replace(at, 6, root.string());
    return text;
}

// The record as one comparable text.
std::string describe(const RunnerRecord& record) {
    // get_if gives null when the record holds another kind, so the tests fall through to "direct".
    // A Wine record reads like "wine /a/wine64 | /pfx".
    if (const auto* wine = std::get_if<WineRunner>(&record))
        return "wine " + wine->wine.string() + " | " + wine->prefix.string();
    if (const auto* crossover = std::get_if<CrossOverRunner>(&record))
        return "crossover " + crossover->wine.string() + " | " + crossover->bottle;
    return "direct";
}

// A home folder with CrossOver in its own Applications folder, one bottle
// "Games", a Wine program and a folder that is not one.
class RunnerHome : public ::testing::Test {
protected:
    void SetUp() override {
        // The rows that expect no CrossOver hold only if nothing outside the temporary folder can
        // supply one. A skip in SetUp also keeps the test body from running, so on a machine with
        // this folder, as macOS normally has, these tests do not run.
        if (fs::exists("/Applications")) GTEST_SKIP() << "this machine has a system-wide Applications folder";
        // An empty file is enough, since no test of this fixture starts it.
        kv_test::write_text(root() / "home/Applications/CrossOver.app/Contents/SharedSupport/CrossOver/bin/wine", "");
        fs::create_directories(root() / "home/Library/Application Support/CrossOver/Bottles/Games");
        kv_test::write_text(root() / "bin/wine64", "");
        // Serves the row in which the Wine path names a folder.
        fs::create_directories(root() / "bin/folder");
    }
    [[nodiscard]] const fs::path& root() const { return dir_.path(); }
    [[nodiscard]] std::string crossover_wine() const {
        return (root() / "home/Applications/CrossOver.app/Contents/SharedSupport/CrossOver/bin/wine").string();
    }

private:
    kelvoranth::testing::TempDir dir_;
};

// The rows are built before a fixture has its folder, so paths inside it are written with "{root}"
// and filled in when the test runs.
struct ChoiceRow {
    const char* name;
    Choice choice;
    const char* home;                 // "{root}/home", or nullptr for HOME unset
    const char* problem;              // nullptr: usable
    const char* record;               // describe() of the record, "{root}" expanded
    const char* streamline_override;  // nullptr: none
};

// RunnerHome already derives from Test, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class ChoiceTable : public RunnerHome, public ::testing::WithParamInterface<ChoiceRow> {};

TEST_P(ChoiceTable, GivesTheRecordOrTheSentenceOfWhatIsMissing) {
    const ChoiceRow& row = GetParam();
    Choice choice = row.choice;
    // Of the choice's texts only the Wine path is expanded; a "{root}" in the bottle, prefix or
    // streamline folder would stay as it is.
    choice.wine = at_root(choice.wine, root());
    platform::EnvValues env;
    env["HOME"] = row.home ? std::optional(at_root(row.home, root())) : std::nullopt;
    // A named object, so that the changed HOME lasts through the check below.
    const platform::EnvOverride home(std::move(env));

    const RunnerCheck check = check_runner_choice(choice);
    // Problem, record and override are compared together because they depend on each other: in the
    // rows with a problem the record is "direct" and there is no override.
    EXPECT_EQ(check.problem, row.problem ? std::optional<std::string>(at_root(row.problem, root())) : std::nullopt);
    EXPECT_EQ(describe(check.record), at_root(row.record, root()));
    EXPECT_EQ(check.streamline_override,
              row.streamline_override ? std::optional<fs::path>(row.streamline_override) : std::nullopt);
}

// Leaves the bottle empty. The braces follow the field order of Choice: kind, bottle, Wine
// program, prefix, metalfx, streamline folder.
Choice wine_choice(std::string wine, std::string prefix, bool metalfx = false, std::string streamline = {}) {
    return Choice{Kind::wine, {}, std::move(wine), std::move(prefix), metalfx, std::move(streamline)};
}
// Leaves the Wine program and prefix empty, so a result with a Wine path must have found it by
// itself.
Choice crossover_choice(std::string bottle, bool metalfx = false, std::string streamline = {}) {
    return Choice{Kind::crossover, std::move(bottle), {}, {}, metalfx, std::move(streamline)};
}

constexpr const char* wine_record = "wine {root}/bin/wine64 | /prefixes/game";
constexpr const char* crossover_record =
    "crossover {root}/home/Applications/CrossOver.app/Contents/SharedSupport/CrossOver/bin/wine | Games";

INSTANTIATE_TEST_SUITE_P(
    Choices, ChoiceTable,
    ::testing::Values(
        ChoiceRow{"none_even_with_metalfx", Choice{Kind::none, "Games", "x", "y", true, "/sl"}, "{root}/home", nullptr,
                  "direct", nullptr},
        ChoiceRow{"wine_and_prefix_trimmed", wine_choice(" {root}/bin/wine64\t", "  /prefixes/game "), "{root}/home",
                  nullptr, wine_record, nullptr},
        ChoiceRow{"wine_not_given", wine_choice(" \u00a0", "/p"), "{root}/home", "Choose the Wine program in Settings.",
                  "direct", nullptr},
        ChoiceRow{"wine_names_a_folder", wine_choice("  {root}/bin/folder ", "/p"), "{root}/home",
                  "The Wine program {root}/bin/folder is not there.", "direct", nullptr},
        ChoiceRow{"wine_missing", wine_choice("{root}/bin/wine", "/p"), "{root}/home",
                  "The Wine program {root}/bin/wine is not there.", "direct", nullptr},
        ChoiceRow{"prefix_not_given", wine_choice("{root}/bin/wine64", "   "), "{root}/home",
                  "Choose a Wine prefix folder in Settings.", "direct", nullptr},
        ChoiceRow{"metalfx_override_trimmed", wine_choice("{root}/bin/wine64", "/prefixes/game", true, " /sl dir "),
                  "{root}/home", nullptr, wine_record, "/sl dir"},
        ChoiceRow{"metalfx_without_folder", wine_choice("{root}/bin/wine64", "/prefixes/game", true, "  "),
                  "{root}/home", nullptr, wine_record, nullptr},
        ChoiceRow{"folder_without_metalfx", wine_choice("{root}/bin/wine64", "/prefixes/game", false, "/sl"),
                  "{root}/home", nullptr, wine_record, nullptr},
        ChoiceRow{"problem_drops_the_override", wine_choice("{root}/bin/wine64", "", true, "/sl"), "{root}/home",
                  "Choose a Wine prefix folder in Settings.", "direct", nullptr},
        ChoiceRow{"crossover_in_own_applications", crossover_choice("  Games ", true, "/sl"), "{root}/home", nullptr,
                  crossover_record, "/sl"},
        ChoiceRow{"crossover_bottle_not_given", crossover_choice(" "), "{root}/home",
                  "Choose a CrossOver bottle in Settings.", "direct", nullptr},
        ChoiceRow{"crossover_bottle_missing_trimmed", crossover_choice(" Steam  "), "{root}/home",
                  "The CrossOver bottle Steam was not found.", "direct", nullptr},
        ChoiceRow{"crossover_without_home", crossover_choice("Games"), nullptr,
                  "CrossOver was not found in Applications.", "direct", nullptr},
        ChoiceRow{"crossover_not_installed", crossover_choice("Games"), "{root}/bin",
                  "CrossOver was not found in Applications.", "direct", nullptr}),
    kv_test::RowName{});

TEST_F(RunnerHome, TheSlotFollowsTheLatestChoiceAndAProblemResetsIt) {
    const platform::EnvOverride home({{"HOME", (root() / "home").string()}});
    RunnerSlot slot;
    // A new slot means a direct start until a choice is applied.
    EXPECT_EQ(slot.record(), RunnerRecord{DirectStart{}});

    // runner_command returns the problem sentence, or nothing when the choice works; the slot is
    // changed along the way, and the next lines read it.
    EXPECT_EQ(runner_command(slot, wine_choice((root() / "bin/wine64").string(), "/pfx", true, "/sl")), std::nullopt);
    EXPECT_EQ(slot.record(), RunnerRecord(WineRunner{root() / "bin/wine64", "/pfx"}));
    EXPECT_EQ(slot.streamline_override(), fs::path("/sl"));

    // A choice that cannot be used replaces the working layer stored before.
    EXPECT_EQ(runner_command(slot, crossover_choice("Nope", true, "/sl")), "The CrossOver bottle Nope was not found.");
    // Without this reset the Wine record from the first call would still be in force after a
    // choice that failed.
    EXPECT_EQ(slot.record(), RunnerRecord{DirectStart{}});
    EXPECT_EQ(slot.streamline_override(), std::nullopt);
}

TEST_F(RunnerHome, FindingsListTheBottlesAndCrossOver) {
    // Alpha is created after Games but expected before it, and the list is compared in order, so
    // the order must not depend on creation.
    fs::create_directories(root() / "home/Library/Application Support/CrossOver/Bottles/Alpha");
    // A plain file among the bottles must not be listed.
    kv_test::write_text(root() / "home/Library/Application Support/CrossOver/Bottles/not-a-bottle.txt", "");
    {
        // Kept in its own scope so that it ends before the override that unsets HOME begins.
        const platform::EnvOverride home({{"HOME", (root() / "home").string()}});
        EXPECT_EQ(runner_findings(), (RunnerFindings{true, {"Alpha", "Games"}}));
    }
    const platform::EnvOverride no_home({{"HOME", std::nullopt}});
    // Without HOME neither CrossOver nor its bottles can be found, and the result equals an empty
    // one.
    EXPECT_EQ(runner_findings(), RunnerFindings{});
}

// A stand-in Wine program: writes its arguments, one a line, then the
// prefix it was given and its working folder, into "wine-run.txt".
class FakeWine : public ::testing::Test {
protected:
    void SetUp() override {
        // The script finds its output file from its own path, so the result does not depend on the
        // working folder. ${WINEPREFIX-unset} prints "unset" for a missing variable, which tells
        // it from an empty one. The first write uses > and the later ones >>, so a new run
        // replaces the old record.
        kv_test::write_text(wine(),
                            "#!/bin/sh\n"
                            "out=\"$(dirname \"$0\")/wine-run.txt\"\n"
                            "for a in \"$@\"; do printf 'arg=%s\\n' \"$a\"; done > \"$out\"\n"
                            "printf 'WINEPREFIX=%s\\n' \"${WINEPREFIX-unset}\" >> \"$out\"\n"
                            "printf 'cwd=%s\\n' \"$PWD\" >> \"$out\"\n");
        // The file is started as a program, which needs the execute permission.
        fs::permissions(wine(), fs::perms::owner_all);
        fs::create_directories(dir_.path() / "game");
    }
    [[nodiscard]] fs::path wine() const { return dir_.path() / "wine"; }
    [[nodiscard]] fs::path game() const { return dir_.path() / "game"; }
    [[nodiscard]] std::string recorded() const { return kv_test::read_text(dir_.path() / "wine-run.txt"); }

private:
    kelvoranth::testing::TempDir dir_;
};

TEST_F(FakeWine, AWindowsProgramRunsAsTheWineProgramWithItsPrefix) {
    platform::Command game_command;
    // This file is never created: the script only writes down the path it receives.
    game_command.program = game() / "game_zoridivt_master.exe";
    game_command.args = {"run", "two words", "--execute"};
    game_command.working_dir = game();
    game_command.set_env("QUASTEL_CACHE_DIR", "/cache");

    // The spaces around the Wine path and the prefix must be gone in the command, or the program
    // would not be found and the recorded prefix would differ.
    const auto through = command_for_windows_program(game_command, wine_choice(" " + wine().string() + " ", " /pfx "));
    ASSERT_TRUE(through) << through.error();
    EXPECT_EQ(through->working_dir, game());
    // The game's own environment stays; the prefix joins it.
    EXPECT_EQ(through->env(),
              (std::vector<platform::EnvChange>{{"QUASTEL_CACHE_DIR", "/cache"}, {"WINEPREFIX", "/pfx"}}));

    const auto ran = platform::run_captured(*through);
    ASSERT_TRUE(ran) << ran.error();
    ASSERT_TRUE(ran->succeeded()) << ran->error;
    // The game's program becomes the first argument and its own arguments follow in order; "two
    // words" arrives as one argument.
    EXPECT_EQ(recorded(), "arg=" + (game() / "game_zoridivt_master.exe").string() +
                              "\narg=run\narg=two words\narg=--execute\nWINEPREFIX=/pfx\ncwd=" + game().string() + "\n");
}

TEST_F(FakeWine, WithoutAUsableChoiceTheProgramIsRefused) {
    platform::Command game_command;
    game_command.program = game() / "game.exe";
    const std::string refusal = windows_program_refusal;
    // A default choice, a blank prefix and a missing Wine program all give the same refusal, not
    // the separate sentences that check_runner_choice has for the last two.
    EXPECT_EQ(command_for_windows_program(game_command, Choice{}).error(), refusal);
    EXPECT_EQ(command_for_windows_program(game_command, wine_choice(wine().string(), "  ")).error(), refusal);
    EXPECT_EQ(command_for_windows_program(game_command, wine_choice((game() / "none").string(), "/p")).error(), refusal);
}

}  // namespace
}  // namespace kelvoranth::other_system
