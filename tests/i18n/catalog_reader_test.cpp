/*
 * Feeds JSON texts to read_catalog_object and compares the whole result, pairs and their order
 * included. The reader either returns every member or nothing: one bad value, escape or byte makes
 * the complete text unreadable, even after good members.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "i18n/catalog_reader_impl.h"

namespace kelvoranth::i18n::detail {
namespace {

struct ReadCase {
    std::string_view name;
    std::string_view json;
    // nullopt means that the text is refused. An empty list is a different result, the one for a
    // valid object without members.
    std::optional<CatalogPairs> expected;
};

class ReadCatalogObject : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadCatalogObject, ReadsAnObjectOfStringsOnly) {
    EXPECT_EQ(read_catalog_object(GetParam().json), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Json, ReadCatalogObject,
    ::testing::Values(ReadCase{"crlf_two_members", "{\r\n  \"a\": \"b\",\r\n  \"c\": \"d\"\r\n}\r\n",
                               CatalogPairs{{"a", "b"}, {"c", "d"}}},
                      ReadCase{"empty_object", " { } ", CatalogPairs{}},
                      ReadCase{"escapes", R"({"q\"\\\/\b\f\n\r\t": "\u00e9\ud83d\ude00"})",
                               CatalogPairs{{"q\"\\/\b\f\n\r\t", "\u00e9\U0001F600"}}},
                      ReadCase{"raw_utf8_kept", "{\"Zurück\": \"«x»\"}", CatalogPairs{{"Zurück", "«x»"}}},
                      ReadCase{"repeated_key_keeps_its_place_and_last_value", R"({"a": "1", "b": "2", "a": "3"})",
                               CatalogPairs{{"a", "3"}, {"b", "2"}}},
                      ReadCase{"number_value", R"({"a": "1", "b": 2})", std::nullopt},
                      ReadCase{"nested_object", R"({"a": {}})", std::nullopt},
                      ReadCase{"trailing_comma", R"({"a": "1",})", std::nullopt},
                      ReadCase{"text_after_the_object", R"({"a": "1"} x)", std::nullopt},
                      ReadCase{"second_object", R"({} {})", std::nullopt}, ReadCase{"array", R"(["a"])", std::nullopt},
                      ReadCase{"empty_text", "", std::nullopt}, ReadCase{"unclosed", R"({"a": "1")", std::nullopt},
                      ReadCase{"raw_line_feed_in_a_string", "{\"a\n\": \"1\"}", std::nullopt},
                      ReadCase{"bad_escape", R"({"\x": "1"})", std::nullopt},
                      ReadCase{"lone_low_surrogate", R"({"\udc00": "1"})", std::nullopt},
                      ReadCase{"high_surrogate_without_its_pair", R"({"\ud83d": "1"})", std::nullopt},
                      ReadCase{"byte_order_mark", "\xEF\xBB\xBF{}", std::nullopt},
                      ReadCase{"invalid_utf8", "{\"\xC3\x28\": \"1\"}", std::nullopt},
                      ReadCase{"single_quotes", "{'a': 'b'}", std::nullopt}),
    [](const ::testing::TestParamInfo<ReadCase>& row) { return std::string{row.param.name}; });

}  // namespace
}  // namespace kelvoranth::i18n::detail
