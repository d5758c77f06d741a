// Scrubbing: private values in both slash forms and any letter case, longest
// first; identifiers with their boundaries; terminal escapes.
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/file_tests.h"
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
        ValueCase{
            "LongestFirst", {"tester", "/home/tester"}, "/home/tester/game/tester.log", "<private>/game/<private>.log"},
        ValueCase{"EqualLengthsKeepListOrder", {"abcd", "bcde"}, "abcde", "<private>e"},
        // A user name that is part of the marker's own letters.
        ValueCase{"MarkerIsNotSearchedAgain", {"/home/riva", "iva", "Riva"}, "/home/riva/x iva", "<private>/x <private>"},
        // A search that failed part way resumes inside the bytes it read.
        ValueCase{"HitAfterAPartialOne", {"/a/a/b"}, "/a/a/a/b /a/a/a/a/b", "/a<private> /a/a<private>"},
        ValueCase{"HitsDoNotOverlap", {"abab"}, "ababab abababab", "<private>ab <private><private>"},
        ValueCase{"NoValuesNoChange", {}, "/home/tester", "/home/tester"}),
    [](const ::testing::TestParamInfo<ValueCase>& param_info) { return param_info.param.name; });

// Folder texts of many short names, as a settings file may hold them: one
// no longer than a path is a value like any other; a longer one names no
// folder and is not searched for, while the values inside it still are.
struct LengthCase {
    const char* name;
    std::size_t bytes;  // of the folder text
    bool is_hidden;
};

std::string folder_text(std::size_t bytes) {
    std::string text = "/home/tester";
    while (text.size() < bytes) text += text.size() % 2 == 0 ? '/' : 'a';
    text.resize(bytes);
    text.back() = 'z';  // no trailing separator to trim away
    return text;
}

class PrivacyScrubFolderLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(PrivacyScrubFolderLength, OnlyTextsThatCanBePathsAreValues) {
    const std::string folder = folder_text(GetParam().bytes);
    const std::string rest = folder.substr(std::string_view("/home/tester").size());
    const std::vector<std::string> values{folder, "/home/tester"};
    const std::string scrubbed = scrub_private_tokens("at " + folder + " end", values);
    EXPECT_EQ(scrubbed, GetParam().is_hidden ? "at <private> end" : "at <private>" + rest + " end");
}

