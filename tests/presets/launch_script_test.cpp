// The launch-script reader: statements, literal entries, the launch
// hashtable with its option blocks, and the conditions over switch parameters.
#include "launcher/presets/launch_script.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/row_name.h"

namespace kelvoranth::presets {
namespace {

// The expected statements are views, so they must point at text that outlives the row; the string
// literals in the table do.
struct SplitCase {
    std::string name;
    std::string line;
    std::vector<std::string_view> statements;
};

class SplitStatements : public ::testing::TestWithParam<SplitCase> {};

// Statements are compared exactly as cut: spaces around them stay, the semicolon goes, and
// everything from an unquoted # on is dropped. In the first row the text after "# note" holds
// another semicolon, yet no third statement comes of it.
TEST_P(SplitStatements, FollowsQuotesAndComments) {
    EXPECT_EQ(split_ps_statements(GetParam().line), GetParam().statements);
}

// In the unclosed row the quote before "open" closes after "B=", and the one after 2 opens again
// and runs to the end, so both semicolons count as quoted and the line stays whole. An empty line
// or a bare comment still gives one empty statement, and a lone semicolon gives two, so the result
// is not empty in any of these rows.
INSTANTIATE_TEST_SUITE_P(
    Lines, SplitStatements,
    ::testing::Values(SplitCase{"two_and_a_comment", "A='1'; B=\"2\" # note; C='3'", {"A='1'", " B=\"2\" "}},
                      SplitCase{"separators_inside_quotes", "A='x;#y'", {"A='x;#y'"}},
                      SplitCase{"other_quote_means_nothing_inside", "A=\"it's\";B='\"'", {"A=\"it's\"", "B='\"'"}},
                      SplitCase{"unclosed_quote_runs_to_the_end", "A='open; B='2'; C", {"A='open; B='2'; C"}},
                      SplitCase{"empty_line", "", {""}}, SplitCase{"only_a_comment", "# all of it", {""}},
                      SplitCase{"bare_separator", ";", {"", ""}}),
    kv_test::RowName{});

// Without a prefix the statement is read as an entry inside the hashtable; with one, as an
// assignment in an option block, where the text before the name must match. An empty pair means
// the statement has to be refused.
struct ParseCase {
    std::string name;
    std::string statement;
    std::optional<std::string> prefix;
    std::optional<LaunchDefault> pair;
};

class ParseDefault : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseDefault, TakesOnlyQuotedLiterals) {
    const auto& row = GetParam();
    // The parser takes a view of the prefix, so the optional string is converted by hand. The view
    // points into the row, which lives on through the call.
    const auto prefix = row.prefix ? std::optional<std::string_view>(*row.prefix) : std::nullopt;
    EXPECT_EQ(parse_launch_default(row.statement, prefix), row.pair);
}

// An entry counts when its name is in capitals with something after QUASTEL_ or ZOVK_, and its
// value is one quoted literal followed by nothing but a comment. A dollar sign is refused even in
// single quotes, where PowerShell would take it as plain text, and so are backticks and control
// characters; the bytes C2 85 are the UTF-8 form of U+0085. An empty value is still a value. The
// prefix is matched with its case, so $Set. does not pass for $set.
INSTANTIATE_TEST_SUITE_P(
    Entries, ParseDefault,
    ::testing::Values(ParseCase{"single_quotes_trimmed", "  QUASTEL_A = '1'  ", {}, LaunchDefault{"QUASTEL_A", "1"}},
                      ParseCase{"hash_inside_value", "QUASTEL_A = \"x # y\"", {}, LaunchDefault{"QUASTEL_A", "x # y"}},
                      ParseCase{"equals_inside_value", "QUASTEL_A='a=b'", {}, LaunchDefault{"QUASTEL_A", "a=b"}},
                      ParseCase{"comment_after", "QUASTEL_A='1'   # why", {}, LaunchDefault{"QUASTEL_A", "1"}},
                      ParseCase{"empty_value", "QUASTEL_A=''", {}, LaunchDefault{"QUASTEL_A", ""}},
                      ParseCase{"zovk_name", "ZOVK_TRACE_2='on'", {}, LaunchDefault{"ZOVK_TRACE_2", "on"}},
                      ParseCase{"text_after_value", "QUASTEL_A='1' + 'b'", {}, std::nullopt},
                      ParseCase{"unclosed_quote", "QUASTEL_A='1", {}, std::nullopt},
                      ParseCase{"variable_in_value", "QUASTEL_A=\"$env:HOME\"", {}, std::nullopt},
                      ParseCase{"dollar_in_single_quotes", "QUASTEL_A='$x'", {}, std::nullopt},
                      ParseCase{"backtick_in_value", "QUASTEL_A=\"a`nb\"", {}, std::nullopt},
                      ParseCase{"tab_in_value", "QUASTEL_A='a\tb'", {}, std::nullopt},
                      ParseCase{"c1_control_in_value", "QUASTEL_A='a\xC2\x85'", {}, std::nullopt},
                      ParseCase{"no_quotes", "QUASTEL_A=1", {}, std::nullopt},
                      ParseCase{"boolean", "QUASTEL_A=$true", {}, std::nullopt},
                      ParseCase{"lower_case_name", "quastel_a='1'", {}, std::nullopt},
                      ParseCase{"mixed_case_name", "QUASTEL_a='1'", {}, std::nullopt},
                      ParseCase{"prefix_only", "QUASTEL_='1'", {}, std::nullopt},
                      ParseCase{"launcher_marker", "ZOVK_LAUNCHER='1'", {}, std::nullopt},
                      ParseCase{"other_name", "PATH='x'", {}, std::nullopt},
                      ParseCase{"no_equals", "Write-Host 'QUASTEL_A'", {}, std::nullopt},
                      ParseCase{"with_prefix", "$set.QUASTEL_A = '1'", "$set.", LaunchDefault{"QUASTEL_A", "1"}},
                      ParseCase{"env_instead_of_prefix", "$env:QUASTEL_A = '1'", "$set.", std::nullopt},
                      ParseCase{"prefix_case", "$Set.QUASTEL_A = '1'", "$set.", std::nullopt},
                      ParseCase{"prefix_missing", "QUASTEL_A = '1'", "$set.", std::nullopt}),
    kv_test::RowName{});

// The position is both input and output: each call starts there, passes over what it cannot use
// and leaves it just behind the entry it returns.
TEST(NextUserSwitch, SkipsWhatTheLauncherSetsAndWhatIsNoLiteral) {
    const std::vector<std::string_view> statements{"QUASTEL_DATA_DIR='d'", "junk",          "QUASTEL_A='1'",
                                                   "QUASTEL_GAME_DIR='g'", "QUASTEL_B='2'", "QUASTEL_CONFIG='c'"};
    // The first call passes 0 and 1, returns the entry at 2 and stops at 3. The second passes 3
    // and returns the one at 4. The third finds just QUASTEL_CONFIG at 5, so it returns nothing
    // and the position ends at 6, the size of the list.
    std::size_t at = 0;
    EXPECT_EQ(next_user_switch_in_script(statements, at), (LaunchDefault{"QUASTEL_A", "1"}));
    EXPECT_EQ(at, 3U);
    EXPECT_EQ(next_user_switch_in_script(statements, at), (LaunchDefault{"QUASTEL_B", "2"}));
    EXPECT_EQ(next_user_switch_in_script(statements, at), std::nullopt);
    EXPECT_EQ(at, statements.size());
}

// A script as projects ship them: switch parameters, the hashtable, option
// blocks in both layouts, and a start line that must never matter.
constexpr std::string_view shipped_script =
    "\xEF\xBB\xBFparam(\r\n"
    "  [switch]$RayTracing = $true,\r\n"
    "  [switch]$Hooks\r\n"
    ")\r\n"
    "$set = [ordered]@{\r\n"
    "  QUASTEL_Z_LAST = '3'; QUASTEL_A_FIRST = \"2\" # speed\r\n"
    "  QUASTEL_NOTE = 'keep # this'\r\n"
    "  QUASTEL_CACHE_DIR = 'C:\\cache'\r\n"
    "  QUASTEL_FROM_ENV = \"$env:X\"\r\n"
    "  QUASTEL_Z_LAST = '4'\r\n"
    "}\r\n"
    "if ($RayTracing) { $set.QUASTEL_BVH_BUILDER = '1' }\r\n"
    "if ($Hooks -and -not $NoHooks) {\r\n"
    "  $set.QUASTEL_GPU_ONLY = '1'\r\n"
    "  # $set.QUASTEL_KNOWN_WRITES = '0'\r\n"
    "  $set.QUASTEL_KNOWN_WRITES = '1'\r\n"
    "}\r\n"
    "foreach ($k in $set.Keys) { Set-Item \"env:$k\" $set[$k] }\r\n"
    "& .\\quastel.exe @args\r\n";

// Covers the whole reader in one go, with a byte order mark and CRLF line ends. The result is
// sorted by name and the later QUASTEL_Z_LAST wins, so 4 replaces 3. QUASTEL_FROM_ENV drops out
// because its value holds a variable, and QUASTEL_CACHE_DIR is left out too. The third option is
// on although $Hooks has no default: what counts is the block in the script, not the parameter's
// value. Its commented-out '0' line changes nothing.
TEST(ReadScriptDefaults, ReadsAShippedScript) {
    const auto defaults = read_script_defaults(shipped_script);
    ASSERT_TRUE(defaults) << defaults.error();
    EXPECT_EQ(defaults->switches, "QUASTEL_A_FIRST=2\nQUASTEL_NOTE=keep # this\nQUASTEL_Z_LAST=4");
    EXPECT_EQ(defaults->script_options, (records::Options{true, false, true}));
}

// One text field serves both outcomes, so a row does not say separately whether it expects
// success.
struct ScriptCase {
    std::string name;
    std::string text;
    std::string result;  // the switches, or the refusal
};

class ReadScript : public ::testing::TestWithParam<ScriptCase> {};

// A refusal is compared by its full message, so a script turned down for another reason fails the
// row as well.
TEST_P(ReadScript, TakesOrRefusesAsWritten) {
    const auto defaults = read_script_defaults(GetParam().text);
    EXPECT_EQ(defaults ? defaults->switches : defaults.error(), GetParam().result);
}

// The three refusals follow the order of reading: no opening line, no closing line, then nothing
// usable between the two.
const std::string no_table = "Expected a $set or $settings PowerShell launch hashtable.";
const std::string no_end = "Could not find the end of the launch hashtable.";
const std::string no_literal = "The script has no supported literal QUASTEL_* launch defaults.";

// The opening brace must end its line and the closing brace must stand alone on its own. A "};"
// therefore does not close the table: reading goes on, and if a bare brace follows, the entries in
// between are taken too. In the unclosed-quote row the value of QUASTEL_A ends after "QUASTEL_B=",
// and the 2 behind it makes the statement no literal; the loss stays within that line, so
// QUASTEL_C is still read. QUASTEL_b_ falls out for its small letter, not for its place in the
// order.
INSTANTIATE_TEST_SUITE_P(
    Scripts, ReadScript,
    ::testing::Values(
        ScriptCase{"empty", "", no_table}, ScriptCase{"only_byte_order_marks", "\xEF\xBB\xBF\xEF\xBB\xBF", no_table},
        ScriptCase{"two_byte_order_marks", "\xEF\xBB\xBF\xEF\xBB\xBF$set = @{\nQUASTEL_A='1'\n}", "QUASTEL_A=1"},
        ScriptCase{"capital_variable", "$Set = @{\nQUASTEL_A='1'\n}", no_table},
        ScriptCase{"other_variable", "$cfg = @{\nQUASTEL_A='1'\n}", no_table},
        ScriptCase{"ordered_settings", "$settings = [ordered]@{\nQUASTEL_A='1'\n}", "QUASTEL_A=1"},
        ScriptCase{"table_on_one_line", "$set = @{ QUASTEL_A='1' }", no_table},
        ScriptCase{"close_with_semicolon", "$set = @{\nQUASTEL_A='1'\n};", no_end},
        ScriptCase{"close_with_comment", "$set = @{\nQUASTEL_A='1'\n} # done", no_end},
        ScriptCase{"semicolon_close_then_real_close", "$set = @{\nQUASTEL_A='1'\n};\nQUASTEL_B='2'\n}",
                   "QUASTEL_A=1\nQUASTEL_B=2"},
        ScriptCase{"only_non_literals",
                   "$set = @{\n QUASTEL_A = \"$x\"\n QUASTEL_B = 1\n quastel_c = '1'\n QUASTEL_DATA_DIR = 'd'\n"
                   " ZOVK_LAUNCHER = '1'\n QUASTEL_D = `\"x`\"\n}",
                   no_literal},
        ScriptCase{"unclosed_quote_hides_the_line", "$set = @{\nQUASTEL_A='1; QUASTEL_B='2'\nQUASTEL_C='3'\n}",
                   "QUASTEL_C=3"},
        ScriptCase{"names_in_byte_order", "$set = @{\nZOVK_B='1'\nQUASTEL_b_='x'\nQUASTEL_Z='2'\nQUASTEL_A='3'\n}",
                   "QUASTEL_A=3\nQUASTEL_Z=2\nZOVK_B=1"},
        ScriptCase{"entries_after_the_table_ignored",
                   "$set = @{\nQUASTEL_A='1'\n}\n$set.QUASTEL_B = '2'\nQUASTEL_C='3'", "QUASTEL_A=1"}),
    kv_test::RowName{});

// The three flags stand for ray tracing, probe rays and hooks, in that order; empty braces expect
// none of them.
struct OptionCase {
    std::string name;
    std::string after;  // the lines after the hashtable
    records::Options options;
};

class ScriptOptions : public ::testing::TestWithParam<OptionCase> {};

// An option is on when at least one block with its condition sets all names of its group to 1.
TEST_P(ScriptOptions, NeedEveryNameOfTheGroupSetToOneInOneBlock) {
    // The table in front has one valid entry, so reading succeeds in each row and just the option
    // blocks differ.
    const std::string script = "$set = @{\nQUASTEL_A = '1'\n}\n" + GetParam().after;
    const auto defaults = read_script_defaults(script);
    ASSERT_TRUE(defaults) << defaults.error();
    EXPECT_EQ(defaults->script_options, GetParam().options);
}

// Conditions match regardless of case and inner spaces, but the opening brace has to stand on the
// condition's line. Within a block the last entry for a name decides: '1' and then '0' leaves the
// option off. Blocks are judged one by one: a second block can turn on what the first left off,
// yet two blocks that each set one half of the probe rays group do not add up. The last row also
// shows that the closing brace may follow the final entry on the same line.
INSTANTIATE_TEST_SUITE_P(
    Blocks, ScriptOptions,
    ::testing::Values(
        OptionCase{"one_line_ray_tracing", "if ($RayTracing) { $set.QUASTEL_BVH_BUILDER = '1' }", {true, false, false}},
        OptionCase{"set_to_zero", "if ($raytracing) { $set.QUASTEL_BVH_BUILDER = '0' }", {}},
        OptionCase{"set_through_env", "if ($raytracing) { $env:QUASTEL_BVH_BUILDER = '1' }", {}},
        OptionCase{"brace_on_next_line", "if ($raytracing)\n{\n$set.QUASTEL_BVH_BUILDER = '1'\n}", {}},
        OptionCase{"block_over_lines", "if ( $raytracing ) {\n$set.QUASTEL_BVH_BUILDER = \"1\"\n}", {true, false, false}},
        OptionCase{"block_never_closed", "if ($raytracing) {\n$set.QUASTEL_BVH_BUILDER = '1'", {}},
        OptionCase{"later_entry_wins",
                   "if ($raytracing) { $set.QUASTEL_BVH_BUILDER = '1'; $set.QUASTEL_BVH_BUILDER = '0' }",
                   {}},
        OptionCase{"commented_entry", "if ($raytracing) {\n  # $set.QUASTEL_BVH_BUILDER = '1'\n}", {}},
        OptionCase{"commented_header", "# if ($raytracing) { $set.QUASTEL_BVH_BUILDER = '1' }", {}},
        OptionCase{"other_condition", "if ($raytracing -or $x) { $set.QUASTEL_BVH_BUILDER = '1' }", {}},
        OptionCase{
            "second_block_counts",
            "if ($raytracing) { $set.QUASTEL_BVH_BUILDER = '0' }\nif ($raytracing) { $set.QUASTEL_BVH_BUILDER = '1' }",
            {true, false, false}},
        OptionCase{
            "probe_rays_both_names",
            "if ($ProbeRays -and -not $RayTracing) { $set.QUASTEL_ACTIVATE_RAYS = '1'; $set.QUASTEL_RT_RESOLVE = '1' }",
            {false, true, false}},
        OptionCase{
            "probe_rays_one_name", "if ($proberays -and -not $raytracing) { $set.QUASTEL_ACTIVATE_RAYS = '1' }", {}},
        OptionCase{"probe_rays_split_over_blocks",
                   "if ($proberays -and -not $raytracing) { $set.QUASTEL_ACTIVATE_RAYS = '1' }\n"
                   "if ($proberays -and -not $raytracing) { $set.QUASTEL_RT_RESOLVE = '1' }",
                   {}},
        OptionCase{"hooks_short_form",
                   "if ($hooks) { $set.QUASTEL_GPU_ONLY = '1'; $set.QUASTEL_KNOWN_WRITES = '1' }",
                   {false, false, true}},
        OptionCase{"hooks_long_form",
                   "if ($Hooks -and -not $NoHooks) {\n$set.QUASTEL_GPU_ONLY = '1'\n$set.QUASTEL_KNOWN_WRITES = '1' }",
                   {false, false, true}}),
    kv_test::RowName{});

// The prefix for block entries comes from the variable that opened the hashtable. With $settings
// as the table, an entry written to $set is not one of its entries and the option stays off, while
// the script as a whole still reads.
TEST(ScriptOptions, UseTheHashtablesOwnVariable) {
    const auto wrong =
        read_script_defaults("$settings = @{\nQUASTEL_A = '1'\n}\nif ($raytracing) { $set.QUASTEL_BVH_BUILDER = '1' }");
    ASSERT_TRUE(wrong);
    EXPECT_FALSE(wrong->script_options.ray_tracing);
    const auto right = read_script_defaults(
        "$settings = @{\nQUASTEL_A = '1'\n}\nif ($raytracing) { $settings.QUASTEL_BVH_BUILDER = '1' }");
    ASSERT_TRUE(right);
    EXPECT_TRUE(right->script_options.ray_tracing);
    // A block before the hashtable is not one of its option blocks.
    const auto before =
        read_script_defaults("if ($raytracing) { $set.QUASTEL_BVH_BUILDER = '1' }\n$set = @{\nQUASTEL_A = '1'\n}");
    ASSERT_TRUE(before);
    EXPECT_FALSE(before->script_options.ray_tracing);
}

// Each text is checked against two groups: ray tracing with its single name and probe rays with
// two, so a row also shows that one group does not turn on the other.
struct AllOnCase {
    std::string name;
    std::string text;
    bool ray_tracing;
    bool probe_rays;
};

class SwitchesAllOn : public ::testing::TestWithParam<AllOnCase> {};

// A group is on when each of its names has the value 1 on the first line that carries it. This is
// the reverse of the script hashtable, where the last entry wins.
TEST_P(SwitchesAllOn, ReadsTheFirstLineOfEachName) {
    EXPECT_EQ(env_switches_all_on(GetParam().text, ray_tracing_switches), GetParam().ray_tracing);
    EXPECT_EQ(env_switches_all_on(GetParam().text, probe_rays_switches), GetParam().probe_rays);
}

// Names and values are trimmed, so " QUASTEL_BVH_BUILDER = 1 " followed by CRLF counts, but the
// value is compared as text, so 01 is not 1. The names of a group may stand in either order with
// other lines between them, even one without an equals sign.
INSTANTIATE_TEST_SUITE_P(
    Lines, SwitchesAllOn,
    ::testing::Values(AllOnCase{"plain", "QUASTEL_BVH_BUILDER=1", true, false},
                      AllOnCase{"spaces_and_crlf", " QUASTEL_BVH_BUILDER = 1 \r\nB=2", true, false},
                      AllOnCase{"first_line_counts", "QUASTEL_BVH_BUILDER=1\nQUASTEL_BVH_BUILDER=0", true, false},
                      AllOnCase{"first_line_off", "QUASTEL_BVH_BUILDER=0\nQUASTEL_BVH_BUILDER=1", false, false},
                      AllOnCase{"not_exactly_one", "QUASTEL_BVH_BUILDER=01", false, false},
                      AllOnCase{"lower_case_name", "quastel_bvh_builder=1", false, false},
                      AllOnCase{"one_of_two", "QUASTEL_ACTIVATE_RAYS=1", false, false},
                      AllOnCase{"both_of_two", "QUASTEL_RT_RESOLVE=1\nX\nQUASTEL_ACTIVATE_RAYS=1", false, true},
                      AllOnCase{"empty", "", false, false}),
    kv_test::RowName{});

// The text is what the user's switch field might hold; the result is that text with the group's
// own lines taken out and written anew at the end.
struct ReplaceCase {
    std::string name;
    std::string text;
    bool hooks;  // the group: hooks, else ray tracing
    bool on;
    std::string result;
};

class ReplaceLines : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceLines, MovesTheGroupToTheEnd) {
    // The function edits its argument in place and the row is const, so it works on a copy.
    std::string text = GetParam().text;
    // Both arms are converted to SwitchGroup so that the conditional has one type whichever group
    // the row picks.
    replace_env_lines(text, GetParam().hooks ? SwitchGroup(hooks_switches) : SwitchGroup(ray_tracing_switches),
                      GetParam().on);
    EXPECT_EQ(text, GetParam().result);
}

