// The UTF-8 check and repair that keep stored texts readable.

#include <gtest/gtest.h>

#include "records/utf8.h"

namespace kelvoranth::records {
namespace {

struct Utf8Case {
    const char* name;
    std::string text;
    bool valid;
    std::string repaired;
    friend void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }
};

class Utf8 : public ::testing::TestWithParam<Utf8Case> {};

std::string case_name(const ::testing::TestParamInfo<Utf8Case>& param) { return param.param.name; }

TEST_P(Utf8, ChecksAndRepairsByTheWellFormedTable) {
    EXPECT_EQ(is_valid_utf8(GetParam().text), GetParam().valid);
    EXPECT_EQ(repair_utf8(GetParam().text), GetParam().repaired);
}

const std::string fffd = "\xEF\xBF\xBD";

INSTANTIATE_TEST_SUITE_P(Sequences, Utf8,
                         ::testing::Values(Utf8Case{"ascii", "plain/text", true, "plain/text"},
                                           Utf8Case{"two_to_four_bytes", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xAE",
                                                    true, "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xAE"},
                                           Utf8Case{"stray_byte",
                                                    "a\xFF"
                                                    "b",
                                                    false, "a" + fffd + "b"},
                                           Utf8Case{"overlong", "\xC0\xAF", false, fffd + fffd},
                                           Utf8Case{"surrogate", "\xED\xA0\x80", false, fffd + fffd + fffd},
                                           Utf8Case{"above_max", "\xF4\x90\x80\x80", false, fffd + fffd + fffd + fffd},
                                           Utf8Case{"truncated_at_end", "ok\xE2\x82", false, "ok" + fffd},
                                           Utf8Case{"truncated_in_middle",
                                                    "\xF0\x9F\x8E"
                                                    "x",
                                                    false, fffd + "x"}),
                         case_name);

// Runs of ASCII are passed over eight bytes at a time: a sequence is judged
// wherever it falls in a word, and one cut off by the end still counts.
TEST(Utf8AsciiRuns, JudgeASequenceAtEveryPlaceInAWord) {
    for (std::size_t at = 0; at < 20; ++at) {
        SCOPED_TRACE(at);
        const std::string before(at, 'a');
        const std::string after(19 - at, 'b');
        EXPECT_FALSE(is_valid_utf8(before + "\xFF" + after));
        EXPECT_FALSE(is_valid_utf8(before + "\xED\xA0\x80" + after));
        EXPECT_TRUE(is_valid_utf8(before + "\xE2\x82\xAC" + after));
        EXPECT_FALSE(is_valid_utf8(before + after + "\xE2\x82"));
    }
}

}  // namespace
}  // namespace kelvoranth::records
