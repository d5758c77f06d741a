// Tool and game output as plain text: escape sequences dropped whole, lone
// controls shown, a progress line's last state kept, the untouched input
// handed back without a copy.
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "privacy/visible_text.h"

namespace {

using kelvoranth::privacy::make_visible;
using kelvoranth::privacy::visible_text;

constexpr std::string_view shown = "\xEF\xBF\xBD";  // U+FFFD

struct VisibleCase {
    std::string name;
    std::string text;
    std::string expected;
    friend void PrintTo(const VisibleCase& c, std::ostream* os) { *os << c.name; }
};

class VisibleText : public ::testing::TestWithParam<VisibleCase> {};

TEST_P(VisibleText, IsPlainText) {
    std::string scratch;
    const std::string_view result = visible_text(GetParam().text, scratch);
    EXPECT_EQ(result, GetParam().expected);
    std::string in_place = GetParam().text;
    make_visible(in_place);
    EXPECT_EQ(in_place, GetParam().expected);
}

std::string with_shown(std::string_view before, std::string_view after) {
    return std::string(before) + std::string(shown) + std::string(after);
}

std::string case_name(const ::testing::TestParamInfo<VisibleCase>& row) { return row.param.name; }

INSTANTIATE_TEST_SUITE_P(
    Escapes, VisibleText,
    ::testing::Values(VisibleCase{"Colours", "\x1b[1;31merror\x1b[0m: x", "error: x"},
                      VisibleCase{"ScreenClearAndCursor", "a\x1b[2Jb\x1b[Hc\x1b[?25l", "abc"},
                      VisibleCase{"TitleEndedByBell", "a\x1b]0;owned\x07z", "az"},
                      VisibleCase{"ClipboardEndedByStringTerminator", "a\x1b]52;c;aGk=\x1b\\z", "az"},
                      VisibleCase{"DeviceControlString", "a\x1bPq#0;2;0;0;0\x1b\\z", "az"},
                      VisibleCase{"UnterminatedCommandEndsWithItsLine", "a\x1b]0;owned\nnext", "a\nnext"},
                      VisibleCase{"CommandCutByANewEscape", "a\x1b]0;t\x1b[31mz", "az"},
                      VisibleCase{"ResetAndCharacterSet",
                                  "a\x1b"
                                  "cb\x1b(Bc",
                                  "abc"},
                      VisibleCase{"LoneEscapeAtTheEnd", "abc\x1b", "abc"},
                      VisibleCase{"SequenceBrokenByAControl", "\x1b[31\x07x", with_shown("", "x")},
                      VisibleCase{"EightBitControlSequence",
                                  "a\xc2\x9b"
                                  "2Jb",
                                  "ab"},
                      VisibleCase{"EightBitCommand",
                                  "a\xc2\x9d"
                                  "0;owned\xc2\x9c"
                                  "b",
                                  "ab"},
                      VisibleCase{"LoneEightBitControl",
                                  "a\xc2\x85"
                                  "b",
                                  with_shown("a", "b")}),
    case_name);

INSTANTIATE_TEST_SUITE_P(
    Controls, VisibleText,
    ::testing::Values(VisibleCase{"BellNulBackspaceDelete",
                                  std::string("a\x07"
                                              "b\0c\bd\x7f",
                                              8),
                                  with_shown(with_shown(with_shown(with_shown("a", "b"), "c"), "d"), "")},
                      VisibleCase{"TabsAndLineFeedsStay", "a\tb\nc", "a\tb\nc"},
                      VisibleCase{"InvalidBytesReplaced", "bad \xff byte", with_shown("bad ", " byte")},
                      VisibleCase{"InvalidBytesBesideAnEscape", "\xff\x1b[0m!", with_shown("", "!")},
                      VisibleCase{"ProgressKeepsItsLastState", "10%\r50%\r100%", "100%"},
                      VisibleCase{"TrailingCarriageReturnsKeepWhatShowed", "done\r\r", "done"},
                      VisibleCase{"LeadingCarriageReturn", "\rabc", "abc"},
                      VisibleCase{"ProgressRulePerLine", "a\rb\nc\rd\n", "b\nd\n"},
                      VisibleCase{"ProgressWithEraseLine", "Compiling 1\r\x1b[KCompiling 2", "Compiling 2"}),
    case_name);

TEST(VisibleTextFastPath, PlainTextIsHandedBackWithoutACopy) {
    for (const std::string_view text : {std::string_view(""), std::string_view("plain\tASCII ~"),
                                        std::string_view("caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xae \xc2\xa0")}) {
        std::string scratch;
        const std::string_view result = visible_text(text, scratch);
        EXPECT_EQ(result.data(), text.data()) << text;
        EXPECT_EQ(result.size(), text.size());
    }
}

}  // namespace
