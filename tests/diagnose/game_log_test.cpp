/*
 * Checks the rules that turn lines of a game's log into problems with an id, texts and a fix. A
 * whole log goes through scan_game_log, whose findings are compared with golden files and with a
 * table of short lines; diagnose_game_log must give the same problems in the same order. Single
 * lines go through diagnose_log_lines, and may_show_log_problem is the quick look before it, which
 * may say yes too often but must not miss a line on which a rule fires. The last tests cover how
 * DLL names are read out of a line.
 */
#include "diagnose/game_log.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "diagnose/findings_json.h"
#include "support/file_text.h"
#include "support/row_name.h"

namespace kelvoranth::diagnose {
namespace {

namespace fs = std::filesystem;
using testing_support::findings_json;
using testing_support::same_json;
using Lines = std::vector<std::string>;

const fs::path logs_dir = fs::path(KV_FIXTURES_DIR) / "diagnose" / "logs";

// Splits a file at its line feeds. Empty lines in the middle are kept, and a line feed at the very
// end adds no extra line: "a\n\nb\n" gives "a", "" and "b".
Lines read_lines(const fs::path& file) {
    Lines lines;
    std::string_view text_view;
    const std::string text = kv_test::read_text(file);
    // The view points into `text`, so the text has to stay in a named variable while lines are cut
    // from it.
    text_view = text;
    while (!text_view.empty()) {
        const std::size_t feed = text_view.find('\n');
        // Without another line feed the length is npos, which takes all that is left. The loop
        // then has to stop before it moves past the end.
        lines.emplace_back(text_view.substr(0, feed));
        if (feed == std::string_view::npos) break;
        text_view.remove_prefix(feed + 1);
    }
    return lines;
}

// Keeps the order of the findings, so the comparisons below check the order as well as which rules
// fired.
std::vector<std::string_view> ids_of(const std::vector<LogFinding>& findings) {
    std::vector<std::string_view> ids;
    for (const LogFinding& f : findings) ids.push_back(f.id);
    return ids;
}

// Each fixture log's findings (id, texts, fix, heavy, in order) against its
// golden file beside it.
class DiagnoseGolden : public ::testing::TestWithParam<const char*> {};

TEST_P(DiagnoseGolden, FindingsEqualTheGoldenFile) {
    const std::string name = GetParam();
    const Lines lines = read_lines(logs_dir / (name + ".log"));
    // An empty log gives no findings, so without this check a fixture that could not be read might
    // be mistaken for a log without problems.
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(
        same_json(kv_test::read_text(logs_dir / (name + ".json")), findings_json(scan_game_log(lines, false, false))));
}

// Each name stands for two files, the .log to scan and the .json with the expected findings. Both
// are needed when a row is added.
INSTANTIATE_TEST_SUITE_P(Logs, DiagnoseGolden,
                         ::testing::Values("agility_three_lines", "device_removed", "memory_commit_pair",
                                           "memory_floor_alone", "memory_out_of_memory", "title_dlls_twenty",
                                           "game_program_missing", "xmem_while_playing"),
                         kv_test::RowName{});

TEST(GameLog, TheAgilityVariantFollowsTheFlagAndTheProblemsKeepTheOrder) {
    const Lines lines = read_lines(logs_dir / "agility_three_lines.log");
    // Same log as in the golden run, but with the last flag set. The finding then sends the player
    // to the driver page as a heavy problem, with a title saying that the game still fails.
    const std::vector<LogFinding> verified = scan_game_log(lines, false, true);
    ASSERT_EQ(verified.size(), 1U);
    EXPECT_EQ(verified[0].problem.fix, fix::driver_page);
    EXPECT_TRUE(verified[0].problem.heavy);
    EXPECT_EQ(verified[0].problem.title, "The game still could not use the D3D12 features it needs.");

    // Both device-removal problems stay, the graphics-device one first.
    const Lines removed = read_lines(logs_dir / "device_removed.log");
    const std::vector<LogProblem> problems = diagnose_game_log(removed, false, false);
    // Compared with the findings' own problems and not with fixed texts, so a problem that is
    // dropped, merged or moved shows up here.
    std::vector<LogProblem> expected;
    for (const LogFinding& f : scan_game_log(removed, false, false)) expected.push_back(f.problem);
    EXPECT_EQ(problems, expected);
    // An empty log gives no problems, even with both flags set.
    EXPECT_TRUE(diagnose_game_log({}, true, true).empty());
}

// One small log and the ids it must give, in order. The flag is passed on as the second argument
// of the scan.
struct RuleCase {
    const char* name;
    Lines lines;
    std::vector<std::string_view> ids;
    bool own_play_script = false;
};

class GameLogRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(GameLogRules, FireOnTheirNeedlesOnly) {
    // The whole list is compared, so a rule that fires without being expected fails the row too.
    EXPECT_EQ(ids_of(scan_game_log(GetParam().lines, GetParam().own_play_script, false)), GetParam().ids);
}

using Ids = std::vector<std::string_view>;
// Most rows come in pairs that differ in one detail. Case counts: "SM 6.6 is not supported" fires,
// "Shader model 6.6 is not supported" does not. The parts of one rule must share a line, so
// "reading" on one line and the program with its error on the next give nothing. The number counts
// as well: for the program file, error 2 fires and error 3 does not. Error 8 alone says nothing
// without the text of a refused reservation or commit.
INSTANTIATE_TEST_SUITE_P(
    Table, GameLogRules,
    ::testing::Values(
        RuleCase{"nothing_matches", {"game started", "frame presented"}, {}},
        RuleCase{"shader_model_capital_s_not", {"Shader model 6.6 is not supported"}, {}},
        RuleCase{"shader_model_sm", {"SM 6.6 is not supported"}, {"log-shader-model-6-6"}},
        RuleCase{"agility_and_shader_model_both",
                 {"0x887E0003", "shader model 6.6 unsupported"},
                 {"log-agility-runtime", "log-shader-model-6-6"}},
        RuleCase{"reading_line_alone_not", {"Reading game_zoridivt_master.exe"}, {}},
        RuleCase{"os_error_in_capitals_not", {"reading game_zoridivt_master.exe", "(OS ERROR 3)"}, {}},
        RuleCase{"reading_and_program_in_two_lines_not", {"reading", "game_zoridivt_master.exe (os error 2)"}, {}},
        RuleCase{"xmem_at_the_start", {"XMemVirtualAlloc refused (os error 8)"}, {"log-xmem-reserve"}},
        RuleCase{"os_error_8_alone", {"os error 8"}, {}},
        RuleCase{"hle_without_commit_failure", {"quastel_hle::modules::xmem os error 8"}, {}},
        RuleCase{"hle_with_commit_failure",
                 {"quastel_hle::modules::xmem: committing virtual memory failed (os error 8)"},
                 {"log-xmem-reserve"}},
        RuleCase{"exception_beside_memory",
                 {"Calvora: unhandled exception", "out of memory"},
                 {"log-unhandled-exception", "log-out-of-memory"}},
        RuleCase{"left_to_commit_alone", {"0.4 GB left to commit"}, {"log-commit-memory"}},
        RuleCase{"own_launcher", {"this build starts only from its own launcher"}, {"log-own-launcher-only"}},
        RuleCase{"malformed", {"malformed image"}, {"log-malformed-image"}},
        RuleCase{"access_denied", {"Access is denied."}, {"log-permissions"}},
        RuleCase{"not_permitted", {"saves: Operation not permitted (os error 1)"}, {"log-permissions"}},
        RuleCase{"io_error_is_no_refusal", {"saves: Input/output error (os error 5)"}, {}},
        RuleCase{"no_such_process_is_no_missing_program", {"reading game_zoridivt_master.exe (os error 3)"}, {}},
        // Any bytes are a valid line: the needles are found around broken UTF-8.
        RuleCase{"broken_utf8_around_needles",
                 {"\xFF\xFEout of memory\xC3", "\x80 corrupt \xF0\x9F"},
                 {"log-out-of-memory", "log-cache-rejected"}},
        RuleCase{"empty_lines", {"", ""}, {}}),
    kv_test::RowName{});

TEST(GameLog, TheExceptionAdviceNamesWhatCameWithIt) {
    // Gives the advice of the first finding as a copy, because the findings end with the call.
    // Without a finding the text is empty, so the check fails cleanly and nothing is read from an
    // empty list.
    const auto advice = [](const Lines& lines, bool own) {
        const std::vector<LogFinding> found = scan_game_log(lines, own, false);
        return found.empty() ? std::string() : found.front().problem.advice;
    };
    // With another problem in the log the advice points to that one, whether or not the project
    // has its own play script.
    EXPECT_TRUE(advice({"Calvora: unhandled exception", "out of memory"}, true)
                    .starts_with("The exception followed the problem named with it here"));
    EXPECT_TRUE(advice({"Quastel: unhandled exception", "device removed"}, false)
                    .starts_with("The exception followed the problem named with it here"));
    // When the exception stands alone the flag chooses the advice: the switches set by the
    // project's own script, or the extra switches in Launch options. The phrase may stand anywhere
    // in the text.
    EXPECT_NE(advice({"Calvora: unhandled exception"}, true).find("the project's own play script sets"),
              std::string::npos);
    EXPECT_NE(advice({"Calvora: unhandled exception"}, false).find("Open Launch options and clear the extra switches"),
              std::string::npos);
}

TEST(DiagnoseLogLines, DecidesEveryRuleOnItsOneLine) {
    EXPECT_TRUE(diagnose_log_lines("reading game_zoridivt_master.exe").empty());
    EXPECT_EQ(ids_of(diagnose_log_lines("reading game_zoridivt_master.exe (os error 2)")),
              Ids{"log-game-program-not-found"});
    // The same refusal gets two titles. Alone it counts as a failure at the start; with "frame
    // presented" before it on the same line the game was already running, so the memory ran out
    // during play.
    const std::vector<LogFinding> start = diagnose_log_lines("XMemVirtualAlloc refused os error 8");
    ASSERT_EQ(start.size(), 1U);
    EXPECT_EQ(start[0].problem.title, "This build could not reserve the game's memory at the start.");
    const std::vector<LogFinding> playing = diagnose_log_lines("frame presented; XMemVirtualAlloc refused os error 8");
    ASSERT_EQ(playing.size(), 1U);
    EXPECT_EQ(playing[0].problem.title, "The game ran out of the memory range this build keeps for it.");
    const std::vector<LogFinding> agility = diagnose_log_lines("root signature refused");
    ASSERT_EQ(agility.size(), 1U);
    // No flag for an earlier repair is given here, so the fix is the DLL one and not the driver
    // page.
    EXPECT_EQ(agility[0].problem.fix, fix::agility_dlls);
}

// The cheap look before the rules: maybe on every line a rule fires on (one
// of each rule's texts, every line of the fixture logs), no on lines that
// hold none of their texts.
TEST(MayShowLogProblem, SaysMaybeOnEveryLineARuleFiresOn) {
    // Upper and lower case forms stand side by side where both occur, such as 0x8007000E and
    // 0x8007000e, since the texts are matched by case. A new text in a rule needs a line here, or
    // the quick look could miss it unnoticed.
    Lines firing{"Agility SDK runtime missing",
                 "0x887E0003",
                 "0x887A002D",
                 "root signature refused",
                 "Unsupported bit-flag set",
                 "shader model 6.6 is not supported",
                 "shader model 6.6 not supported",
                 "shader model 6.6 unsupported",
                 "SM 6.6 is not supported",
                 "malformed image",
                 "reading game_zoridivt_master.exe (os error 2)",
                 "this build starts only from its own launcher",
                 "XMemVirtualAlloc refused (os error 8)",
                 "quastel_hle::modules::xmem: committing virtual memory failed (os error 8)",
                 "Quastel: unhandled exception",
                 "Calvora: unhandled exception",
                 "the title's own DLLs are missing: a.dll, b.dll",
                 "DXGI_ERROR_DEVICE_REMOVED",
                 "0x887A0005",
                 "0x887A0007",
                 "device removed",
                 "0.4 GB left to commit",
                 "out of memory",
                 "0x8007000E",
                 "0x8007000e",
                 "pipelines.rejected",
                 "host-pipelines.rejected",
                 "pipeline library rejected",
                 "pipeline cache rejected",
                 "shader cache rejected",
                 "corrupt",
                 "failed to read the cache",
                 "Access is denied.",
                 "permission denied",
                 "saves: Operation not permitted (os error 1)",
                 "x (os error 13)"};
    for (const std::string& line : firing) {
        // Checks the list itself first: a line on which no rule fires would prove nothing about
        // the quick look.
        EXPECT_FALSE(diagnose_log_lines(line).empty()) << "no rule fires on: " << line;
        EXPECT_TRUE(may_show_log_problem(line)) << line;
    }
    for (const fs::directory_entry& file : fs::directory_iterator(logs_dir)) {
        // The golden .json files lie in the same folder and are no logs.
        if (file.path().extension() != ".log") continue;
        for (const std::string& line : read_lines(file.path()))
            if (!diagnose_log_lines(line).empty()) {
                // Tested in one direction only. The quick look may also say maybe on a fixture
                // line that turns out to have no finding.
                EXPECT_TRUE(may_show_log_problem(line)) << line;
            }
    }
    // Here the quick look has to say no. The two long lines are ordinary output of a running game;
    // a maybe on such lines would send them through all the rules for nothing.
    for (const std::string_view line :
         {"", "os", "game started", "Shader model 6.6 is not supported",
          "[00000012] INFO quastel_core::stream: chunk 3 of sector 1 loaded from disk in 3 ms",
          "[00000012] INFO quastel_gpu::host::frame: 59.9 fps, 16.6 ms/frame"}) {
        EXPECT_TRUE(diagnose_log_lines(line).empty()) << line;
        EXPECT_FALSE(may_show_log_problem(line)) << line;
    }
}

struct DllCase {
    const char* name;
    std::string line;
    // Holds no value when the line gives no valid name, so the expected result is never an empty
    // list.
    std::optional<std::vector<std::string>> names;
};

class MissingTitleDlls : public ::testing::TestWithParam<DllCase> {};

TEST_P(MissingTitleDlls, TakesValidNamesBeforeNotIn) {
    EXPECT_EQ(missing_title_dlls(GetParam().line), GetParam().names);
}

using Names = std::vector<std::string>;
const std::string marker = "the title's own DLLs are missing:";
// Lengths count the ending: ".dll" has 4 bytes and is refused, "a.dll" has 5 and is kept, 60
// letters make 64 and are kept, 61 make 65 and are refused. The ending may be in capitals. Reading
// stops at "not in", so x.dll in the folder's path is not taken. Commas, spaces and tabs separate
// names, which leaves only game.dll of "my game.dll". A plus sign or a letter outside ASCII spoils
// the name it stands in.
INSTANTIATE_TEST_SUITE_P(
    Table, MissingTitleDlls,
    ::testing::Values(DllCase{"two_dlls_and_other_kind",
                              marker + " xaudio2_9.dll, XINPUT1_4.DLL, data.rpf not in C:\\Games\\x.dll",
                              Names{"xaudio2_9.dll", "XINPUT1_4.DLL"}},
                      DllCase{"no_marker", "missing: a.dll", std::nullopt},
                      DllCase{"marker_case_matters", "The Title's Own DLLs Are Missing: abc.dll", std::nullopt},
                      DllCase{"four_bytes_rejected_five_kept", marker + " .dll,a.dll", Names{"a.dll"}},
                      DllCase{"sixty_five_bytes_rejected", marker + " " + std::string(61, 'a') + ".dll", std::nullopt},
                      DllCase{"sixty_four_bytes_kept", marker + " " + std::string(60, 'a') + ".dll",
                              Names{std::string(60, 'a') + ".dll"}},
                      DllCase{"space_splits_a_name", marker + " my game.dll", Names{"game.dll"}},
                      DllCase{"tab_trimmed", marker + ",\tgame.dll\t,", Names{"game.dll"}},
                      DllCase{"punctuation_rejected", marker + " ga+me.dll, ga\xC3\xA9me.dll", std::nullopt},
                      DllCase{"nothing_valid", marker + " nothing here", std::nullopt}),
    kv_test::RowName{});

TEST(MissingTitleDlls, ALineWithoutNamesDoesNotStopTheRule) {
    const std::vector<LogFinding> found =
        scan_game_log({marker + " none", marker + " d3dx9_43.dll not in here.dll"}, false, false);
    ASSERT_EQ(found.size(), 1U);
    EXPECT_EQ(found[0].id, "log-title-dlls-missing");
    // Only the name before "not in" reaches the advice; here.dll after it is left out.
    EXPECT_TRUE(found[0].problem.advice.starts_with("The game's own files d3dx9_43.dll are not next to its program"));
}

}  // namespace
}  // namespace kelvoranth::diagnose
