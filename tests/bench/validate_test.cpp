// The payload check: one row per rule in order and per schema keyword, with
// the exact rule and message; the average bounds' worked values; the
// checker's kinds (1 is not 1.0, yet 8.0 is an integer) and its patterns.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "bench/bench.h"
#include "support/row_name.h"

namespace kelvoranth::bench {
namespace {

// A payload that passes every rule: the rows change it one member at a time.
constexpr std::string_view valid_payload =
    R"({"v":1,"lv":"2.2.1","p":"owner/game","b":"git:0123456789abcdef0123456789abcdef01234567","os":"windows",)"
    R"("osb":"10.0.26100","run":null,"gpu":"NVIDIA GeForce RTX 4070","gvend":"nvidia","drv":"566.14","vram":12,)"
    R"("ram":32,"cpu":"AMD Ryzen 7 7800X3D","cfg":{"rt":true,"up":"dlss-quality","fg":false,"preset":"High",)"
    R"("scale":1.0,"ss":null,"msav":null},"fps":{"n":480,"t0":120,"t1":719,"avg":72.5,"med":70.0,"p5":52.0,)"
    R"("p1":45.0,"bands":[70,30,0,0,0,0],"iv":1.25},"len":900,"exit":"ok","mem":{"ram":9.5,"vram":7.2,)"
    R"("vlim":false},"tel":{"rv":"0.9.3","ttff":12.4,"shp":3.0,"pmade":120,"ploaded":3400,"prej":0,"prefused":0,)"
    R"("mguard":2,"devrm":0,"dips":3},"diag":{"kp":["vk-oom"],"fix":[],"agi":null,"sw":2},"log":false})";

// It has no JSON quotes, so it is not JSON text and cannot clash with a real value in a row.
constexpr std::string_view removed = "<removed>";

// One change to the valid payload. Edits apply in the order listed, and each parent on the path
// must still be an object when its edit's turn comes: setting "fps" to null and then editing
// "fps.n" would leave nothing to step into.
struct Edit {
    std::string path;   // dotted member path
    std::string value;  // JSON text, or <removed>
};

// The valid payload with the edits made, as compact text (members in key order).
std::string edited(const std::vector<Edit>& edits) {
    // Parsed afresh on each call, so one row's edits never reach another row.
    json::Value tree = *json::parse_text(valid_payload);
    for (const Edit& edit : edits) {
        json::Value* here = &tree;
        // A view into edit.path, which outlives the loop body; shortening the view leaves the edit
        // itself unchanged.
        std::string_view path = edit.path;
        // Steps into one object per dot and leaves the last name in path. For "fps.p1" the dot is
        // at 3, so here moves to fps, four characters go and "p1" remains; a path without a dot
        // stays at the root.
        for (std::size_t dot; (dot = path.find('.')) != std::string_view::npos; path.remove_prefix(dot + 1))
            here = &(*here->if_object())[path.substr(0, dot)];
        // This test has to come before the parse, because the marker is not JSON. The other branch
        // replaces a member that exists and adds one that does not, which is how "extra" and
        // "cfg.more" get in.
        if (edit.value == removed)
            here->if_object()->erase(path);
        else
            (*here->if_object())[path] = *json::parse_text(edit.value);
    }
    // The rows rely on the writer keeping number kinds: if 1.0 came out as 1, the "v 1.0" row
    // would pass the version rule and "vram 8.0" would no longer test a float.
    return json::to_text(tree);
}

// One row of the table. When text is given the edits are ignored, and an empty string still counts
// as given, which the "empty text" row needs. When rule is empty the message is not looked at.
struct ValidateCase {
    std::string name;
    std::vector<Edit> edits;
    std::string rule;  // "" when the payload passes
    std::string message;
    std::optional<std::string> text{};  // used instead of the edited payload when given
};

class ValidateTable : public ::testing::TestWithParam<ValidateCase> {};

// Validates the row's text and compares both rule and message. As validate_payload returns a
// single issue, a row that breaks several rules also pins their order: "bad lv before short gpu"
// expects lv although gpu comes first in the key-ordered text.
TEST_P(ValidateTable, ReportsTheFirstFailedRule) {
    const ValidateCase& row = GetParam();
    const std::string text = row.text ? *row.text : edited(row.edits);
    // A new checker for each row, so no pattern compiled for one row can affect the result of
    // another.
    const SchemaChecker checker;
    const std::optional<PayloadIssue> found = validate_payload(text, checker);
    if (row.rule.empty()) {
        // The streamed part is evaluated when the expectation fails, that is when found holds an
        // issue, so reading it here is valid.
        EXPECT_FALSE(found) << found->rule << ": " << found->message << "\n" << text;
    } else {
        // ASSERT rather than EXPECT: the two lines below read found and must not run when it is
        // empty.
        ASSERT_TRUE(found) << text;
        EXPECT_EQ(found->rule, row.rule);
        EXPECT_EQ(found->message, row.message);
    }
}

// Trailing spaces are JSON whitespace, so the size changes and the parsed value does not; that
// isolates the size rule at 8192 and 8193 bytes. The size must be at least the length of
// valid_payload, or resize would cut the document short.
std::string padded_to(std::size_t size) {
    std::string text(valid_payload);
    text.resize(size, ' ');
    return text;
}

// Joins count copies of item, which must itself be JSON text: 2 and "a" in its quotes give
// ["a","a"], and 0 gives [].
std::string array_of(std::size_t count, std::string_view item) {
    std::string out = "[";
    for (std::size_t i = 0; i < count; ++i) out += (i ? "," : "") + std::string(item);
    return out + "]";
}

// 96 characters in 192 bytes between JSON quotes, so a length check that counted bytes would see
// twice the length. Like all_in_30_60, it must stay above validate_cases, which copies it during
// static initialization in order of definition.
const std::string two_byte_96 = [] {
    std::string gpu = "\"";
    for (int i = 0; i < 96; ++i) gpu += "\xC3\xA9";
    return gpu + "\"";
}();

// Readings all in 30-60 with lows that bind nothing: only the bands bound avg.
const std::vector<Edit> all_in_30_60{
    {"fps.bands", "[0,100,0,0,0,0]"}, {"fps.med", "29"}, {"fps.p5", "29"}, {"fps.p1", "29"}};
std::vector<Edit> plus(std::vector<Edit> edits, Edit more) {
    edits.push_back(std::move(more));
    return edits;
}

// A row for a later rule must keep the earlier ones satisfied, so some edits are there just for
// that. The ttff rows set fps.t1 to 600 because the payload's 719 would fail the reading window of
// a 600 s session first, and "fps null" sets tel.dips to 0 because 3 dips without readings would
// fail. In the p1 50 rows the edge is 49.45, well above the 44.15 that the same bands give alone,
// so p1 raises the lower bound.
const ValidateCase validate_cases[] = {
    {"valid payload", {}, "", ""},
    // 1-5: size, syntax, object, version.
    {"exactly 8192 bytes", {}, "", "", padded_to(8192)},
    {"8193 bytes", {}, "too-large", "payload is larger than 8192 bytes", padded_to(8193)},
    {"empty text", {}, "not-json", "payload is not valid JSON", ""},
    {"two values", {}, "not-json", "payload is not valid JSON", "{} {}"},
    {"an array", {}, "not-object", "payload is not a JSON object", "[]"},
    {"no v", {}, "missing-field", "v is missing", R"({"lv":7})"},
    {"v 2", {{"v", "2"}}, "version", "v must be 1"},
    {"v as text", {{"v", R"("1")"}}, "version", "v must be 1"},
    {"v 1.0", {{"v", "1.0"}}, "version", "v must be 1"},
    {"v 1e0", {}, "version", "v must be 1", R"({"v":1e0})"},
    // 6: the schema.
    {"only v", {}, "missing-field", "lv is missing", R"({"v":1})"},
    {"mem missing", {{"mem", std::string(removed)}}, "missing-field", "mem is missing"},
    {"fps n missing", {{"fps.n", std::string(removed)}}, "missing-field", "fps.n is missing"},
    {"extra top-level member",
     {{"extra", "1"}, {"gpu", R"("")"}},
     "unknown-field",
     "(root) has a field that bench-v1 does not define"},
    {"extra member in cfg", {{"cfg.more", "true"}}, "unknown-field", "cfg has a field that bench-v1 does not define"},
    {"osb a number", {{"osb", "5"}}, "type", "osb must be string or null"},
    {"vram 8.0", {{"vram", "8.0"}}, "", ""},
    {"vram 8.5", {{"vram", "8.5"}}, "type", "vram must be integer"},
    {"ram 0", {{"ram", "0"}}, "range", "ram is out of range"},
    {"iv 0", {{"fps.iv", "0"}}, "range", "fps.iv is out of range"},
    {"iv null", {{"fps.iv", "null"}}, "", ""},
    {"empty gpu", {{"gpu", R"("")"}}, "range", "gpu is too short"},
    {"gpu of 96 two-byte letters", {{"gpu", two_byte_96}}, "", ""},
    {"lv 2.2", {{"lv", R"("2.2")"}}, "range", "lv is not in the allowed form"},
    {"p with capitals", {{"p", R"("Owner/Repo")"}}, "range", "p is not in the allowed form"},
    {"p lower case", {{"p", R"("owner/repo")"}}, "", ""},
    {"p hashed", {{"p", R"("h:0123456789abcdef")"}}, "", ""},
    {"b of a zip", {{"b", R"("zip:0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef")"}}, "", ""},
    {"b short", {{"b", R"("git:0123456")"}}, "range", "b is not in the allowed form"},
    {"five bands", {{"fps.bands", "[70,30,0,0,0]"}}, "range", "fps.bands has the wrong number of items"},
    {"last band 101", {{"fps.bands", "[0,0,0,0,0,101]"}}, "range", "fps.bands[5] is out of range"},
    {"band of 1.5", {{"fps.bands", "[68.5,30,1.5,0,0,0]"}}, "type", "fps.bands[0] must be integer"},
    {"17 problem ids", {{"diag.kp", array_of(17, R"("a")")}}, "range", "diag.kp has the wrong number of items"},
    {"problem id with a space", {{"diag.kp", R"(["a b"])"}}, "range", "diag.kp[0] is not in the allowed form"},
    {"exit Crash", {{"exit", R"("Crash")"}}, "range", "exit is not one of the allowed values"},
    {"os as a number", {{"os", "1"}}, "range", "os is not one of the allowed values"},
    {"fps null", {{"fps", "null"}, {"tel.dips", "0"}}, "", ""},
    {"40-character lv", {{"lv", "\"" + std::string(40, 'x') + "\""}}, "range", "lv is too long"},
    {"bad lv before short gpu", {{"lv", R"("x")"}, {"gpu", R"("")"}}, "range", "lv is not in the allowed form"},
    {"negative len", {{"len", "-1"}}, "range", "len is out of range"},
    {"scale 2.5", {{"cfg.scale", "2.5"}}, "range", "cfg.scale is out of range"},
    {"up with a capital", {{"cfg.up", R"("Dlss")"}}, "range", "cfg.up is not in the allowed form"},
    {"log null", {{"log", "null"}}, "type", "log must be boolean"},
    // 7: lows order.
    {"p1 40 p5 35 med 50",
     {{"fps.p1", "40"}, {"fps.p5", "35"}, {"fps.med", "50"}},
     "lows-order",
     "fps.p1 <= fps.p5 <= fps.med does not hold"},
    {"equal lows", {{"fps.p1", "60"}, {"fps.p5", "60"}, {"fps.med", "60"}}, "", ""},
    // 8: bands sum.
    {"bands sum to 98", {{"fps.bands", "[60,30,5,2,1,0]"}}, "bands-sum", "fps.bands sum to 98"},
    {"bands sum to 99", {{"fps.bands", "[70,29,0,0,0,0]"}}, "", ""},
    {"bands sum to 101", {{"fps.bands", "[71,30,0,0,0,0]"}}, "", ""},
    {"bands all 0", {{"fps.bands", "[0,0,0,0,0,0]"}}, "bands-sum", "fps.bands sum to 0"},
    // 9: average within the bands.
    {"avg 29.65 in 30-60", plus(all_in_30_60, {"fps.avg", "29.65"}), "", ""},
    {"avg 29.64 in 30-60", plus(all_in_30_60, {"fps.avg", "29.64"}), "avg-bounds",
     "fps.avg is outside what the bands allow"},
    {"avg 69.45 in 30-60", plus(all_in_30_60, {"fps.avg", "69.45"}), "", ""},
    {"avg 69.46 in 30-60", plus(all_in_30_60, {"fps.avg", "69.46"}), "avg-bounds",
     "fps.avg is outside what the bands allow"},
    {"avg 49.44 below p1 50",
     {{"fps.bands", "[50,50,0,0,0,0]"}, {"fps.p1", "50"}, {"fps.p5", "55"}, {"fps.med", "60"}, {"fps.avg", "49.44"}},
     "avg-bounds",
     "fps.avg is outside what the bands allow"},
    {"avg 49.45 with p1 50",
     {{"fps.bands", "[50,50,0,0,0,0]"}, {"fps.p1", "50"}, {"fps.p5", "55"}, {"fps.med", "60"}, {"fps.avg", "49.45"}},
     "",
     ""},
    // 10: reading window.
    {"t1 601 in 600 s", {{"len", "600"}, {"fps.t1", "601"}}, "", ""},
    {"t1 602 in 600 s", {{"len", "600"}, {"fps.t1", "602"}}, "reading-window", "fps.t0 / fps.t1 do not fit the session"},
    {"t0 after t1", {{"fps.t0", "500"}, {"fps.t1", "499"}}, "reading-window", "fps.t0 / fps.t1 do not fit the session"},
    // 11: reading count.
    {"n 1202", {{"fps.iv", "1"}, {"fps.n", "1202"}}, "", ""},
    {"n 1203", {{"fps.iv", "1"}, {"fps.n", "1203"}}, "reading-count", "fps.n is too high for the reading window"},
    {"n 1203 without iv", {{"fps.iv", "null"}, {"fps.n", "1203"}}, "", ""},
    // 12, 13: memory within the totals.
    {"mem.ram 24 on 16", {{"ram", "16"}, {"mem.ram", "24"}}, "", ""},
    {"mem.ram 24.01 on 16", {{"ram", "16"}, {"mem.ram", "24.01"}}, "mem-ram", "mem.ram is above ram + 8 GB"},
    {"mem.ram null", {{"ram", "1"}, {"mem.ram", "null"}}, "", ""},
    {"mem.vram 8.5 on 8", {{"vram", "8"}, {"mem.vram", "8.5"}}, "", ""},
    {"mem.vram 8.51 on 8", {{"vram", "8"}, {"mem.vram", "8.51"}}, "mem-vram", "mem.vram is above vram + 0.5 GB"},
    // 14, 15: telemetry counts.
    {"dips 1 without fps", {{"fps", "null"}, {"tel.dips", "1"}}, "tel-counts", "tel.dips does not fit the readings"},
    {"dips 5 with n 4", {{"fps.n", "4"}, {"tel.dips", "5"}}, "tel-counts", "tel.dips does not fit the readings"},
    {"ttff 601 in 600 s", {{"len", "600"}, {"fps.t1", "600"}, {"tel.ttff", "601"}}, "", ""},
    {"ttff 601.5 in 600 s",
     {{"len", "600"}, {"fps.t1", "600"}, {"tel.ttff", "601.5"}},
     "tel-counts",
     "tel.ttff is after the end of the session"},
    // 16: runner only on macOS.
    {"wine on linux", {{"os", R"("linux")"}, {"run", R"("wine")"}}, "runner-os", "run is set but os is not macos"},
    {"wine on macos", {{"os", R"("macos")"}, {"run", R"("wine")"}}, "", ""},
    // Several rules broken: the first in order.
    {"lows and bands and runner",
     {{"fps.p1", "90"}, {"fps.bands", "[1,0,0,0,0,0]"}, {"run", R"("wine")"}},
     "lows-order",
     "fps.p1 <= fps.p5 <= fps.med does not hold"},
};

// gtest needs test names that are unique and made of letters, digits and underscores, while the
// rows' names hold spaces and dots. Keep new row names distinct in more than their punctuation.
INSTANTIATE_TEST_SUITE_P(Rules, ValidateTable, ::testing::ValuesIn(validate_cases), kv_test::RowName{});

// Bands are percentages from the fastest band to the slowest, the first being 60 and more and the
// last under 5; lo and hi are the expected bounds before the 0.05 slack seen in the table above.
struct BoundsCase {
    std::string name;
    std::array<double, 6> bands;
    double lo, hi;
};

class AverageBounds : public ::testing::TestWithParam<BoundsCase> {};

// Compared with a tolerance because values such as 59.4 have no exact binary form.
TEST_P(AverageBounds, MatchTheWorkedValues) {
    const auto [lo, hi] = avg_bounds_from_bands(GetParam().bands);
    EXPECT_NEAR(lo, GetParam().lo, 1e-9);
    EXPECT_NEAR(hi, GetParam().hi, 1e-9);
}

// The values work out if each share may be one point off while the total stays 100. For half and
// half, the low end takes 49% at 60, 49% at 30, 1% at 5 and 1% at 0: 29.4 + 14.7 + 0.05 = 44.15.
// The high end takes 51% at 1000 and 49% at 60: 510 + 29.4 = 539.4. An empty band can thus still
// gain a point, which is why "all 30 to 60" reaches 69.4.
INSTANTIATE_TEST_SUITE_P(Worked, AverageBounds,
                         ::testing::Values(BoundsCase{"all 60 and more", {100, 0, 0, 0, 0, 0}, 59.4, 1000},
                                           BoundsCase{"all 30 to 60", {0, 100, 0, 0, 0, 0}, 29.7, 69.4},
                                           BoundsCase{"half and half", {50, 50, 0, 0, 0, 0}, 44.15, 539.4},
                                           BoundsCase{"all under 5", {0, 0, 0, 0, 0, 100}, 0, 14.95},
                                           BoundsCase{"a quarter in four", {25, 25, 25, 25, 0, 0}, 29.05, 287.6}),
                         kv_test::RowName{});

TEST(SchemaChecker, ConstKeepsNumberKindsWhileIntegerTypeTakesWholeFloats) {
    const SchemaChecker checker;
    const json::Value one = *json::parse_text(R"({"const":1})");
    EXPECT_FALSE(checker.check_schema(one, json::Value(1U), "v"));
    // PayloadIssue lists the message first and the rule second, the reverse of a ValidateCase row.
    // The next two lines repeat the failure under other paths: the rule is "version" for the path
    // v and "range" elsewhere, and an empty path is shown as (root).
    EXPECT_EQ(checker.check_schema(one, json::Value(1.0), "v"), (PayloadIssue{"v must be 1", "version"}));
    EXPECT_EQ(checker.check_schema(one, json::Value(1.0), "x"), (PayloadIssue{"x must be 1", "range"}));
    EXPECT_EQ(checker.check_schema(one, json::Value(1.0), ""), (PayloadIssue{"(root) must be 1", "range"}));
    // An enum compares as const does, so 1.0 does not match the listed 1, while null matches null.
    const json::Value listed = *json::parse_text(R"({"enum":[1,"a",null]})");
    EXPECT_TRUE(checker.check_schema(listed, json::Value(1.0), "e"));
    EXPECT_FALSE(checker.check_schema(listed, json::Value(nullptr), "e"));
    // The integer type looks at the value rather than the kind: 3.0 and -3 pass and 3.5 does not.
    const json::Value integer = *json::parse_text(R"({"type":["integer"]})");
    EXPECT_FALSE(checker.check_schema(integer, json::Value(3.0), "i"));
    EXPECT_FALSE(checker.check_schema(integer, json::Value(-3), "i"));
    EXPECT_EQ(checker.check_schema(integer, json::Value(3.5), "i"), (PayloadIssue{"i must be integer", "type"}));
    // An unknown type name matches nothing but still appears in the message, while the entry that
    // is not a string is left out of it.
    const json::Value unknown = *json::parse_text(R"({"type":["whole",7,"string"]})");
    EXPECT_EQ(checker.check_schema(unknown, json::Value(2U), "u"), (PayloadIssue{"u must be whole or string", "type"}));
}

TEST(SchemaChecker, CompilesEachPatternOnceAndNeverKeepsABadOne) {
    const SchemaChecker checker;
    EXPECT_FALSE(validate_payload(valid_payload, checker));
    EXPECT_EQ(checker.cached_count(), 5U);  // patterns A to E of the built-in schema
    // The second run over the same payload must find its patterns in the cache, so the count stays
    // at 5.
    EXPECT_FALSE(validate_payload(valid_payload, checker));
    EXPECT_EQ(checker.cached_count(), 5U);
    // Equal pointers show that the second call got the stored pattern. This one is not in the
    // built-in schema, so it becomes the sixth entry.
    EXPECT_EQ(checker.cached_pattern("^[a-z]+$"), checker.cached_pattern("^[a-z]+$"));

    // A pattern that does not compile refuses the value instead of letting it through. The loop
    // runs twice so that the second check, after the first has failed to compile it, is shown to
    // give the same answer.
    const json::Value bad = *json::parse_text(R"({"type":"string","pattern":"(unclosed"})");
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(checker.check_schema(bad, json::Value("unclosed"), "s"),
                  (PayloadIssue{"s is not in the allowed form", "range"}));
    EXPECT_EQ(checker.cached_pattern("(unclosed"), nullptr);
    // Five from the schema and one from the direct calls; the bad pattern added none. The count is
    // taken before "b+" is used below, as that is a further pattern.
    EXPECT_EQ(checker.cached_count(), 6U);
    // Unanchored: a pattern without ^ and $ matches any part of the text.
    const json::Value part = *json::parse_text(R"({"pattern":"b+"})");
    EXPECT_FALSE(checker.check_schema(part, json::Value("abbbc"), "s"));
}

TEST(SchemaChecker, BuiltInSchemaIsOneParsedValue) {
    const json::Value& schema = bench_schema();
    // The same address from two calls: the schema is held once and not built again per call, so
    // references to it can be kept.
    EXPECT_EQ(&schema, &bench_schema());
    const json::Value* required = schema.find("required");
    ASSERT_TRUE(required && required->if_array());
    // As many names as valid_payload has top-level members. Together with additionalProperties
    // being false this fixes the member set: a value that may be null, such as run, must still be
    // present. A new top-level field therefore changes this count and the valid payload together
    // if it is required.
    EXPECT_EQ(required->if_array()->size(), 21U);
    EXPECT_EQ(*schema.find("additionalProperties"), json::Value(false));
}

}  // namespace
}  // namespace kelvoranth::bench
