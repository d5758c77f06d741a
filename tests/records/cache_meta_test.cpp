/*
 * Checks that a small cache record, an optional tag with a required `checked` number, survives the
 * way to JSON and back. The table feeds raw bytes to from_json and compares either the record or
 * the exact error text; the second test covers to_json and then reads its output again, so both
 * directions must agree on field names and on null for a missing tag.
 */
#include "records/cache_meta.h"

#include <gtest/gtest.h>

namespace kelvoranth::records {
namespace {

struct SidecarCase {
    std::string_view name;
    std::string_view bytes;
    // If set, the read must succeed and `error` is not looked at.
    std::optional<CacheMeta> meta;  // or the error below
    std::string_view error;
};

class CacheMetaFromJson : public ::testing::TestWithParam<SidecarCase> {};

TEST_P(CacheMetaFromJson, ReadsOrRefuses) {
    const auto& c = GetParam();
    const auto result = CacheMeta::from_json(c.bytes);
    if (c.meta) {
        ASSERT_TRUE(result.has_value()) << result.error().text();
        EXPECT_EQ(*result, *c.meta);
    } else {
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().text(), c.error);
    }
}

// A tag may be missing or null, but `checked` may not be missing. The invalid byte 0xFF is
// reported at its own place, column 10, and an empty file is an error, not an empty record.
INSTANTIATE_TEST_SUITE_P(
    Sidecars, CacheMetaFromJson,
    ::testing::Values(
        SidecarCase{"only_checked", R"({"checked":5})", CacheMeta{std::nullopt, 5}, ""},
        SidecarCase{"array_null_tag", "[null,5]", CacheMeta{std::nullopt, 5}, ""},
        SidecarCase{"weak_tag_kept", R"({"checked":7,"etag":"W/\"x\""})", CacheMeta{"W/\"x\"", 7}, ""},
        SidecarCase{"only_etag", R"({"etag":"a"})", std::nullopt, "missing field `checked` at line 1 column 12"},
        SidecarCase{"short_array", R"(["a"])", std::nullopt,
                    "invalid length 1, expected struct CacheMeta with 2 elements at line 1 column 5"},
        SidecarCase{"negative_checked", R"({"checked":-1})", std::nullopt,
                    "invalid value: integer `-1`, expected u64 at line 1 column 13"},
        SidecarCase{"invalid_utf8_tag", "{\"etag\":\"\xff\",\"checked\":1}", std::nullopt,
                    "invalid unicode code point at line 1 column 10"},
        SidecarCase{"empty_file", "", std::nullopt, "EOF while parsing a value at line 1 column 0"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(CacheMetaToJson, WritesCompactWithNullForNoTag) {
    EXPECT_EQ((CacheMeta{std::nullopt, 1700000000}).to_json(), R"({"etag":null,"checked":1700000000})");
    const CacheMeta tagged{"W/\"abc\"", 3};
    EXPECT_EQ(tagged.to_json(), R"({"etag":"W/\"abc\"","checked":3})");
    // The quotes inside the weak tag must be escaped on writing and restored on reading for this
    // to hold.
    EXPECT_EQ(CacheMeta::from_json(tagged.to_json()), tagged);
}

}  // namespace
}  // namespace kelvoranth::records
