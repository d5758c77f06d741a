// The Windows command-line text: the quoting table, and a round trip of
// random argument lists through the Microsoft C runtime's splitting rules.
#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/windows_command_line.h"

namespace kelvoranth::platform {
namespace {

// Rows are built by position as name, args, expected, so the order of the fields is part of every
// table entry. The friend function leaves the struct an aggregate.
struct QuotingCase {
    const char* name;
    // Failure messages name the row instead of dumping its bytes.
    friend void PrintTo(const QuotingCase& row, std::ostream* out) { *out << row.name; }
    std::vector<std::string> args;
    std::string expected;
};
class WindowsCommandLine : public ::testing::TestWithParam<QuotingCase> {};

// The expected text holds the arguments alone, with no program name in front, which is also the
// form the splitter below reads.
TEST_P(WindowsCommandLine, QuotesOnlyWhatNeedsIt) {
    EXPECT_EQ(windows_command_line(GetParam().args), GetParam().expected);
}

// Backslashes grow only where a quote follows them. In BackslashBeforeQuoteBecomesThree one
// backslash is doubled and one more escapes the quote, 2*1+1 = 3. In TrailingRunOfThreeBecomesSix
// the closing quote follows the run, so 2*3 = 6. Row names become test names, so they must be
// unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, WindowsCommandLine,
    ::testing::Values(QuotingCase{"NoArguments", {}, ""}, QuotingCase{"OneEmptyArgument", {""}, R"("")"},
                      QuotingCase{"EmptyBetweenOthers", {"a", "", "b"}, R"(a "" b)"},
                      QuotingCase{"PlainWithTrailingBackslash", {R"(C:\dir\sub\)"}, R"(C:\dir\sub\)"},
                      QuotingCase{"DigitsAndColons", {"12:34"}, "12:34"},
                      QuotingCase{"SpaceQuotedBackslashesKept", {R"(C:\Program Files\x)"}, R"("C:\Program Files\x")"},
                      QuotingCase{"TabQuoted", {"a\tb"}, "\"a\tb\""},
                      QuotingCase{"TrailingBackslashDoubledInQuotes", {R"(a b\)"}, R"("a b\\")"},
                      QuotingCase{"TrailingRunOfThreeBecomesSix", {R"(a b\\\)"}, R"("a b\\\\\\")"},
                      QuotingCase{"QuoteEscapedAndForcesQuotes", {R"(a"b)"}, R"("a\"b")"},
                      QuotingCase{"BackslashBeforeQuoteBecomesThree", {R"(a\"b)"}, R"("a\\\"b")"},
                      QuotingCase{"TwoBackslashesBeforeQuoteBecomeFive", {R"(a\\"b)"}, R"("a\\\\\"b")"},
                      QuotingCase{"LoneQuote", {"\""}, R"("\"")"}, QuotingCase{"LineFeedNotQuoted", {"a\nb"}, "a\nb"},
                      QuotingCase{"OtherWhiteSpaceNotQuoted", {"a\vb\rc"}, "a\vb\rc"},
                      QuotingCase{"NonAsciiUnquoted", {"h\xC3\xA9llo"}, "h\xC3\xA9llo"},
                      QuotingCase{"NonAsciiQuoted", {"h\xC3\xA9 llo"}, "\"h\xC3\xA9 llo\""},
                      QuotingCase{"SecondHoldsSpace", {"first", "two words"}, R"(first "two words")"}),
    [](const ::testing::TestParamInfo<QuotingCase>& row) { return std::string(row.param.name); });

// The Microsoft C runtime's splitting of a command line after the program
// name: space and tab separate outside quotes, a quote opens or closes a
// quoted stretch, 2n backslashes before a quote are n backslashes and the
// quote delimits, 2n+1 are n and a literal quote, other backslashes are literal.
std::vector<std::string> split_like_msvcrt(std::string_view line) {
    std::vector<std::string> args;
    std::size_t at = 0;
    // One argument is read per pass. Separators are skipped before the end check, so trailing
    // blanks add no empty argument.
    while (true) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
        if (at == line.size()) return args;
        std::string arg;
        // An argument exists from its first non-separator character on, so a bare pair of quotes
        // still yields one empty string.
        bool in_quotes = false;
        while (at < line.size()) {
            const char c = line[at];
            if (!in_quotes && (c == ' ' || c == '\t')) break;
            if (c == '\\') {
                // The whole run is counted first, because its meaning depends on the character
                // after it.
                std::size_t run = 0;
                while (at < line.size() && line[at] == '\\') ++run, ++at;
                if (at < line.size() && line[at] == '"') {
                    arg.append(run / 2, '\\');
                    // An odd run uses up the quote here. After an even run the quote stays unread,
                    // and the next pass of the loop takes it as a delimiter.
                    if (run % 2 == 1) {
                        arg.push_back('"');
                        ++at;
                    }
                } else {
                    arg.append(run, '\\');
                }
            } else if (c == '"') {
                in_quotes = !in_quotes;
                ++at;
            } else {
                arg.push_back(c);
                ++at;
            }
        }
        args.push_back(std::move(arg));
    }
}

TEST(WindowsCommandLineRoundTrip, RandomArgumentListsSplitBackExactly) {
    // Separators, quotes and backslashes make up four of the nine pieces, so awkward neighbours
    // such as a backslash run before a quote come up often.
    const std::vector<std::string> pieces = {" ", "\t", "\"", "\\", "a", "B", "z", "\xC3\xA9", "\n"};
    // The fixed seed repeats the same lists on each run with one standard library; the
    // distributions may draw differently in another.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<std::size_t> list_length(0, 5);
    std::uniform_int_distribution<std::size_t> arg_length(0, 8);
    std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
    for (int round = 0; round < 10000; ++round) {
        // Zero is a possible length for the list and for an argument, so empty lists and empty
        // arguments are covered too.
        std::vector<std::string> args(list_length(random));
        for (std::string& arg : args)
            for (std::size_t n = arg_length(random); n > 0; --n) arg += pieces[piece(random)];
        const std::string line = windows_command_line(args);
        // ASSERT ends the test at the first mismatch, and the message gives the line that failed
        // to split back.
        ASSERT_EQ(split_like_msvcrt(line), args) << "round " << round << ", line [" << line << "]";
    }
}

}  // namespace
}  // namespace kelvoranth::platform