INSTANTIATE_TEST_SUITE_P(
    Phase1, PrivacyScrubFolderLength,
    ::testing::Values(LengthCase{"LongestPath", kelvoranth::platform::longest_path_bytes, true},
                      LengthCase{"OneByteLonger", kelvoranth::platform::longest_path_bytes + 1, false}),
    [](const ::testing::TestParamInfo<LengthCase>& row) { return std::string(row.param.name); });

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
    ::testing::Values(IdentifierCase{"AccountNumber", "id 76561197960287930.", "id <private>."},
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

// The whole log scrubs a batch of lines at once: a value in any case at
// every place against the eight-byte steps of the lowering, beside bytes
// outside ASCII, and identifiers right after a hidden value or at a line's
// start, come out as each line scrubbed alone does.
TEST(PrivacyScrub, ABatchScrubsAsItsLines) {
    const std::vector<std::string> values = {"/home/Tester", "Tester"};
    const kelvoranth::privacy::Scrubber scrubber(values);
    std::vector<std::string> lines;
    for (const std::string_view name : {"tester", "TESTER", "tEsTeR"})
        for (std::size_t pad = 0; pad < 34; ++pad)
            lines.push_back(std::string(pad, 'x') + " " + std::string(name) + (pad % 2 == 0 ? "\xC3\xA9 ok" : ""));
    lines.insert(lines.end(), {"76561197960287930 at the start", "/HOME/TESTER 00:1a:2b:3c:4d:5e",
                               "[U:1:22202] joined /home/tester/[U:1:5]", "\xE2\x80\xA6 00-1A-2B-3C-4D-5E",
                               "[00000123] INFO quastel_gpu::host::frame: 40.0 fps, 16.6 ms/frame"});
    std::string batch;
    std::string one_by_one;
    for (const std::string& line : lines) {
        batch.append(line).push_back('\n');
        one_by_one.append(scrubber.scrub(line)).push_back('\n');
    }
    EXPECT_EQ(scrubber.scrub(batch), one_by_one);
    EXPECT_EQ(scrubber.scrub("xxxxxxx tEsTeR\xC3\xA9 ok"), "xxxxxxx <private>\xC3\xA9 ok");
    EXPECT_EQ(scrubber.scrub("/HOME/TESTER 00:1a:2b:3c:4d:5e"), "<private> <private>");
    EXPECT_EQ(scrubber.scrub("[U:1:22202] joined /home/tester/[U:1:5]"), "<private> joined <private>/<private>");
    EXPECT_EQ(scrubber.scrub("[00000123] INFO quastel_gpu::host::frame: 40.0 fps, 16.6 ms/frame"),
              "[00000123] INFO quastel_gpu::host::frame: 40.0 fps, 16.6 ms/frame");
    for (const std::string& line : lines) EXPECT_EQ(scrubber.scrub(line).find("ester"), std::string::npos) << line;
}

// One room serves text after text, as the whole log's batches use it: what
// an earlier text left in it (a longer text, hidden values, a joined copy)
// never shows in a later one, and the scrub goes after what `out` holds.
TEST(PrivacyScrub, ARoomKeptBetweenScrubsChangesNothing) {
    const std::vector<std::string> values = {"/home/Tester", "Tester"};
    const std::vector<std::string> texts = {
        std::string(5000, 'y') + " /home/tester/a TESTER 76561197960287930\n",
        "short\n",
        "",
        "tester\n",
        "no value here but [U:1:5]\n",
        std::string(3000, 'Q') + "\n",
        "TeStEr/HOME/TESTER\n",
    };
    for (const std::vector<std::string>& hidden : {values, std::vector<std::string>{}}) {
        const kelvoranth::privacy::Scrubber scrubber(hidden);
        kelvoranth::privacy::Scrubber::Room room;
        for (const std::string& text : texts) {
            std::string out = "kept|";
            scrubber.scrub_into(text, out, room);
            EXPECT_EQ(out, "kept|" + scrubber.scrub(text)) << text.substr(0, 40);
        }
    }
}

// Letters are matched in any ASCII case only: a byte outside ASCII whose
// low seven bits spell a capital stays as it is, at every place against the
// sixteen- and eight-byte steps of the lowering.
TEST(PrivacyScrub, OnlyAsciiCapitalsFoldToTheirSmallForm) {
    const std::vector<std::string> values = {"/srv/\xC3\xA3Xy"};
    for (std::size_t pad = 0; pad < 34; ++pad) {
        const std::string before(pad, 'w');
        EXPECT_EQ(scrub_private_tokens(before + "/SRV/\xC3\xA3xY.", values), before + "<private>.") << pad;
        for (const char* other : {"/srv/\xE3\xA3xy.", "/srv/\xC3\x83xy.", "/srv/\xC3\xA3\xF8\xF9."})
            EXPECT_EQ(scrub_private_tokens(before + other, values), before + other) << pad;
    }
}

// The identifier search passes over sixteen or eight bytes at a time where
// none can start: an identifier, or a near miss, at every place against
// those steps is found or kept as alone.
TEST(PrivacyScrub, IdentifiersAtEveryPlace) {
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"76561197960287930", "<private>"},           {"[U:1:22202]", "<private>"},
        {"00:1a:2b:3c:4d:5e", "<private>"},           {"00-1A-2B-3C-4D-5E", "<private>"},
        {"x76561197960287930", "x76561197960287930"}, {"7656119796028793", "7656119796028793"},
        {"00:1a:2b:3c:4d:5g", "00:1a:2b:3c:4d:5g"},
    };
    for (const auto& [identifier, shown] : rows)
        for (std::size_t pad = 0; pad < 20; ++pad) {
            const std::string before = std::string(pad, 'q') + (pad % 3 == 0 ? " " : "_");
            for (const std::string after : {"", " tail of the line", "-x"}) {
                const bool word_after = after == "-x";
                const std::string expected = before + (word_after ? identifier : shown) + after;
                EXPECT_EQ(scrub_private_tokens(before + identifier + after, {}), expected)
                    << before + identifier + after;
            }
        }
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
                      EscapeCase{"OtherEscapeLosesOnlyEsc",
                                 "a\x1b"
                                 "b\x1b(c",
                                 "ab(c"},
                      EscapeCase{"EscBeforeSequence", "\x1b\x1b[0mx", "x"}, EscapeCase{"TrailingEsc", "end\x1b", "end"},
                      EscapeCase{"MultibyteAround", "\xc3\xa9\x1b[32m\xc3\xbc", "\xc3\xa9\xc3\xbc"},
                      EscapeCase{"Plain", "no escapes", "no escapes"}),
    [](const ::testing::TestParamInfo<EscapeCase>& param_info) { return param_info.param.name; });

}  // namespace