// Switching off writes 0 for each name instead of leaving the lines out: turning hooks off in a
// text with just QUASTEL_GPU_ONLY gives two lines, both 0. Line ends come out as plain line feeds,
// and one at the end of the text leaves no empty line before the group. A name is compared whole,
// so QUASTEL_BVH_BUILDERX stays, while the same name with spaces around it is replaced. Lines
// outside the group keep their order.
INSTANTIATE_TEST_SUITE_P(
    Lines, ReplaceLines,
    ::testing::Values(
        ReplaceCase{"group_line_moves", "A=1\nQUASTEL_BVH_BUILDER=0\nB", false, true, "A=1\nB\nQUASTEL_BVH_BUILDER=1"},
        ReplaceCase{"crlf_and_trailing_line_feed", "A=1\r\nQUASTEL_GPU_ONLY=1\r\n", true, false,
                    "A=1\nQUASTEL_GPU_ONLY=0\nQUASTEL_KNOWN_WRITES=0"},
        ReplaceCase{"empty_text", "", false, true, "QUASTEL_BVH_BUILDER=1"},
        ReplaceCase{"spaced_name_and_longer_name", " QUASTEL_BVH_BUILDER =0\nQUASTEL_BVH_BUILDERX=1", false, true,
                    "QUASTEL_BVH_BUILDERX=1\nQUASTEL_BVH_BUILDER=1"},
        ReplaceCase{"leading_empty_line_kept", "\nA=1", false, false, "\nA=1\nQUASTEL_BVH_BUILDER=0"}),
    kv_test::RowName{});

