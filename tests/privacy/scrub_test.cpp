// Scrubbing: private values in both slash forms and any letter case, longest
// first; identifiers with their boundaries; terminal escapes.
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "privacy/privacy.h"

namespace {

using kelvoranth::privacy::scrub_private_tokens;
using kelvoranth::privacy::strip_ansi_escapes;

struct ValueCase {
    std::string name;
    std::vector<std::string> values;
    std::string_view text;
    std::string_view expected;
};

class PrivacyScrubValues : public ::testing::TestWithParam<ValueCase> {};

TEST_P(PrivacyScrubValues, AreHidden) {
    EXPECT_EQ(scrub_private_tokens(GetParam().text, GetParam().values), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Phase1, PrivacyScrubValues,
    ::testing::Values(
        ValueCase{"TwoBytesHideNothing", {"ab", " ab/ ", "C:\\"}, "ab C: cab", "ab C: cab"},
        ValueCase{"ThreeBytesHide", {" abc "}, "abc xABCx", "<private> x<private>x"},
        ValueCase{"BothSlashFormsAnyCase",
                  {"C:\\Users\\Tester\\"},
                  "c:/users/TESTER/save.dat and C:\\Users\\tester\\x",
                  "<private>/save.dat and <private>\\x"},
        ValueCase{"LongestFirst",
                  {"tester", "/home/tester"},
                  "/home/tester/game/tester.log",
                  "<private>/game/<private>.log"},
        ValueCase{"EqualLengthsKeepListOrder", {"abcd", "bcde"}, "abcde", "<private>e"},
        // A user name that is part of the marker's own letters.
        ValueCase{"MarkerIsNotSearchedAgain", {"/home/riva", "iva", "Riva"}, "/home/riva/x iva", "<private>/x <private>"},
        ValueCase{"NoValuesNoChange", {}, "/home/tester", "/home/tester"}),
    [](const ::testing::TestParamInfo<ValueCase>& param_info) { return param_info.param.name; });

struct IdentifierCase {
    std::string name;
    std::string_view text;
    std::string_view expected;
};

class PrivacyScrubIdentifiers : public ::testing::TestWithParam<IdentifierCase> {};

TEST_P(PrivacyScrubIdentifiers, AreHiddenOnlyWithinWordBoundaries) {
    EXPECT_EQ(scrub_private_tokens(GetParam().text, {}), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Phase2, PrivacyScrubIdentifiers,
    ::testing::Values(
        IdentifierCase{"AccountNumber", "id 76561197960287930.", "id <private>."},
        IdentifierCase{"AccountNumberWholeText", "76561190000000000", "<private>"},
        IdentifierCase{"EighteenDigits", "765611979602879301", "765611979602879301"},
        IdentifierCase{"SixteenDigits", "7656119796028793", "7656119796028793"},
        IdentifierCase{"LetterBefore", "x76561197960287930", "x76561197960287930"},
        IdentifierCase{"DashAfter", "76561197960287930-1", "76561197960287930-1"},
        IdentifierCase{"ColonBefore", "id:76561197960287930", "id:76561197960287930"},
        IdentifierCase{"LetterAfter", "76561197960287930a", "76561197960287930a"},
        IdentifierCase{"BracketedId", "user [U:1:22202] joined", "user <private> joined"},
        IdentifierCase{"BracketedIdsBackToBack", "[U:1:1][U:1:2]", "<private><private>"},
        IdentifierCase{"BracketedNoDigits", "[U:1:]", "[U:1:]"},
        IdentifierCase{"BracketedLetter", "[U:1:12a]", "[U:1:12a]"},
        IdentifierCase{"BracketedUnclosed", "[U:1:12", "[U:1:12"},
        IdentifierCase{"BracketedWordAfter", "[U:1:12]x", "[U:1:12]x"},
        IdentifierCase{"MacColons", "mac 00:1A:2b:3C:4d:5E up", "mac <private> up"},
        IdentifierCase{"MacDashes", "(00-1a-2b-3c-4d-5e)", "(<private>)"},
        IdentifierCase{"MacMixedSeparators", "00:1a-2b:3c:4d:5e", "00:1a-2b:3c:4d:5e"},
        IdentifierCase{"MacFollowedByMore", "00:1a:2b:3c:4d:5e:66", "00:1a:2b:3c:4d:5e:66"},
        IdentifierCase{"MacNotHex", "00:1a:2b:3c:4d:5g", "00:1a:2b:3c:4d:5g"},
        IdentifierCase{"MacInsideWord", "a00:1a:2b:3c:4d:5e", "a00:1a:2b:3c:4d:5e"},
        IdentifierCase{"ShortTail", "[U:1", "[U:1"}),
    [](const ::testing::TestParamInfo<IdentifierCase>& param_info) { return param_info.param.name; });

TEST(PrivacyScrub, ValuesGoBeforeIdentifiers) {
    // A value holding an identifier hides it as one marker, not two.
    EXPECT_EQ(scrub_private_tokens("at /srv/76561197960287930/x", std::vector<std::string>{"/srv/76561197960287930"}),
              "at <private>/x");
}

struct EscapeCase {
    std::string name;
    std::string_view text;
    std::string_view expected;
};

class PrivacyAnsiEscapes : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(PrivacyAnsiEscapes, AreRemoved) { EXPECT_EQ(strip_ansi_escapes(GetParam().text), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Sequences, PrivacyAnsiEscapes,
    ::testing::Values(EscapeCase{"Colour", "\x1b[1;31merror\x1b[0m: x", "error: x"},
                    EscapeCase{"Cursor", "50%\x1b[2K\x1b[1G60%", "50%60%"},
                    EscapeCase{"Unterminated", "ok\x1b[12;3", "ok"},
                    EscapeCase{"OtherEscapeLosesOnlyEsc", "a\x1b" "b\x1b(c", "ab(c"},
                    EscapeCase{"EscBeforeSequence", "\x1b\x1b[0mx", "x"},
                    EscapeCase{"TrailingEsc", "end\x1b", "end"},
                    EscapeCase{"MultibyteAround", "\xc3\xa9\x1b[32m\xc3\xbc", "\xc3\xa9\xc3\xbc"},
                    EscapeCase{"Plain", "no escapes", "no escapes"}),
    [](const ::testing::TestParamInfo<EscapeCase>& param_info) { return param_info.param.name; });

}  // namespace
