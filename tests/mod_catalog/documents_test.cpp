// The readers that take or refuse a whole catalogue document, as one table
// per document: what a cached file or a changed download becomes.
#include "mods/catalog/documents.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvoranth::mod_catalog {
namespace {

// `name` becomes part of the test's name, so it must be unique within its table and hold only
// letters, digits and underscores. `bytes` owns its text because the nesting cases are put
// together at run time.
struct DocumentCase {
    std::string_view name;
    std::string bytes;
    std::string_view expected;
};

// Gives arrays inside one another, `nested(2)` being `[[]]`. The object around them in a case adds
// one level, so `nested(126)` makes a document 127 levels deep.
std::string nested(int levels) {
    return std::string(static_cast<std::size_t>(levels), '[') + std::string(static_cast<std::size_t>(levels), ']');
}

// "index <runtimes> <mods> <generated>", "newer" or "unreadable".
std::string index_outcome(std::string_view bytes) {
    // A refusal says whether the document was merely too new; a missing time is printed as "none",
    // so one string covers all outcomes.
    const std::expected<Index, IndexRefusal> index = parse_index(bytes);
    if (!index) return index.error().newer ? "newer" : "unreadable";
    return "index " + std::to_string(index->runtimes.size()) + " " + std::to_string(index->mods.size()) + " " +
           index->generated.value_or("none");
}

// A suite type of its own keeps these cases apart from the feed's, which use the same
// `DocumentCase`.
class IndexDocument : public ::testing::TestWithParam<DocumentCase> {};

TEST_P(IndexDocument, IsTakenOrRefused) { EXPECT_EQ(index_outcome(GetParam().bytes), GetParam().expected); }

// Entries of `mods` are counted without being read, so one bad mod cannot cost the whole index,
// while a runtime without an id does. "newer" needs a document that is otherwise well formed:
// schema 2 with a string for `mods` is unreadable. The schema must be a whole number that fits 32
// bits, so 4294967296, one past the largest, is refused. An array gives the members by position
// and may stop early. Depth 127 is taken, 128 is not.
INSTANTIATE_TEST_SUITE_P(
    Documents, IndexDocument,
    ::testing::Values(DocumentCase{"schema_only", R"({"schema": 1})", "index 0 0 none"},
                      DocumentCase{"entries_kept_unread", R"({"schema": 1, "mods": [1, "x", {}]})", "index 0 3 none"},
                      DocumentCase{"runtime_without_id", R"({"schema": 1, "runtimes": [{"name": "x"}]})", "unreadable"},
                      DocumentCase{"same_object_in_mods", R"({"schema": 1, "mods": [{"name": "x"}]})", "index 0 1 none"},
                      DocumentCase{"newer", R"({"schema": 2})", "newer"},
                      DocumentCase{"newer_but_malformed", R"({"schema": 2, "mods": "x"})", "unreadable"},
                      DocumentCase{"schema_float", R"({"schema": 1.0})", "unreadable"},
                      DocumentCase{"schema_negative", R"({"schema": -1})", "unreadable"},
                      DocumentCase{"schema_string", R"({"schema": "1"})", "unreadable"},
                      DocumentCase{"schema_too_large", R"({"schema": 4294967296})", "unreadable"},
                      DocumentCase{"schema_twice", R"({"schema": 1, "schema": 1})", "unreadable"},
                      DocumentCase{"second_value", R"({"schema": 1} {"schema": 1})", "unreadable"},
                      DocumentCase{"byte_order_mark", "\xEF\xBB\xBF{\"schema\": 1}", "unreadable"},
                      DocumentCase{"feed_names", R"({"schema_version": 1, "entries": []})", "unreadable"},
                      DocumentCase{"array_form", R"([1, null, [], []])", "index 0 0 none"},
                      DocumentCase{"short_array_form", "[1]", "index 0 0 none"},
                      DocumentCase{"not_json", "<html></html>", "unreadable"},
                      DocumentCase{"blank", " \t\r\n", "unreadable"},
                      DocumentCase{"level_127", R"({"schema": 1, "extra": )" + nested(126) + "}", "index 0 0 none"},
                      DocumentCase{"level_128", R"({"schema": 1, "extra": )" + nested(127) + "}", "unreadable"}),
    [](const auto& row) { return std::string(row.param.name); });

// "feed <entries> <generated_at>", or "refused".
std::string feed_outcome(std::string_view bytes) {
    // Unlike the index, a refused feed gives no reason, so version 2 and broken JSON both end as
    // "refused".
    const std::optional<Feed> feed = parse_feed(bytes);
    if (!feed) return "refused";
    return "feed " + std::to_string(feed->entries.size()) + " " + feed->generated_at.value_or("none");
}

class FeedDocument : public ::testing::TestWithParam<DocumentCase> {};

// Compares a single string, so a failure shows the count and the time together.
TEST_P(FeedDocument, IsTakenOrRefused) { EXPECT_EQ(feed_outcome(GetParam().bytes), GetParam().expected); }

// The entries may be of any kind and are only counted here; `feed_row` judges them later. A
// `generated_at` of the wrong type refuses the whole document instead of being dropped. In array
// form the order is version, time, entries, so `[1, "t", [2]]` has one entry, and a fourth element
// is too many.
INSTANTIATE_TEST_SUITE_P(
    Documents, FeedDocument,
    ::testing::Values(DocumentCase{"version_only", R"({"schema_version": 1})", "feed 0 none"},
                      DocumentCase{"entries_of_any_kind",
                                   R"({"schema_version": 1, "generated_at": "t", "entries": [1, null, {}]})", "feed 3 t"},
                      DocumentCase{"version_two", R"({"schema_version": 2, "entries": []})", "refused"},
                      DocumentCase{"no_version", R"({"entries": []})", "refused"},
                      DocumentCase{"entries_twice", R"({"schema_version": 1, "entries": [], "entries": []})", "refused"},
                      DocumentCase{"generated_number", R"({"schema_version": 1, "generated_at": 5})", "refused"},
                      DocumentCase{"array_form", R"([1, "t", [2]])", "feed 1 t"},
                      DocumentCase{"array_of_four", R"([1, "t", [], 4])", "refused"},
                      DocumentCase{"byte_order_mark", "\xEF\xBB\xBF{\"schema_version\": 1}", "refused"},
                      DocumentCase{"level_128", R"({"schema_version": 1, "extra": )" + nested(127) + "}", "refused"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace kelvoranth::mod_catalog
