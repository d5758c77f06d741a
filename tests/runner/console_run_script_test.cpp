// The replay script: PowerShell literals (quotes, the profile folder) and
// the variables whose names cannot be written into it.

#include <gtest/gtest.h>

#include "console_run_fixture.h"
#include "platform/env.h"
#include "runner/console_run_script.h"
#include "support/row_name.h"

namespace kelvoranth::runner {
namespace {

// Three pieces of the replay script are checked: how a text becomes a PowerShell expression, which
// variable names may be written, and the full script made from a record. The literal tests set
// USERPROFILE through an EnvOverride, let script_profile_folder read it, and pass the result to
// powershell_literal. The script tests fill a DevRunCommand by hand and pass no profile folder, so
// paths there appear as plain quoted literals.
struct LiteralCase {
    const char* name;
    std::optional<std::string> profile_variable;  // USERPROFILE as the launcher sees it
    std::string text;
    std::string literal;
};

class PowerShellLiteral : public ::testing::TestWithParam<LiteralCase> {};

// The profile folder comes through the environment seam, as a recording reads it.
TEST_P(PowerShellLiteral, GivesAnExpressionWhoseValueIsTheText) {
    // The pinned environment leaves USERPROFILE unset; the row's value replaces that before the
    // override is installed, and the override must exist before script_profile_folder is called.
    platform::EnvValues values = testing::pinned_environment();
    values["USERPROFILE"] = GetParam().profile_variable;
    const platform::EnvOverride env(std::move(values));
    const std::optional<std::string> profile = script_profile_folder();
    EXPECT_EQ(powershell_literal(GetParam().text, profile), GetParam().literal);
}

// PowerShell accepts the curly, low and reversed single quotes as string delimiters just like the
// ASCII one, so each is doubled: it's becomes 'it''s'. Double quotes, $ and the backtick have no
// special meaning inside single quotes and stay as they are.
INSTANTIATE_TEST_SUITE_P(
    Quotes, PowerShellLiteral,
    ::testing::Values(
        LiteralCase{"ascii quote", std::nullopt, "it's", "'it''s'"},
        LiteralCase{"left and right quotes", std::nullopt, "\u2018a\u2019", "'\u2018\u2018a\u2019\u2019'"},
        LiteralCase{"low and reversed quotes", std::nullopt, "\u201Ab\u201B", "'\u201A\u201Ab\u201B\u201B'"},
        LiteralCase{"double quotes stay single", std::nullopt, "\"x\" \u201Cy\u201D", "'\"x\" \u201Cy\u201D'"},
        LiteralCase{"nothing expands", std::nullopt, "$HOME `n $(x)", "'$HOME `n $(x)'"},
        LiteralCase{"line feed stays inside", std::nullopt, "a\nb", "'a\nb'"},
        LiteralCase{"empty", std::nullopt, "", "''"}),
    kv_test::RowName{});

// The folder is replaced only when the text equals it or continues with a slash or backslash, so
// /home/alice is not taken for /home/al plus "ice". The match ignores letter case, and the
// remainder is quoted by the usual rules. Parentheses keep the concatenation a single expression
// where the script uses it as an argument. A folder that is unset, empty, under 3 bytes or not
// UTF-8 is not used, and the text is written out in full.
INSTANTIATE_TEST_SUITE_P(
    ProfileFolder, PowerShellLiteral,
    ::testing::Values(LiteralCase{"equal", "/home/al", "/home/al", "$env:USERPROFILE"},
                      LiteralCase{"equal in another case", "C:\\Users\\Al", "c:\\users\\AL", "$env:USERPROFILE"},
                      LiteralCase{"under it with a slash", "/home/al", "/home/al/games", "($env:USERPROFILE + '/games')"},
                      LiteralCase{"under it with a backslash", "C:\\Users\\Al", "C:\\Users\\Al\\it's",
                                  "($env:USERPROFILE + '\\it''s')"},
                      LiteralCase{"look-alike prefix", "/home/al", "/home/alice/games", "'/home/alice/games'"},
                      LiteralCase{"elsewhere", "/home/al", "/opt/al", "'/opt/al'"},
                      LiteralCase{"unset", std::nullopt, "/home/al/games", "'/home/al/games'"},
                      LiteralCase{"shorter than 3 bytes", "C:", "C:\\games", "'C:\\games'"},
                      LiteralCase{"empty", "", "/games", "'/games'"},
                      LiteralCase{"not UTF-8", "/home/\xff", "/home/\xff/x", "'/home/\xff/x'"}),
    kv_test::RowName{});

struct NameCase {
    const char* name;
    std::string text;
    bool safe;
};

class ScriptSafeName : public ::testing::TestWithParam<NameCase> {};

TEST_P(ScriptSafeName, RefusesWhatWouldEndOrBreakTheVariable) {
    EXPECT_EQ(is_script_safe_name(GetParam().text), GetParam().safe);
}

// Names are written between ${env: and a closing brace, where that brace would end the name early
// and a backtick acts as an escape. Line breaks, including the Unicode ones, and other control
// characters are refused too. An opening brace, a quote or a non-ASCII letter does no harm there.
INSTANTIATE_TEST_SUITE_P(
    Names, ScriptSafeName,
    ::testing::Values(NameCase{"plain", "RUST_LOG", true}, NameCase{"open brace and quote", "A{B'C", true},
                      NameCase{"non ASCII letter", "\u00C9T\u00C9", true}, NameCase{"closing brace", "A}B", false},
                      NameCase{"backtick", "A`B", false}, NameCase{"line feed", "A\nB", false},
                      NameCase{"carriage return", "A\rB", false}, NameCase{"tab", "A\tB", false},
                      NameCase{"delete", "A\x7F", false}, NameCase{"next line U+0085", "A\u0085B", false},
                      NameCase{"line separator U+2028", "A\u2028B", false},
                      NameCase{"paragraph separator U+2029", "A\u2029B", false}, NameCase{"empty", "", false}),
    kv_test::RowName{});

// A name that could end "${env:...}" or the line would let a variable's value
// run as script; such names, and secret-looking names with line breaks,
// appear only in one-line comments.
TEST(DevRunScript, NamesThatCannotBeWrittenBecomeOneLineComments) {
    DevRunCommand record;
    record.program = "game";
    record.left_out = {"X_TOKEN\nRemove-Item -Recurse /"};
    // Each entry yields one line at its own position, so comments and assignments alternate in
    // record order. NL has no value, yet its name is still checked and reported like the others.
    record.env = {
        {"BAD}NAME", "x'); Remove-Item -Recurse /; ('"}, {"NL\nNAME", std::nullopt}, {"OK", "v"}, {"TICK`NAME", "y"}};
    // The terminal output goes beside the given log: the .log ending becomes .terminal.log, so the
    // replay does not write over the recording's own file.
    EXPECT_EQ(dev_run_script(record, "/data/logs/devrun/p-20250131T074502Z.log", std::nullopt),
              "# Kelvoranth developer run: the command Play used for this build, to run again in a terminal.\n"
              "# Made on this PC for this PC. Read it before you share it: it holds your folders.\n"
              "# Run it with: powershell -ExecutionPolicy Bypass -File <this file>\n"
              "# X_TOKEN<U+000A>Remove-Item -Recurse / was left out (it may hold a secret).\n"
              "# BAD}NAME was left out of this script (its name cannot be written safely).\n"
              "# NL<U+000A>NAME was left out of this script (its name cannot be written safely).\n"
              "${env:OK} = 'v'\n"
              "# TICK`NAME was left out of this script (its name cannot be written safely).\n"
              "& 'game' 2>&1 | Tee-Object -FilePath '/data/logs/devrun/p-20250131T074502Z.terminal.log'\n"
              "exit $LASTEXITCODE\n");
}

// Carriage return and U+2028 could end the comment line just as a line feed does. Codes are padded
// to at least four hex digits, so byte 01 shows as <U+0001>.
TEST(DevRunScript, ShowsOtherControlCharactersOfNamesByTheirCodePoint) {
    DevRunCommand record;
    record.program = "game";
    record.left_out = {"A\rB\u2028C\x01"};
    const std::string script = dev_run_script(record, "/d/x.log", std::nullopt);
    EXPECT_NE(script.find("# A<U+000D>B<U+2028>C<U+0001> was left out (it may hold a secret).\n"), std::string::npos)
        << script;
}

}  // namespace
}  // namespace kelvoranth::runner