// Names come back in lower case, without the dollar sign and in script order, in the form the
// conditions below take. $Hooks has no default, $Off is false, $Manual is no switch parameter, and
// the hyphen keeps $Probe-Rays out. Several parameters may share a line.
TEST(DefaultOnSwitches, OnlySwitchParametersThatDefaultToTrue) {
    const std::string script =
        "param(\n"
        "  [Parameter()] [switch] $RayTracing = $True,\n"
        "  [switch]$Hooks,\n"
        "  [Switch]$NoHooks=$true, [switch]$Probe-Rays = $true, [switch]$Off = $false\n"
        ")\n"
        "$Manual = $true\n";
    EXPECT_EQ(default_on_script_switches(script), (std::vector<std::string>{"raytracing", "nohooks"}));
}

// The condition is given with its parentheses, in lower case and without spaces; the list holds
// the switches that are on, and a name missing from it is off.
struct ConditionCase {
    std::string name;
    std::string condition;
    std::vector<std::string> on;
    bool result;
};

class Conditions : public ::testing::TestWithParam<ConditionCase> {};

// A condition that does not fit the grammar counts as false, so the block it guards is taken as
// not run.
TEST_P(Conditions, EvaluateStrictlyLeftToRight) {
    EXPECT_EQ(eval_switch_condition(GetParam().condition, GetParam().on), GetParam().result);
}

