// Tool and game output as plain text: escape sequences dropped whole, lone
// controls shown, a progress line's last state kept, direction overrides
// shown and unclosed direction controls dropped, the untouched input handed
// back without a copy. The cases live in a fixture the agent kit's own
// filter reads too, so the two rules cannot part.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "json/json.h"
#include "privacy/visible_text.h"

namespace {

using kelvoranth::privacy::make_visible;
using kelvoranth::privacy::shown_head;
using kelvoranth::privacy::visible_text;

struct VisibleCase {
    std::string name;
    std::string text;
    std::string expected;
    friend void PrintTo(const VisibleCase& c, std::ostream* os) { *os << c.name; }
};

// A "bytes" input holds one byte per character (U+0000 to U+00FF), so the
// table can give bytes that are no UTF-8.
std::string bytes_of(std::string_view utf8) {
    std::string bytes;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            bytes += static_cast<char>(lead);
        } else {
            const auto next = static_cast<unsigned char>(utf8[++i]);
            bytes += static_cast<char>(((lead & 0x03U) << 6U) | (next & 0x3FU));
        }
    }
    return bytes;
}

std::vector<VisibleCase> fixture_cases() {
    std::ifstream in(std::filesystem::path(KV_FIXTURES_DIR) / "privacy" / "visible_text_cases.json", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<VisibleCase> cases;
    const auto document = kelvoranth::json::parse_text(text.str());
    if (!document) return cases;
    const kelvoranth::json::Value* rows = document->find("cases");
    if (rows == nullptr || rows->if_array() == nullptr) return cases;
    for (const kelvoranth::json::Value& row : *rows->if_array()) {
        const auto field = [&](std::string_view key) {
            const kelvoranth::json::Value* value = row.find(key);
            return value != nullptr && value->if_string() != nullptr ? *value->if_string() : std::string();
        };
        std::string input = row.find("bytes") != nullptr ? bytes_of(field("bytes")) : field("text");
        cases.push_back({field("name"), std::move(input), field("expected")});
    }
    return cases;
}

class VisibleText : public ::testing::TestWithParam<VisibleCase> {};

TEST_P(VisibleText, IsPlainText) {
    std::string scratch;
    const std::string_view result = visible_text(GetParam().text, scratch);
    EXPECT_EQ(result, GetParam().expected);
    std::string in_place = GetParam().text;
    make_visible(in_place);
    EXPECT_EQ(in_place, GetParam().expected);
}

std::string case_name(const ::testing::TestParamInfo<VisibleCase>& row) { return row.param.name; }

INSTANTIATE_TEST_SUITE_P(SharedCases, VisibleText, ::testing::ValuesIn(fixture_cases()), case_name);

TEST(VisibleTextFixture, Reads) { EXPECT_FALSE(fixture_cases().empty()) << "the shared cases did not read"; }

TEST(VisibleTextFastPath, PlainTextIsHandedBackWithoutACopy) {
    for (const std::string_view text :
         {std::string_view(""), std::string_view("plain\tASCII ~"),
          std::string_view("caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xae \xc2\xa0"),
          std::string_view("\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xe2\x80\x8f\xd8\xa7")}) {  // Hebrew, a mark, Arabic
        std::string scratch;
        const std::string_view result = visible_text(text, scratch);
        EXPECT_EQ(result.data(), text.data()) << text;
        EXPECT_EQ(result.size(), text.size());
    }
}

// Openers beyond the depth the reordering rules count are dropped, and so is
// the closer left over; a megabyte of openers costs one pass, not one per
// opener.
TEST(VisibleTextDirection, DeepAndEndlessOpeners) {
    const std::string lri = "\xe2\x81\xa6";
    const std::string pdi = "\xe2\x81\xa9";
    std::string deep;
    for (int i = 0; i < 126; ++i) deep += lri;
    for (int i = 0; i < 126; ++i) deep += pdi;
    std::string kept;
    for (int i = 0; i < 125; ++i) kept += lri;
    for (int i = 0; i < 125; ++i) kept += pdi;
    std::string scratch;
    EXPECT_EQ(visible_text(deep, scratch), kept);

    std::string endless;
    for (int i = 0; i < 300000; ++i) endless += lri + "a";
    EXPECT_EQ(visible_text(endless, scratch), std::string(300000, 'a'));
}

// An echo's head: its first line, visible, at most 80 characters, marked
// where it was cut (the kit's own head follows the same rule).
TEST(ShownHead, IsShortVisibleAndMarkedWhereCut) {
    const std::string ellipsis = "\xe2\x80\xa6";
    EXPECT_EQ(shown_head("owner/name"), "owner/name");
    EXPECT_EQ(shown_head("\x1b]0;owned\x07" + std::string(100000, 'x')), std::string(80, 'x') + ellipsis);
    EXPECT_EQ(shown_head("first line\nsecond"), "first line" + ellipsis);
    EXPECT_EQ(shown_head("\xe2\x80\xae"
                         "exe.txt"),
              "\xef\xbf\xbd"
              "exe.txt");
    std::string wide;
    for (int i = 0; i < 100; ++i) wide += "\xd7\xa9";  // Hebrew shin, two bytes
    std::string wide_head;
    for (int i = 0; i < 80; ++i) wide_head += "\xd7\xa9";
    EXPECT_EQ(shown_head(wide), wide_head + ellipsis) << "characters, not bytes";
    // An isolate closed just past the cut is not left open in the head.
    EXPECT_EQ(shown_head(std::string(79, 'a') + "\xe2\x81\xa6"
                                                "b\xe2\x81\xa9"),
              std::string(79, 'a') + ellipsis);
}

}  // namespace
