// Add-on sources and patches: reading, and the checks that keep an add-on's
// id, repository and patch folder from reaching outside their places.
#include "records/addon.h"

#include <gtest/gtest.h>

#include "records/remote_outcome.h"

namespace kelvoranth::addons {
namespace {

template <class Read>
std::string read_outcome(std::string_view text, Read read) {
    json::Cursor cursor(text, json::InputForm::text);
    const auto result = read(cursor);
    if (!result) return result.error().text();
    return json::write_compact(*result);
}

struct ReadCase {
    std::string_view name;
    std::string_view text;
    std::string_view expected;
};

class AddonSourceRead : public ::testing::TestWithParam<ReadCase> {};
TEST_P(AddonSourceRead, ReadsOrFails) {
    EXPECT_EQ(read_outcome(GetParam().text, [](json::Cursor& c) { return Source::deserialize(c); }), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, AddonSourceRead,
    ::testing::Values(
        ReadCase{"object", R"({"ref":"abcdef1","repo":"https://h/r","url":"x"})",
                 R"({"repo":"https://h/r","ref":"abcdef1"})"},
        ReadCase{"without_ref", R"({"repo":"https://h/r"})", "missing field `ref` at line 1 column 22"},
        ReadCase{"array_of_one", R"(["https://h/r"])",
                 "invalid length 1, expected struct Source with 2 elements at line 1 column 15"},
        ReadCase{"null", "null", "invalid type: null, expected struct Source at line 1 column 4"},
        ReadCase{"repo_twice", R"({"repo":"a","repo":"b","ref":"c"})", "duplicate field `repo` at line 1 column 18"}),
    [](const auto& row) { return std::string(row.param.name); });

class AddonPatchesRead : public ::testing::TestWithParam<ReadCase> {};
TEST_P(AddonPatchesRead, ReadsOrFails) {
    EXPECT_EQ(read_outcome(GetParam().text, [](json::Cursor& c) { return Patches::deserialize(c); }),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, AddonPatchesRead,
    ::testing::Values(
        ReadCase{"null_is_none", "null", "null"},
        ReadCase{"empty_object", "{}", "missing field `dir` at line 1 column 2"},
        ReadCase{"array_of_one", R"(["patches"])", R"({"dir":"patches","base":null})"},
        ReadCase{"empty_array", "[]", "invalid length 0, expected struct Patches with 2 elements at line 1 column 2"},
        ReadCase{"base_null", R"({"dir":"p","base":null})", R"({"dir":"p","base":null})"},
        ReadCase{"dir_twice", R"({"dir":"p","dir":"q"})", "duplicate field `dir` at line 1 column 16"},
        ReadCase{"string", R"("p")", "invalid type: string \"p\", expected struct Patches at line 1 column 3"}),
    [](const auto& row) { return std::string(row.param.name); });

struct CheckCase {
    std::string_view name;
    std::string id;
    Source source;
    std::optional<Patches> patches;
    std::string_view error;  // empty: the add-on passes
};

class AddonCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(AddonCheck, RefusesWithTheIdAndTheRuleBroken) {
    const auto& c = GetParam();
    const auto checked = check_addon(c.id, c.source, c.patches);
    EXPECT_EQ(checked ? std::string() : checked.error(), c.error);
}

const Source good_source{"https://example.test/owner/memory-stack", std::string(40, 'a')};
const std::string full_hash = "0123456789abcdefABCDEF0123456789abcdef01";

std::string id_error(std::string_view id) {
    return std::string(id) + ": the add-on id must be a plain name (no slashes, colons or \"..\")";
}

const std::string slash_id_error = id_error("../escape");
const std::string nested_id_error = id_error("a/b");
const std::string backslash_id_error = id_error("a\\b");
const std::string drive_id_error = id_error("C:x");
const std::string dot_dot_id_error = id_error("..");
const std::string empty_id_error = id_error("");

INSTANTIATE_TEST_SUITE_P(
    Rules, AddonCheck,
    ::testing::Values(
        CheckCase{"built_in", "memory-stack", good_source, Patches{"patches", "abcdef0"}, ""},
        CheckCase{"no_patches", "memory-stack", good_source, std::nullopt, ""},
        CheckCase{"id_climbs_out", "../escape", good_source, std::nullopt, slash_id_error},
        CheckCase{"id_nested", "a/b", good_source, std::nullopt, nested_id_error},
        CheckCase{"id_backslash", "a\\b", good_source, std::nullopt, backslash_id_error},
        CheckCase{"id_drive", "C:x", good_source, std::nullopt, drive_id_error},
        CheckCase{"id_dot_dot", "..", good_source, std::nullopt, dot_dot_id_error},
        CheckCase{"id_empty", "", good_source, std::nullopt, empty_id_error},
        CheckCase{"id_checked_first", "..", Source{"http://x", "z"}, std::nullopt, dot_dot_id_error},
        CheckCase{"repo_http", "m", Source{"http://example.test/r", full_hash}, std::nullopt,
                  "m: the source must be an https address"},
        CheckCase{"repo_file", "m", Source{"file:///tmp/r", full_hash}, std::nullopt,
                  "m: the source must be an https address"},
        CheckCase{"repo_ssh", "m", Source{"git@example.test:o/r", full_hash}, std::nullopt,
                  "m: the source must be an https address"},
        CheckCase{"repo_upper_scheme", "m", Source{"HTTPS://example.test/r", full_hash}, std::nullopt,
                  "m: the source must be an https address"},
        CheckCase{"repo_with_space", "m", Source{"https://example.test/r --upload-pack=x", full_hash}, std::nullopt,
                  "m: the source must be an https address"},
        CheckCase{"repo_with_unicode_space", "m", Source{"https://example.test/r\u00a0x", full_hash}, std::nullopt,
                  "m: the source must be an https address"},
        CheckCase{"ref_short", "m", Source{"https://h/r", "abcdef"}, std::nullopt,
                  "m: the source ref must be a commit id (7 to 40 hex digits)"},
        CheckCase{"ref_seven", "m", Source{"https://h/r", "abcdef0"}, std::nullopt, ""},
        CheckCase{"ref_forty_one", "m", Source{"https://h/r", full_hash + "0"}, std::nullopt,
                  "m: the source ref must be a commit id (7 to 40 hex digits)"},
        CheckCase{"ref_not_hex", "m", Source{"https://h/r", "main"}, std::nullopt,
                  "m: the source ref must be a commit id (7 to 40 hex digits)"},
        CheckCase{"ref_option", "m", Source{"https://h/r", "--force"}, std::nullopt,
                  "m: the source ref must be a commit id (7 to 40 hex digits)"},
        CheckCase{"dir_empty", "m", good_source, Patches{"", std::nullopt},
                  "m: the patch folder must be a relative path inside the source"},
        CheckCase{"dir_absolute", "m", good_source, Patches{"/etc", std::nullopt},
                  "m: the patch folder must be a relative path inside the source"},
        CheckCase{"dir_backslash_absolute", "m", good_source, Patches{"\\\\server\\share", std::nullopt},
                  "m: the patch folder must be a relative path inside the source"},
        CheckCase{"dir_drive", "m", good_source, Patches{"c:patches", std::nullopt},
                  "m: the patch folder must be a relative path inside the source"},
        CheckCase{"dir_climbs_out", "m", good_source, Patches{"patches/../../x", std::nullopt},
                  "m: the patch folder must be a relative path inside the source"},
        CheckCase{"dir_climbs_out_backslash", "m", good_source, Patches{"patches\\..", std::nullopt},
                  "m: the patch folder must be a relative path inside the source"},
        CheckCase{"dir_dots_in_names", "m", good_source, Patches{"./v1..2/patches", std::nullopt}, ""},
        CheckCase{"base_bad", "m", good_source, Patches{"p", "HEAD~1"}, "m: the patch base must be a commit id"},
        CheckCase{"base_full", "m", good_source, Patches{"p", full_hash}, ""}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace kelvoranth::addons