// With $a on, "$a-or$b-and$c" first gives true for the -or and then false for the missing $c; if
// -and bound tighter it would be true. "$a-and$b-or$c" with $c on goes from false to true the same
// way. The malformed rows have $a on where it matters, so a reader that merely skipped the odd
// part would answer true: two negations would cancel out, for instance, but only one is accepted
// per operand.
INSTANTIATE_TEST_SUITE_P(
    Texts, Conditions,
    ::testing::Values(ConditionCase{"one_operand_off", "($a)", {}, false},
                      ConditionCase{"one_operand_on", "($a)", {"a"}, true}, ConditionCase{"bang", "(!$a)", {}, true},
                      ConditionCase{"not_word", "(-not$a)", {"a"}, false},
                      ConditionCase{"double_parentheses", "(($a))", {"a"}, false},
                      ConditionCase{"no_parentheses", "$a", {"a"}, false}, ConditionCase{"empty", "()", {}, false},
                      ConditionCase{"or_then_and_no_precedence", "($a-or$b-and$c)", {"a"}, false},
                      ConditionCase{"and_then_or", "($a-and$b-or$c)", {"c"}, true},
                      ConditionCase{"hooks_without_no_hooks", "($hooks-and-not$nohooks)", {"hooks"}, true},
                      ConditionCase{"hooks_with_no_hooks", "($hooks-and-not$nohooks)", {"hooks", "nohooks"}, false},
                      ConditionCase{"name_match_is_exact", "($hook)", {"hooks"}, false},
                      ConditionCase{"missing_operand", "($a-and)", {"a"}, false},
                      ConditionCase{"comparison", "($a-eq1)", {"a"}, false},
                      ConditionCase{"two_negations", "(!-not$a)", {"a"}, false}),
    kv_test::RowName{});

}  // namespace
}  // namespace kelvoranth::presets
