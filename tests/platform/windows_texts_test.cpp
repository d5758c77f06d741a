// The texts, output readers and decision tables around the Windows build
// tools, and the lossy UTF-8 reading of child output they rest on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/child_command.h"
#include "platform/utf8_text.h"
#include "platform/windows_texts.h"

namespace kelvoranth::platform {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Works for any row type with a name member. GoogleTest accepts only letters, digits and
// underscores in these names, and they must be unique within a table.
template <typename Case>
std::string row_name(const ::testing::TestParamInfo<Case>& info) {
    return std::string(info.param.name);
}

// U+FFFD REPLACEMENT CHARACTER in UTF-8. It stands above the tables because their rows are put
// together from it.
const std::string fffd = "\xEF\xBF\xBD";

// ---- reading child output

struct LinesCase {
    const char* name;
    // Failure messages name the row instead of dumping its bytes.
    friend void PrintTo(const LinesCase& row, std::ostream* out) { *out << row.name; }
    std::string output;
    std::vector<std::string> lines;
};
class OutputLines : public ::testing::TestWithParam<LinesCase> {};
// A carriage return goes only when a line feed comes right after it; elsewhere it is part of the
// line.
TEST_P(OutputLines, SplitAtLineFeedsDroppingTheCarriageReturnBefore) {
    EXPECT_EQ(output_lines(GetParam().output), GetParam().lines);
}
// A final line feed closes the last line and does not open an empty one. In BlankLinesKept the
// feeds delimit "a", a lone carriage return that becomes "", "" and "b". In the last row the
// cut-off \xC3 is replaced without swallowing the feed behind it.
INSTANTIATE_TEST_SUITE_P(Table, OutputLines,
                         ::testing::Values(LinesCase{"Empty", "", {}}, LinesCase{"NoFinalFeed", "a\nb", {"a", "b"}},
                                           LinesCase{"CrLf", "a\r\nb\r\n", {"a", "b"}},
                                           LinesCase{"LoneCarriageReturnKept", "a\rb\n", {"a\rb"}},
                                           LinesCase{"BlankLinesKept", "a\n\r\n\nb\n", {"a", "", "", "b"}},
                                           LinesCase{"InvalidBytesReplaced", "x\xFFy\n\xC3\n", {"x" + fffd + "y", fffd}}),
                         row_name<LinesCase>);

// The bytes field is the input and text the expected reading; equal fields mark the input as valid
// UTF-8.
struct LossyCase {
    const char* name;
    friend void PrintTo(const LossyCase& row, std::ostream* out) { *out << row.name; }
    std::string bytes;
    std::string text;
};
class LossyUtf8 : public ::testing::TestWithParam<LossyCase> {};
TEST_P(LossyUtf8, OneReplacementPerMaximalIllFormedPart) {
    EXPECT_EQ(lossy_utf8(GetParam().bytes), GetParam().text);
    // Ties the two functions together: input is valid exactly when the lossy reading leaves it
    // unchanged. Looking for U+FFFD in the result would not do, since that character may itself be
    // in valid input.
    EXPECT_EQ(is_valid_utf8(GetParam().bytes), GetParam().bytes == GetParam().text);
}
// The number of replacements follows from how far a sequence could still have become valid.
// \xE2\x82 is a good beginning, so it counts once. \xED allows no \xA0 after it, so the
// surrogate's three bytes count one by one, and \xF4 allows no \x90, which gives four. Literals
// are split after some escapes because a hex escape would otherwise take in a following letter
// such as a or b.
INSTANTIATE_TEST_SUITE_P(Table, LossyUtf8,
                         ::testing::Values(LossyCase{"Ascii", "abc", "abc"},
                                           LossyCase{"ValidMultiByte", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
                                                     "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
                                           LossyCase{"ReplacementCharacterItselfValid", fffd, fffd},
                                           LossyCase{"StrayContinuation",
                                                     "a\x80"
                                                     "b",
                                                     "a" + fffd + "b"},
                                           LossyCase{"TruncatedThreeByteIsOne",
                                                     "\xE2\x82"
                                                     "a",
                                                     fffd + "a"},
                                           LossyCase{"OverlongTwoByteIsTwo", "\xC0\xAF", fffd + fffd},
                                           LossyCase{"SurrogateIsThree", "\xED\xA0\x80", fffd + fffd + fffd},
                                           LossyCase{"AboveMaximumIsFour", "\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},
                                           LossyCase{"TruncatedFourByteAtEnd", "\xF0\x9F\x98", fffd},
                                           // Long ASCII runs are passed over eight bytes at a time: what
                                           // follows them, inside a word or at its edge, is still read.
                                           LossyCase{"StrayAfterAWordOfAscii", "12345678\x80", "12345678" + fffd},
                                           LossyCase{"StrayInsideTheSecondWord",
                                                     "12345678abc\xFF"
                                                     "defgh",
                                                     "12345678abc" + fffd + "defgh"},
                                           LossyCase{"SequenceAcrossAWordEdge",
                                                     "1234567\xC3\xA9"
                                                     "bcdefgh\xE2\x82",
                                                     "1234567\xC3\xA9"
                                                     "bcdefgh" +
                                                         fffd}),
                         row_name<LossyCase>);

// Trimming works on whole characters at both ends and leaves white space between other characters
// alone.
TEST(Utf8Text, TrimsUnicodeWhiteSpaceOnly) {
    EXPECT_EQ(trim_white_space(" \t\r\n x y \x0B\x0C"), "x y");
    // NO-BREAK SPACE and IDEOGRAPHIC SPACE are white space; ZERO WIDTH SPACE is not.
    EXPECT_EQ(trim_white_space("\xC2\xA0"
                               "a\xE3\x80\x80"),
              "a");
    // The literal is split because the letter a is a hex digit and would be read as part of the
    // escape before it.
    EXPECT_EQ(trim_white_space("\xE2\x80\x8B"
                               "a"),
              "\xE2\x80\x8B"
              "a");
    // An invalid byte is not white space: it stops the trimming and comes through unreplaced,
    // unlike in lossy_utf8.
    EXPECT_EQ(trim_white_space(" \xFF "), "\xFF");
    EXPECT_EQ(trim_white_space(" \xC2\xA0\t"), "");
    // The end is read backwards: only whole white-space characters go.
    EXPECT_EQ(trim_white_space("a\xE3\x80"), "a\xE3\x80");
    // NO-BREAK SPACE goes first, then the stray \x80 ends the backward reading. It must not be
    // taken for the tail of a white-space character.
    EXPECT_EQ(trim_white_space("a\x80\xC2\xA0"), "a\x80");
    // The emoji also ends in \x80, a byte that closes some white-space characters, so the last
    // byte alone cannot decide.
    EXPECT_EQ(trim_white_space("a\xF0\x9F\x98\x80\xE2\x80\xAF"), "a\xF0\x9F\x98\x80");
    EXPECT_EQ(trim_white_space("\xE3\x80\x80"), "");
}

TEST(Utf8Text, PathsNotValidUnicodeAreShownReplacedOrRefused) {
    EXPECT_EQ(path_display_text(fs::path("ok\xFFname")), "ok" + fffd + "name");
    // The display text is for showing only. Where the exact name matters, the caller gets no value
    // instead of a changed name.
    EXPECT_EQ(path_utf8_text(fs::path("ok\xFFname")), std::nullopt);
    EXPECT_EQ(path_utf8_text(fs::path("10.0.22621.0")), "10.0.22621.0");
    // Windows paths are UTF-16: a surrogate without its partner is not Unicode.
    EXPECT_EQ(lossy_utf16(std::wstring{L'a', static_cast<wchar_t>(0xD800), L'b'}), "a" + fffd + "b");
    // A proper pair joins into one character: 0x10000 + (0xD83D - 0xD800) * 0x400 + (0xDE00 -
    // 0xDC00) = 0x1F600, which takes four bytes in UTF-8.
    EXPECT_EQ(lossy_utf16(std::wstring{static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDE00)}), "\xF0\x9F\x98\x80");
    // The second half of a pair is no more valid alone than the first half.
    EXPECT_FALSE(is_valid_utf16(std::wstring{static_cast<wchar_t>(0xDE00)}));
    EXPECT_TRUE(is_valid_utf16(std::wstring{static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDE00)}));
}

// ---- vswhere and the vcvars64 environment

TEST(VswhereTexts, ArgumentsAndFolderLines) {
    // ElementsAre checks the order as well, which matters because an option's value must come
    // right after it.
    EXPECT_THAT(vswhere_install_paths_arguments(),
                ElementsAre("-all", "-prerelease", "-products", "*", "-property", "installationPath"));
    EXPECT_THAT(vswhere_version_arguments(fs::path("C:\\VS\\2022\\Community")),
                ElementsAre("-path", "C:\\VS\\2022\\Community", "-property", "installationVersion"));
    // Unlike output_lines, this reader trims each line and drops the blank ones, so every entry
    // left is a folder text. Invalid bytes are still replaced.
    EXPECT_THAT(vswhere_folder_lines("C:\\VS\\A\r\n\r\n   \t\r\n  C:\\VS\\B  \r\nC:\\V\xFF\n"),
                ElementsAre("C:\\VS\\A", "C:\\VS\\B", "C:\\V" + fffd));
    EXPECT_THAT(vswhere_folder_lines(""), IsEmpty());
}

struct VcvarsCase {
    const char* name;
    friend void PrintTo(const VcvarsCase& row, std::ostream* out) { *out << row.name; }
    // No value and an empty value differ: without a version the script is called with no argument,
    // while an empty version is refused.
    std::optional<std::string_view> version;
    // No value here means the version was refused and no command text is made.
    std::optional<std::string> arguments;
};
class VcvarsCommand : public ::testing::TestWithParam<VcvarsCase> {};
TEST_P(VcvarsCommand, CallsTheScriptThenSet) {
    EXPECT_EQ(vcvars_command_arguments(fs::path("C:\\VS\\VC\\Auxiliary\\Build\\vcvars64.bat"), GetParam().version),
              GetParam().arguments);
}
// The outer quotes wrap everything after /c, and cmd removes that outer pair, leaving the script
// path in its own quotes. The script's output goes to nul so that only the listing from set is
// read, and && runs set only if the call succeeded. The version stands unquoted, so anything but
// digits and points is refused: in "1 & calc" cmd would take the & as the start of another
// command.
INSTANTIATE_TEST_SUITE_P(
    Table, VcvarsCommand,
    ::testing::Values(
        VcvarsCase{"NoVersion", std::nullopt, R"(/d /c "call "C:\VS\VC\Auxiliary\Build\vcvars64.bat" >nul && set")"},
        VcvarsCase{"Version", "10.0.22621.0",
                   R"(/d /c "call "C:\VS\VC\Auxiliary\Build\vcvars64.bat" 10.0.22621.0 >nul && set")"},
        VcvarsCase{"DotsOnly", "..", R"(/d /c "call "C:\VS\VC\Auxiliary\Build\vcvars64.bat" .. >nul && set")"},
        VcvarsCase{"EmptyVersion", "", std::nullopt}, VcvarsCase{"Letter", "10.0a", std::nullopt},
        VcvarsCase{"CommandInjection", "1 & calc", std::nullopt}, VcvarsCase{"Plus", "+10", std::nullopt}),
    row_name<VcvarsCase>);

// Entries without an equals sign are dropped, and so are those with an empty name, such as
// "=C:=C:\\games", the form cmd uses for the current folder of a drive. An empty value is kept.
// Later equals signs belong to the value, so "OPT=a=b==c" gives OPT and "a=b==c".
TEST(VcvarsEnvironment, PairsSplitAtTheFirstEqualsSignUntrimmed) {
    EXPECT_EQ(vcvars_env_pairs(
                  {"PATH=C:\\a;C:\\b", "no equals here", "=C:=C:\\games", "OPT=a=b==c", " Sp = v ", "EMPTY=", ""}),
              (BuildEnvironment{{"PATH", "C:\\a;C:\\b"}, {"OPT", "a=b==c"}, {" Sp ", " v "}, {"EMPTY", ""}}));
}

TEST(VcvarsEnvironment, PathAndLibNamesMatchInAnyAsciiCase) {
    EXPECT_TRUE(has_path_variable({{"A", "1"}, {"pAtH", "x"}}));
    // The whole name must match: longer names, shorter names and names with blanks around them do
    // not count.
    EXPECT_FALSE(has_path_variable({{"PATHEXT", "x"}, {"PAT", "x"}, {" PATH", "x"}, {"Path ", "x"}}));
    EXPECT_FALSE(has_path_variable({}));
    // The first match in the list wins, whatever its case, and LIBPATH is not taken for LIB.
    EXPECT_EQ(lib_value({{"LIBPATH", "no"}, {"Lib", "first"}, {"LIB", "second"}}), "first");
    // A missing variable reads as the empty string, which lib_folders turns into an empty list.
    EXPECT_EQ(lib_value({{"LIBPATH", "no"}, {"LI", "no"}}), "");
}

TEST(VcvarsEnvironment, LibValueSplitsIntoTrimmedFolders) {
    // Splitting comes down to the semicolons: the pieces are " C:\\a ", "", " ", "\tC:\\b c", ""
    // and "". After trimming, the empty ones are dropped, while the blank inside "C:\\b c" stays.
    EXPECT_THAT(lib_folders(" C:\\a ;; ;\tC:\\b c;;"), ElementsAre("C:\\a", "C:\\b c"));
    EXPECT_THAT(lib_folders(""), IsEmpty());
    EXPECT_THAT(lib_folders(";;"), IsEmpty());
    EXPECT_THAT(lib_folders("C:\\one"), ElementsAre("C:\\one"));
}

struct MissingCase {
    const char* name;
    friend void PrintTo(const MissingCase& row, std::ostream* out) { *out << row.name; }
    // Filled by position in the table. As the rows show, the first three flags are true when a
    // part is there, but the fourth is true when the SDK libraries are missing, so the case with
    // nothing wrong is true, true, true, false.
    MsvcFacts facts;
    std::vector<std::string> texts;
};
class MissingParts : public ::testing::TestWithParam<MissingCase> {};
// The toolset side reports first and the SDK side second, each with one text at the most.
TEST_P(MissingParts, AtMostOneToolsetTextThenOneSdkText) {
    EXPECT_EQ(missing_parts_texts(GetParam().facts), GetParam().texts);
}
// Copied into strings so that the rows can list them as the expected std::string values.
const std::string toolset{missing_toolset_text}, crt{missing_crt_text}, sdk{missing_sdk_text},
    sdk_libraries{missing_sdk_libraries_text};
// A missing linker already asks for the whole toolset, so the CRT text is left out then. It
// appears only when the linker is there and the CRT is not. The two sides are independent:
// CrtAndSdkLibraries gives one text from each.
INSTANTIATE_TEST_SUITE_P(
    Table, MissingParts,
    ::testing::Values(MissingCase{"AllThere", {true, true, true, false}, {}},
                      MissingCase{"NothingThere", {false, false, false, false}, {toolset, sdk}},
                      MissingCase{"NoLinkerHidesCrt", {false, false, true, false}, {toolset}},
                      MissingCase{"LinkerWithoutCrt", {true, false, true, false}, {crt}},
                      MissingCase{"NoSdk", {true, true, false, false}, {sdk}},
                      MissingCase{"SdkLibrariesMissing", {true, true, true, true}, {sdk_libraries}},
                      MissingCase{"CrtAndSdkLibraries", {true, false, true, true}, {crt, sdk_libraries}}),
    row_name<MissingCase>);

// ---- Windows SDK

TEST(RegistryRoot, ArgumentsOfTheQuery) {
    // The key holds blanks but is passed as one list entry; quoting is left to the building of the
    // command line.
    EXPECT_THAT(reg_kits_root_arguments(),
                ElementsAre("query", "HKLM\\SOFTWARE\\Microsoft\\Windows Kits\\Installed Roots", "/v", "KitsRoot10"));
}

struct RegCase {
    const char* name;
    friend void PrintTo(const RegCase& row, std::ostream* out) { *out << row.name; }
    std::string output;
    // No value means that no usable line was found, which covers empty output and a value with
    // nothing in it.
    std::optional<std::string> root;
};
class RegistryRootOutput : public ::testing::TestWithParam<RegCase> {};
TEST_P(RegistryRootOutput, ReadsTheFirstKitsRoot10Value) {
    EXPECT_EQ(kits_root_from_reg_output(GetParam().output), GetParam().root);
}
// The key line that reg prints above its values. The reader has to pass over it to reach the value
// line.
const std::string reg_header = "\r\nHKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows Kits\\Installed Roots\r\n";
// A line counts when its name is KitsRoot10 in exactly this case, its type is REG_SZ and some text
// follows. That text runs to the end of the line, so the blanks in "Program Files (x86)" and the
// final backslash survive. A line that fails any of these is skipped and the search goes on, as
// EmptyOneSkippedForNext shows.
INSTANTIATE_TEST_SUITE_P(
    Table, RegistryRootOutput,
    ::testing::Values(
        RegCase{"Usual", reg_header + "    KitsRoot10    REG_SZ    C:\\Program Files (x86)\\Windows Kits\\10\\\r\n\r\n",
                "C:\\Program Files (x86)\\Windows Kits\\10\\"},
        RegCase{"NothingAfterType", reg_header + "    KitsRoot10    REG_SZ   \r\n", std::nullopt},
        RegCase{"NameCaseMatters", "    kitsroot10    REG_SZ    C:\\K\\\r\n", std::nullopt},
        RegCase{"OtherTypeSkipped", "    KitsRoot10    REG_EXPAND_SZ    C:\\K\\\r\n", std::nullopt},
        RegCase{"OtherValueBeforeSkipped",
                "    KitsRoot81    REG_SZ    C:\\Old\\\r\n    KitsRoot10    REG_SZ    C:\\New\\\r\n", "C:\\New\\"},
        RegCase{"FirstOfTwoWins", "KitsRoot10 REG_SZ C:\\A\nKitsRoot10 REG_SZ C:\\B\n", "C:\\A"},
        RegCase{"EmptyOneSkippedForNext", "KitsRoot10 REG_SZ \nKitsRoot10 REG_SZ C:\\B\n", "C:\\B"},
        RegCase{"TabsAndNoFinalFeed", "\tKitsRoot10\tREG_SZ\tC:\\K", "C:\\K"},
        RegCase{"ConsoleCodePageBytesReplaced", "KitsRoot10 REG_SZ C:\\Jeux\x82\\10\\\r\n", "C:\\Jeux" + fffd + "\\10\\"},
        RegCase{"ComplaintOnly", "", std::nullopt}),
    row_name<RegCase>);

struct KeyCase {
    const char* name;
    friend void PrintTo(const KeyCase& row, std::ostream* out) { *out << row.name; }
    std::string_view version;
    // One number per part between points, so there is at least one: the empty version has a single
    // empty part and gives {0}.
    std::vector<std::uint64_t> key;
};
class SdkVersionKey : public ::testing::TestWithParam<KeyCase> {};
TEST_P(SdkVersionKey, PartsReadAsNumbersElseZero) { EXPECT_EQ(sdk_version_key(GetParam().version), GetParam().key); }
// The largest value a part can hold, 18446744073709551615.
constexpr std::uint64_t u64_max = std::numeric_limits<std::uint64_t>::max();
// A part that is not a number becomes 0 without spoiling its neighbours, so "-1.2" gives {0, 2}.
// One leading plus is allowed. A part one above the largest value also becomes 0; it neither wraps
// nor stays at the maximum.
INSTANTIATE_TEST_SUITE_P(
    Table, SdkVersionKey,
    ::testing::Values(
        KeyCase{"Usual", "10.0.22621.0", {10, 0, 22621, 0}}, KeyCase{"TrailingPointAddsZero", "10.0.", {10, 0, 0}},
        KeyCase{"Empty", "", {0}}, KeyCase{"NotAVersion", "wdf", {0}}, KeyCase{"OnePlusAllowed", "+10.+0", {10, 0}},
        KeyCase{"TwoPlusesNot", "++10", {0}}, KeyCase{"MinusNot", "-1.2", {0, 2}},
        KeyCase{"LonePlusIsZero", "+.1", {0, 1}}, KeyCase{"LeadingZeros", "10.0.01", {10, 0, 1}},
        KeyCase{"Largest", "18446744073709551615", {u64_max}}, KeyCase{"TooLarge", "18446744073709551616.1", {0, 1}}),
    row_name<KeyCase>);

struct OrderCase {
    const char* name;
    friend void PrintTo(const OrderCase& row, std::ostream* out) { *out << row.name; }
    // In the order of discovery, which is part of the input because it decides between versions
    // with equal keys.
    std::vector<std::string> found;
    std::vector<std::string> ordered;
};
class SdkVersionOrder : public ::testing::TestWithParam<OrderCase> {};
// Sorting must come before merging, since only neighbours are compared for being copies.
TEST_P(SdkVersionOrder, NewestFirstStableThenAdjacentCopiesMerged) {
    EXPECT_EQ(order_sdk_versions(GetParam().found), GetParam().ordered);
}
INSTANTIATE_TEST_SUITE_P(
    Table, SdkVersionOrder,
    ::testing::Values(
        OrderCase{"NewestFirst",
                  {"10.0.19041.0", "10.0.22621.0", "10.0.26100.0"},
                  {"10.0.26100.0", "10.0.22621.0", "10.0.19041.0"}},
        OrderCase{"NumbersNotText", {"10.0.9600.0", "10.0.22621.0"}, {"10.0.22621.0", "10.0.9600.0"}},
        OrderCase{"LongerKeyGreater", {"10.0.22621", "10.0.22621.0"}, {"10.0.22621.0", "10.0.22621"}},
        OrderCase{"EqualKeysKeepDiscoveryOrder", {"10.0.1", "10.0.01"}, {"10.0.1", "10.0.01"}},
        OrderCase{"EqualKeysOtherDiscoveryOrder", {"10.0.01", "10.0.1"}, {"10.0.01", "10.0.1"}},
        OrderCase{"CopiesThroughTwoRootsMerged",
                  {"10.0.22621.0", "10.0.19041.0", "10.0.22621.0", "10.0.19041.0"},
                  {"10.0.22621.0", "10.0.19041.0"}},
        OrderCase{"OnlyAdjacentCopiesMerged", {"10.0.1", "10.0.01", "10.0.1"}, {"10.0.1", "10.0.01", "10.0.1"}},
        OrderCase{"NonVersionLast", {"wdf", "10.0.19041.0"}, {"10.0.19041.0", "wdf"}}, OrderCase{"Empty", {}, {}}),
    row_name<OrderCase>);

// ---- Visual Studio Installer

struct ComponentCase {
    const char* name;
    friend void PrintTo(const ComponentCase& row, std::ostream* out) { *out << row.name; }
    // No value stands for an installation whose major version could not be found out.
    std::optional<std::uint32_t> major;
    std::string_view component;
};
class SdkComponent : public ::testing::TestWithParam<ComponentCase> {};
TEST_P(SdkComponent, ChosenByMajorVersion) {
    // The view is compared by content, and the same component is then expected inside the full
    // modify text.
    EXPECT_EQ(sdk_component_for_major(GetParam().major), GetParam().component);
    // The modify text carries the component between the fixed pieces.
    EXPECT_EQ(modify_arguments(fs::path("C:\\Program Files\\Microsoft Visual Studio\\2022\\Community"),
                               sdk_component_for_major(GetParam().major)),
              "modify --installPath \"C:\\Program Files\\Microsoft Visual Studio\\2022\\Community\" --add "
              "Microsoft.VisualStudio.Component.VC.Tools.x86.x64 --add " +
                  std::string(GetParam().component) + " --passive --norestart");
}
constexpr std::string_view sdk10_19041 = "Microsoft.VisualStudio.Component.Windows10SDK.19041";
constexpr std::string_view sdk11_22621 = "Microsoft.VisualStudio.Component.Windows11SDK.22621";
constexpr std::string_view sdk11_26100 = "Microsoft.VisualStudio.Component.Windows11SDK.26100";
// The rows sit on both sides of each change: 16 and below take the Windows 10 SDK, 17 the 22621
// one, 18 and above the 26100 one. An unknown version is treated like 17.
INSTANTIATE_TEST_SUITE_P(
    Table, SdkComponent,
    ::testing::Values(ComponentCase{"None", std::nullopt, sdk11_22621}, ComponentCase{"Zero", 0, sdk10_19041},
                      ComponentCase{"Major16", 16, sdk10_19041}, ComponentCase{"Major17", 17, sdk11_22621},
                      ComponentCase{"Major18", 18, sdk11_26100}, ComponentCase{"Major99", 99, sdk11_26100}),
    row_name<ComponentCase>);

// The folder is put into one ready text in quotes, not into an argument list, so it passes through
// the display form and an invalid byte turns into U+FFFD.
TEST(InstallerTexts, ModifyTextShowsUnreadableFolderPartsReplaced) {
    EXPECT_EQ(modify_arguments(fs::path("/vs/\xFF"), sdk11_22621),
              "modify --installPath \"/vs/" + fffd +
                  "\" --add Microsoft.VisualStudio.Component.VC.Tools.x86.x64 --add "
                  "Microsoft.VisualStudio.Component.Windows11SDK.22621 --passive --norestart");
}

struct LocatorCase {
    const char* name;
    friend void PrintTo(const LocatorCase& row, std::ostream* out) { *out << row.name; }
    std::string output;
    // No value covers empty output as well as a first line that does not start with a usable
    // number.
    std::optional<std::uint32_t> major;
};
class LocatorVersion : public ::testing::TestWithParam<LocatorCase> {};
TEST_P(LocatorVersion, OnlyTheFirstNonBlankLineCounts) {
    EXPECT_EQ(major_version_from_locator(GetParam().output), GetParam().major);
}
// The first non-blank line is trimmed and read up to its first point. If that fails, later lines
// are not tried, so the 17.0 after the warning is ignored. Here a bad number gives no value, not
// the 0 of sdk_version_key: 4294967296 is one more than 32 bits hold and is refused instead of
// wrapping to 0.
INSTANTIATE_TEST_SUITE_P(
    Table, LocatorVersion,
    ::testing::Values(
        LocatorCase{"Usual", "17.9.34607.119\r\n", 17}, LocatorCase{"NoDot", "16", 16},
        LocatorCase{"BlankLinesFirst", "\r\n   \r\n  16.11.3  \r\n", 16}, LocatorCase{"OnePlus", "+18.0", 18},
        LocatorCase{"WarningFirst", "Warning: x\r\n17.0\r\n", std::nullopt}, LocatorCase{"Nothing", "", std::nullopt},
        LocatorCase{"OnlyBlank", " \r\n\t\n", std::nullopt}, LocatorCase{"EmptyBeforeDot", ".5", std::nullopt},
        LocatorCase{"Largest", "4294967295.0", 4294967295u}, LocatorCase{"TooLarge", "4294967296.0", std::nullopt},
        LocatorCase{"Negative", "-17.0", std::nullopt}),
    row_name<LocatorCase>);

TEST(InstallerTexts, FolderGuessLooksAtWholeComponents) {
    const fs::path root = fs::path("/pf") / "Microsoft Visual Studio";
    EXPECT_EQ(major_version_from_folder(root / "2019" / "BuildTools"), 16u);
    EXPECT_EQ(major_version_from_folder(root / "18" / "Community"), 18u);
    // With both names in the path, 2019 decides, although 18 stands before it.
    EXPECT_EQ(major_version_from_folder(root / "18" / "2019"), 16u);
    // The 2022 folder gives no value, and sdk_component_for_major then picks the same component as
    // for major 17.
    EXPECT_EQ(major_version_from_folder(root / "2022" / "Community"), std::nullopt);
    // Neither a name that starts with 2019 nor one that ends in 18 is enough.
    EXPECT_EQ(major_version_from_folder(root / "2019x" / "VS18"), std::nullopt);
}

// ---- setup programs and PowerShell

TEST(SetupCommands, DirectStartPutsTheArgumentTextUnchanged) {
    // The argument text is already quoted for the setup program. Passing it through the list
    // quoting would escape its quotes and change what the program reads.
    const ChildCommand direct = direct_setup_command("/pf/Setup Folder/setup.exe", "modify --installPath \"C:\\VS\"");
    EXPECT_TRUE(direct.added_environment.empty());
    EXPECT_EQ(command_line_text(direct), "\"/pf/Setup Folder/setup.exe\" modify --installPath \"C:\\VS\"");
    // An empty argument text still leaves the separating blank after the program.
    EXPECT_EQ(command_line_text(direct_setup_command("/x/setup.exe", "")), "\"/x/setup.exe\" ");
}

TEST(SetupCommands, ElevatedRouteHandsProgramAndArgumentsOnlyThroughTheEnvironment) {
    // Both texts hold characters that PowerShell would act on inside a script: quotes, an
    // apostrophe and a semicolon followed by a command.
    const std::string program = "C:\\Setup's \"x\"\\setup.exe";
    const std::string arguments = "/S /D=\"C:\\Games\\my game\" ; exit 3";
    const ChildCommand elevated = elevated_setup_command(program, arguments);
    EXPECT_EQ(elevated.program, fs::path("powershell"));
    // The script is a fixed text that names only the two variables. -PassThru hands back the
    // process object and -Wait holds until it has ended, so that its exit code can become the exit
    // code of PowerShell itself.
    EXPECT_THAT(elevated.arguments,
                ElementsAre("-NoProfile", "-NonInteractive", "-Command",
                            "$p = Start-Process -FilePath $env:KELVORANTH_SETUP -ArgumentList "
                            "$env:KELVORANTH_SETUP_ARGS -Verb RunAs -Wait -PassThru; exit $p.ExitCode"));
    // The values arrive in the environment exactly as given, with no escaping added.
    EXPECT_EQ(elevated.added_environment,
              (std::vector<EnvPair>{{"KELVORANTH_SETUP", program}, {"KELVORANTH_SETUP_ARGS", arguments}}));
}

TEST(SetupCommands, StopScriptNeverHoldsTheFolder) {
    // An apostrophe and the typographic quotes PowerShell also ends strings at.
    const fs::path folder("C:\\Games\\it's \xE2\x80\x98x\xE2\x80\x99\xE2\x80\x9A\xE2\x80\x9B; Stop-Computer");
    const ChildCommand stop = stop_programs_command(folder);
    // Processes without a readable path are filtered out before StartsWith is called on it. The
    // comparison ignores case, as Windows file names do, and a process that cannot be stopped does
    // not end the run.
    EXPECT_THAT(stop.arguments,
                ElementsAre("-NoProfile", "-NonInteractive", "-Command",
                            "Get-Process | Where-Object { $_.Path -and $_.Path.StartsWith($env:KELVORANTH_STOP_FOLDER, "
                            "[StringComparison]::OrdinalIgnoreCase) } | Stop-Process -Force -ErrorAction "
                            "SilentlyContinue"));
    // The folder travels only here, with the closing separator that the prefix comparison relies
    // on.
    EXPECT_EQ(stop.added_environment,
              (std::vector<EnvPair>{{"KELVORANTH_STOP_FOLDER", path_display_text(folder) + "\\"}}));
    // Another folder gives the very same arguments, which shows that the script does not depend on
    // it.
    EXPECT_EQ(stop_programs_command(fs::path("C:\\Other")).arguments, stop.arguments);
}

TEST(SetupCommands, StopFolderEndsWithOneSeparator) {
    // The separator keeps Games\proj2 out when Games\proj is meant.
    EXPECT_EQ(stop_folder_text(fs::path("C:\\Games\\proj")), "C:\\Games\\proj\\");
    // A separator already at the end, of either kind, is kept and no second one is added. Doubled,
    // it would match no program path.
    EXPECT_EQ(stop_folder_text(fs::path("C:\\Games\\proj\\")), "C:\\Games\\proj\\");
    EXPECT_EQ(stop_folder_text(fs::path("C:/Games/proj/")), "C:/Games/proj/");
}

TEST(SetupCommands, CommandLineQuotesProgramAndListArguments) {
    // With no verbatim text the command line is built from the list. An empty verbatim text is a
    // different case, as the trailing blank in the direct setup test shows.
    const ChildCommand vswhere{.program = "C:\\Program Files (x86)\\Microsoft Visual Studio\\Installer\\vswhere.exe",
                               .arguments = {"-path", "C:\\VS\\2022\\Community Edition", "-property", "x"},
                               .verbatim_arguments = std::nullopt,
                               .added_environment = {}};
    // The program is put in quotes whether it needs them or not, while list arguments get them
    // only when needed, as in windows_command_line.
    EXPECT_EQ(command_line_text(vswhere),
              "\"C:\\Program Files (x86)\\Microsoft Visual Studio\\Installer\\vswhere.exe\" -path "
              "\"C:\\VS\\2022\\Community Edition\" -property x");
    // An empty list adds nothing, not even a blank, after the quoted program.
    EXPECT_EQ(command_line_text(
                  {.program = "reg", .arguments = {}, .verbatim_arguments = std::nullopt, .added_environment = {}}),
              "\"reg\"");
}

TEST(SetupCommands, StartErrorTextEndsWithTheCode) {
    // System messages may end in a line break or a blank. That is trimmed first, so the code
    // follows on the same line after a single blank.
    EXPECT_EQ(start_error_text("The system cannot find the file specified.\r\n", 2),
              "The system cannot find the file specified. (os error 2)");
    EXPECT_EQ(start_error_text("Access is denied. ", 5), "Access is denied. (os error 5)");
}

}  // namespace
}  // namespace kelvoranth::platform
