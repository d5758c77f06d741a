// The parser against a browser-grade URL implementation: every row of the
// generated table is parsed here and compared part by part.
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "net/url.h"

namespace {

using namespace std::string_view_literals;

// Compares the URL parser, its setters and the form reader and writer with the expected results in
// the included tables. The row types have to be declared before that include, since the tables are
// made of them. The main suite runs one test per category: url_categories() collects the names
// when the tests are registered, and each test walks the whole table and skips rows of other
// categories. The other tests each loop over one table, with a trace that names the row in a
// failure.
struct UrlCase {
    std::string_view category;
    std::string_view input;
    // Tells a row without a base from a row whose base is empty text.
    bool has_base;
    std::string_view base;
    bool parses;
    // host includes the port and is compared with host_and_port(); hostname is the host alone.
    std::string_view href, protocol, username, password, host, hostname, port, pathname, search, hash, origin;
};

struct StandardCase {
    std::string_view input;
    bool has_base;
    std::string_view base;
    bool parses;
    std::string_view href;
};

struct FormCase {
    std::string_view category;
    std::string_view text;
    // A list and not a map, because the order of the pairs and repeated names are part of the
    // result.
    std::vector<std::pair<std::string_view, std::string_view>> pairs;
    std::string_view serialized;
};

struct SetterCase {
    std::string_view category;
    std::string_view href;
    std::string_view setter;
    std::string_view value;
    std::string_view expected;
};

#include "fixtures/net/url_cases.inc"

using kelvoranth::net::parse_url;

// Gives each category once, in the order of its first row.
std::vector<std::string> url_categories() {
    std::set<std::string> seen;
    std::vector<std::string> ordered;
    for (const UrlCase& row : kUrlCases) {
        // emplace reports true only for a name not seen before, so later rows of that category add
        // nothing.
        if (seen.emplace(row.category).second) ordered.emplace_back(row.category);
    }
    return ordered;
}

class UrlNodeTable : public ::testing::TestWithParam<std::string> {};

TEST_P(UrlNodeTable, EveryPartMatches) {
    for (const UrlCase& row : kUrlCases) {
        if (row.category != GetParam()) continue;
        SCOPED_TRACE(::testing::Message() << "input [" << row.input << "]"
                                          << (row.has_base ? " base [" + std::string(row.base) + "]" : std::string()));
        // Declared outside the if so that the pointer passed to parse_url below still refers to a
        // living object.
        std::optional<kelvoranth::net::Url> base;
        if (row.has_base) {
            auto parsed_base = parse_url(row.base);
            ASSERT_TRUE(parsed_base.has_value());
            base = *parsed_base;
        }
        const auto url = parse_url(row.input, base ? &*base : nullptr);
        // Checks both directions, a refused link that should parse and the reverse. A failed
        // ASSERT ends the test, so later rows of the category are then not compared.
        ASSERT_EQ(url.has_value(), row.parses);
        if (!url) continue;
        EXPECT_EQ(url->href(), row.href);
        EXPECT_EQ(url->protocol(), row.protocol);
        EXPECT_EQ(url->username(), row.username);
        EXPECT_EQ(url->password(), row.password);
        EXPECT_EQ(url->host_and_port(), row.host);
        EXPECT_EQ(url->hostname(), row.hostname);
        EXPECT_EQ(url->port_text(), row.port);
        EXPECT_EQ(url->pathname(), row.pathname);
        EXPECT_EQ(url->search(), row.search);
        EXPECT_EQ(url->hash(), row.hash);
        EXPECT_EQ(url->origin(), row.origin);
        // What we write must read back as itself.
        const auto again = parse_url(url->href());
        // The href is parsed without a base, so it must be complete by itself.
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(again->href(), url->href());
    }
}

// The category becomes part of the test name, so it may hold only letters, digits and underscores,
// and must occur once, which url_categories() ensures.
INSTANTIATE_TEST_SUITE_P(Oracle, UrlNodeTable, ::testing::ValuesIn(url_categories()),
                         [](const ::testing::TestParamInfo<std::string>& param_info) { return param_info.param; });

// The few rows where the oracle itself strays from the URL Standard.
TEST(UrlStandardTable, HrefMatchesTheStandard) {
    for (const StandardCase& row : kStandardCases) {
        SCOPED_TRACE(::testing::Message() << "input [" << row.input << "] base [" << row.base << "]");
        std::optional<kelvoranth::net::Url> base;
        if (row.has_base) base = parse_url(row.base).value();
        const auto url = parse_url(row.input, base ? &*base : nullptr);
        ASSERT_EQ(url.has_value(), row.parses);
        if (url) {
            EXPECT_EQ(url->href(), row.href);
        }
    }
}

TEST(UrlNodeFormTable, PairsAndSerialisationMatch) {
    for (const FormCase& row : kFormCases) {
        SCOPED_TRACE(::testing::Message() << "query [" << row.text << "]");
        std::string_view text = row.text;
        // URLSearchParams drops one leading '?'; the form reader is handed the query alone.
        if (text.starts_with('?')) text.remove_prefix(1);
        const auto pairs = kelvoranth::net::parse_form(text);
        // Asserted first because the loop indexes both lists by the same number.
        ASSERT_EQ(pairs.size(), row.pairs.size());
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            EXPECT_EQ(pairs[i].name, row.pairs[i].first);
            EXPECT_EQ(pairs[i].value, row.pairs[i].second);
        }
        // Writes out the pairs just read, not the original text, so this checks the normalised
        // form.
        EXPECT_EQ(kelvoranth::net::serialize_form(pairs), row.serialized);
    }
}

TEST(UrlNodeSetterTable, HrefAfterSetterMatches) {
    for (const SetterCase& row : kSetterCases) {
        SCOPED_TRACE(::testing::Message() << row.href << " ." << row.setter << " = [" << row.value << "]");
        auto url = parse_url(row.href);
        ASSERT_TRUE(url.has_value());
        if (row.setter == "pathname") {
            url->set_pathname(row.value);
        } else if (row.setter == "search") {
            url->set_search(row.value);
        } else {
            // An unknown setter name in the table fails here instead of being taken for hash.
            ASSERT_EQ(row.setter, "hash");
            url->set_hash(row.value);
        }
        // The whole href is compared, which also shows a setter that disturbs another part.
        EXPECT_EQ(url->href(), row.expected);
    }
}

}  // namespace
