// The line forms of the program-folder launch files and the play-script walk.
#include <gtest/gtest.h>

#include "play/launch_env.h"
#include "support/row_name.h"

namespace kelvoranth::play {
namespace {

// Shared by the .cmd and .bat readers. A pair of nullopt means the line is not taken as a setting,
// which differs from a pair whose value is empty.
struct LineRow {
    std::string name{};
    std::string text{};
    std::optional<SwitchPair> pair{};
};

// Gives the reader one line without its line ending. Spaces around a .cmd line are accepted when a
// whole file is read, as the layer rows of the launch test show.
class CmdLines : public ::testing::TestWithParam<LineRow> {};
TEST_P(CmdLines, Read) { EXPECT_EQ(cmd_default_line(GetParam().text), GetParam().pair); }

// The form is matched exactly: lower-case "if", the same name in both places, capitals in the name
// and a closing quote. Values with a percent sign or a space are refused, so nothing that cmd
// would expand is taken literally. The bare QUASTEL_ prefix passes here, though a switch line with
// that name is dropped. In "nothing after set" a single quote must not serve as both the opening
// and the closing one.
INSTANTIATE_TEST_SUITE_P(
    Forms, CmdLines,
    ::testing::Values(
        LineRow{"sets", R"(if not defined QUASTEL_PIPELINE_WORKERS set "QUASTEL_PIPELINE_WORKERS=2")",
                SwitchPair{"QUASTEL_PIPELINE_WORKERS", "2"}},
        LineRow{"empty value", R"(if not defined QUASTEL_HDR set "QUASTEL_HDR=")", SwitchPair{"QUASTEL_HDR", ""}},
        LineRow{"plain characters", R"(if not defined QUASTEL_A_1 set "QUASTEL_A_1=v1.2-x_y")",
                SwitchPair{"QUASTEL_A_1", "v1.2-x_y"}},
        LineRow{"names differ", R"(if not defined QUASTEL_A set "QUASTEL_B=1")", std::nullopt},
        LineRow{"percent", R"(if not defined QUASTEL_A set "QUASTEL_A=%X%")", std::nullopt},
        LineRow{"space in value", R"(if not defined QUASTEL_A set "QUASTEL_A=1 2")", std::nullopt},
        LineRow{"lower case name", R"(if not defined QUASTEL_a set "QUASTEL_a=1")", std::nullopt},
        LineRow{"prefix only", R"(if not defined QUASTEL_ set "QUASTEL_=1")", SwitchPair{"QUASTEL_", "1"}},
        LineRow{"other prefix", R"(if not defined ZOVK_A set "ZOVK_A=1")", std::nullopt},
        LineRow{"capital If", R"(If not defined QUASTEL_A set "QUASTEL_A=1")", std::nullopt},
        LineRow{"no closing quote", R"(if not defined QUASTEL_A set "QUASTEL_A=1)", std::nullopt},
        LineRow{"nothing after set", R"(if not defined QUASTEL_A set ")", std::nullopt},
        LineRow{"no equals", R"(if not defined QUASTEL_A set "QUASTEL_A")", std::nullopt}),
    kv_test::RowName{});

// The same row type with the other reader, whose rules are stricter in places.
class BatLines : public ::testing::TestWithParam<LineRow> {};
TEST_P(BatLines, Read) { EXPECT_EQ(bat_default_line(GetParam().text), GetParam().pair); }

// Unlike the .cmd form, an empty value gives no pair. Spaces before or after the statement also
// rule it out, and so does a set without quotes.
INSTANTIATE_TEST_SUITE_P(
    Forms, BatLines,
    ::testing::Values(LineRow{"sets", R"(set "QUASTEL_BVH_BUILDER=1")", SwitchPair{"QUASTEL_BVH_BUILDER", "1"}},
                      LineRow{"empty value", R"(set "QUASTEL_A=")", std::nullopt},
                      LineRow{"space in value", R"(set "QUASTEL_A=a b")", std::nullopt},
                      LineRow{"indented", R"(  set "QUASTEL_A=1")", std::nullopt},
                      LineRow{"bare set", "set QUASTEL_A=1", std::nullopt},
                      LineRow{"short name", R"(set "QUAST_A=1")", std::nullopt},
                      LineRow{"quote only", R"(set "")", std::nullopt},
                      LineRow{"trailing space", R"(set "QUASTEL_A=1" )", std::nullopt}),
    kv_test::RowName{});

struct ScriptRow {
    std::string name{};
    std::string text{};
    // Order counts in the comparison, so a row fixes both which pairs are found and where they
    // stand.
    ScriptPairs pairs{};
};

// Each row is a whole script, since blocks, else chains and hashtables can run over several lines.
class PlayScript : public ::testing::TestWithParam<ScriptRow> {};
TEST_P(PlayScript, Pairs) { EXPECT_EQ(read_play_script_pairs(GetParam().text), GetParam().pairs); }

// Gives the rows one condition of each kind: $RayTracing is true by its default, and $Hooks has no
// default and counts as false.
const std::string rt_param = "param([switch]$RayTracing = $true, [switch]$Hooks)\n";
const ScriptPairs bvh{{"QUASTEL_BVH_BUILDER", "1"}};

// In "elseif taken once", $Hooks fails, the first $RayTracing branch gives 2, and the later
// branches are passed over although one has a true condition. An else still belongs to its if
// across blank and comment lines, but not across a statement. In "later value moves to the end",
// A=1, B=2, A=3 becomes B=2, A=3. Blocks the reader can't decide, such as foreach, count as
// inactive, and so does all that is nested in them. Values with a $ or a backtick are skipped.
INSTANTIATE_TEST_SUITE_P(
    Blocks, PlayScript,
    ::testing::Values(
        ScriptRow{"default on condition", rt_param + "if ($RayTracing) { $set.QUASTEL_BVH_BUILDER = '1' }\n", bvh},
        ScriptRow{"parameter without default", rt_param + "if ($Hooks) { $set.QUASTEL_BVH_BUILDER = '1' }\n", {}},
        ScriptRow{"brace on next line", rt_param + "if ($RayTracing)\n{ $set.QUASTEL_BVH_BUILDER = '1' }\n", {}},
        ScriptRow{"else after false",
                  rt_param + "if ($Hooks) { $set.QUASTEL_A = '1' } else { $set.QUASTEL_A = '2' }\n",
                  {{"QUASTEL_A", "2"}}},
        ScriptRow{"no else after true",
                  rt_param + "if ($RayTracing) { $set.QUASTEL_A = '1' } else { $set.QUASTEL_A = '2' }\n",
                  {{"QUASTEL_A", "1"}}},
        ScriptRow{"else across blank and comment lines",
                  rt_param + "if ($Hooks) { $set.QUASTEL_A = '1' }\n\n   # a comment\nelse { $set.QUASTEL_A = '2' }\n",
                  {{"QUASTEL_A", "2"}}},
        ScriptRow{"statement ends the chain",
                  rt_param + "if ($Hooks) { $set.QUASTEL_A = '1' }\nWrite-Host hi\nelse { $set.QUASTEL_A = '2' }\n",
                  {}},
        ScriptRow{"elseif taken once",
                  rt_param + "if ($Hooks) { $set.QUASTEL_A = '1' } elseif ($RayTracing) { $set.QUASTEL_A = '2' } "
                             "elseif ($RayTracing) { $set.QUASTEL_A = '3' } else { $set.QUASTEL_A = '4' }\n",
                  {{"QUASTEL_A", "2"}}},
        ScriptRow{"hashtable keeps its own entries",
                  "$set = @{\n  QUASTEL_PIPELINE_WORKERS = \"2\"\n  QUASTEL_GAME_DIR = 'C:\\g'\n}\n",
                  {{"QUASTEL_PIPELINE_WORKERS", "2"}}},
        ScriptRow{"function body never runs", "function Go {\n  $set.QUASTEL_A = '1'\n}\n", {}},
        ScriptRow{
            "nested in inactive", rt_param + "foreach ($x in $y) { if ($RayTracing) { $set.QUASTEL_A = '1' } }\n", {}},
        ScriptRow{"later value moves to the end",
                  "$set.QUASTEL_A = '1'; $set.QUASTEL_B = '2'\n$set.QUASTEL_A = '3'\n",
                  {{"QUASTEL_B", "2"}, {"QUASTEL_A", "3"}}},
        ScriptRow{"env assignment and expansions skipped",
                  "$env:QUASTEL_A = '1'\n$set.QUASTEL_B = \"$x\"\n$set.QUASTEL_C = '`n'\n$set.QUASTEL_D = '4' # '5'\n",
                  {{"QUASTEL_D", "4"}}},
        ScriptRow{"brace inside quotes is text", "$set.QUASTEL_A = '{x}'\n", {{"QUASTEL_A", "{x}"}}},
        ScriptRow{
            "unclosed quote ends with the line", "$set.QUASTEL_A = '1\n$set.QUASTEL_B = '2'\n", {{"QUASTEL_B", "2"}}},
        ScriptRow{"byte order marks and CRLF", "\xEF\xBB\xBF\xEF\xBB\xBF$set.QUASTEL_A = '1'\r\n", {{"QUASTEL_A", "1"}}},
        ScriptRow{"closing brace with semicolon",
                  "$set = @{\n QUASTEL_A = '1'\n};\n$set.QUASTEL_B = '2'\n",
                  {{"QUASTEL_A", "1"}, {"QUASTEL_B", "2"}}},
        ScriptRow{"launcher folders never taken", "$set.QUASTEL_DATA_DIR = 'x'; $set.QUASTEL_CONFIG = 'y'\n", {}}),
    kv_test::RowName{});

// Calls the single-line step directly, with the enclosing blocks handed in. The pairs are changed
// in place, so the second call builds on what the first one left.
TEST(MergeScriptEnv, TakesNothingUnderAnInactiveBlock) {
    ScriptPairs pairs{{"QUASTEL_A", "0"}};
    // The outer block is active and the inner one is not. One inactive block anywhere around the
    // line is enough to leave the pairs untouched.
    merge_script_env("$set.QUASTEL_B = '1'", {{true, 2}, {false, 2}}, pairs);
    EXPECT_EQ(pairs, (ScriptPairs{{"QUASTEL_A", "0"}}));
    // Any variable name may stand before the dot, and a bare name works as in a hashtable. A goes
    // from 0 to 1 without a second entry, and B is added after it.
    merge_script_env("$s.QUASTEL_A = '1'; QUASTEL_B = '2'", {{true, 1}}, pairs);
    EXPECT_EQ(pairs, (ScriptPairs{{"QUASTEL_A", "1"}, {"QUASTEL_B", "2"}}));
}

}  // namespace
}  // namespace kelvoranth::play
