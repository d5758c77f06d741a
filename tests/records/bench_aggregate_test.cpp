// The community benchmark aggregate: its projects, builds and buckets, the
// threshold, and the bucket rows the page receives.
#include "records/bench_aggregate.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "records/remote_outcome.h"

namespace kelvoranth::bench {
namespace {

using records::testing::outcome;

// One bucket inside a whole aggregate: the first bucket of build "b" of
// project "p" as compact text, or the error of the whole document.
std::string bucket_outcome(std::string_view bucket) {
    // The wrapper puts 44 characters in front of the bucket, so the bucket starts at column 45 and
    // error columns count from the start of the document. For the bucket `{"n":-1}` the digit is
    // the seventh character, which gives column 51.
    const std::string bytes = R"({"projects":{"p":{"builds":{"b":{"buckets":[)" + std::string(bucket) + "]}}}}}";
    const auto aggregate = Aggregate::from_bytes(bytes);
    if (!aggregate) return aggregate.error().text();
    // The wrapper fixes the keys `p` and `b`, so both lookups succeed once the document has read.
    // The bucket text must not be empty, or the list would have no first element and at(0) would
    // throw.
    return json::write_compact(aggregate->projects.at("p").builds.at("b").buckets.at(0));
}

// What a bucket reads as when nothing is given: zero counts, empty texts, and null for the
// optional figures. The keys stand in declaration order, which is also the order of the elements
// in the array form.
constexpr std::string_view default_bucket =
    R"({"cfg":{"rt":null,"up":null,"fg":null,"run":null,"os":null},"gpu":"","n":0,"pcs":0,"level":"","fps":null,)"
    R"("hours":null,"crashes_per_hour":null,"mem":null,"tel":null,"kp":null})";

// `bucket` is the text of one bucket alone, but the columns in `expected` refer to the wrapped
// document.
struct BucketCase {
    std::string_view name;
    std::string_view bucket;
    std::string_view expected;
};

class AggregateBucket : public ::testing::TestWithParam<BucketCase> {};

// A faulty bucket is not skipped: its error becomes the result of the whole aggregate, and nothing
// of the document is kept.
TEST_P(AggregateBucket, ReadsOrFailsTheWholeAggregate) {
    EXPECT_EQ(bucket_outcome(GetParam().bucket), GetParam().expected);
}

// A short array fills the fields from the front and leaves the rest at their defaults; a twelfth
// element is one too many and is reported at its own column, 89. Inside `fps` the fields `med`,
// `iqr` and `p1` are required while `n` falls back to 0, so an array of three reads and one of two
// fails. A repeated field is an error even if the first was null, whereas a repeated key in the
// `kp` map replaces the earlier value. Unknown members are ignored, and `mem` as `{}` gives a
// record of nulls, not null.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, AggregateBucket,
    ::testing::Values(
        BucketCase{"empty_object", "{}", default_bucket}, BucketCase{"empty_array", "[]", default_bucket},
        BucketCase{"array_of_five", R"([[null,"x",true],"RTX 4070",3,2,"early"])",
                   R"({"cfg":{"rt":null,"up":"x","fg":true,"run":null,"os":null},"gpu":"RTX 4070","n":3,"pcs":2,)"
                   R"("level":"early","fps":null,"hours":null,"crashes_per_hour":null,"mem":null,"tel":null,"kp":null})"},
        BucketCase{"array_of_twelve", R"([{},"",0,0,"",null,null,null,null,null,null,1])",
                   "trailing characters at line 1 column 89"},
        BucketCase{"cfg_null", R"({"cfg":null})", "invalid type: null, expected struct BucketCfg at line 1 column 55"},
        BucketCase{"cfg_string", R"({"cfg":"x"})",
                   "invalid type: string \"x\", expected struct BucketCfg at line 1 column 54"},
        BucketCase{"optional_records_null", R"({"fps":null,"mem":null,"tel":null,"kp":null})", default_bucket},
        BucketCase{"mem_empty_object", R"({"mem":{}})",
                   R"({"cfg":{"rt":null,"up":null,"fg":null,"run":null,"os":null},"gpu":"","n":0,"pcs":0,"level":"",)"
                   R"("fps":null,"hours":null,"crashes_per_hour":null,"mem":{"ram_med":null,"ram_p90":null,)"
                   R"("vram_med":null,"vram_p90":null,"vram_limit_share":null},"tel":null,"kp":null})"},
        BucketCase{"fps_without_n", R"({"fps":{"med":60,"iqr":[55.5,62],"p1":41.2}})",
                   R"({"cfg":{"rt":null,"up":null,"fg":null,"run":null,"os":null},"gpu":"","n":0,"pcs":0,"level":"",)"
                   R"("fps":{"med":60.0,"iqr":[55.5,62.0],"p1":41.2,"n":0},"hours":null,"crashes_per_hour":null,)"
                   R"("mem":null,"tel":null,"kp":null})"},
        BucketCase{"fps_without_p1", R"({"fps":{"iqr":[1,2],"med":60}})", "missing field `p1` at line 1 column 73"},
        BucketCase{"fps_without_med_and_p1", R"({"fps":{"iqr":[1,2]}})", "missing field `med` at line 1 column 64"},
        BucketCase{"iqr_of_one", R"({"fps":{"med":60,"iqr":[55],"p1":41}})",
                   "invalid length 1, expected an array of length 2 at line 1 column 71"},
        BucketCase{"iqr_of_three", R"({"fps":{"med":60,"iqr":[1,2,3],"p1":41}})",
                   "trailing characters at line 1 column 73"},
        BucketCase{"iqr_not_an_array", R"({"fps":{"med":60,"iqr":5,"p1":41}})",
                   "invalid type: integer `5`, expected an array of length 2 at line 1 column 68"},
        BucketCase{"fps_array_of_two", R"({"fps":[60,[1,2]]})",
                   "invalid length 2, expected struct BucketFps with 4 elements at line 1 column 61"},
        BucketCase{"fps_array_of_three", R"({"fps":[60,[1,2],30]})",
                   R"({"cfg":{"rt":null,"up":null,"fg":null,"run":null,"os":null},"gpu":"","n":0,"pcs":0,"level":"",)"
                   R"("fps":{"med":60.0,"iqr":[1.0,2.0],"p1":30.0,"n":0},"hours":null,"crashes_per_hour":null,)"
                   R"("mem":null,"tel":null,"kp":null})"},
        BucketCase{
            "kp_later_value_wins", R"({"kp":{"pso-stall":1,"oom":0.5,"pso-stall":2}})",
            R"({"cfg":{"rt":null,"up":null,"fg":null,"run":null,"os":null},"gpu":"","n":0,"pcs":0,"level":"",)"
            R"("fps":null,"hours":null,"crashes_per_hour":null,"mem":null,"tel":null,"kp":{"oom":0.5,"pso-stall":2.0}})"},
        BucketCase{"kp_value_null", R"({"kp":{"oom":null}})", "invalid type: null, expected f64 at line 1 column 61"},
        BucketCase{"fps_twice_first_null", R"({"fps":null,"fps":null})", "duplicate field `fps` at line 1 column 61"},
        BucketCase{"n_negative", R"({"n":-1})", "invalid value: integer `-1`, expected u32 at line 1 column 51"},
        BucketCase{"n_fraction", R"({"n":2.5})", "invalid type: floating point `2.5`, expected u32 at line 1 column 52"},
        BucketCase{
            "tel_array", R"({"tel":[0.5,0.9]})",
            R"({"cfg":{"rt":null,"up":null,"fg":null,"run":null,"os":null},"gpu":"","n":0,"pcs":0,"level":"",)"
            R"("fps":null,"hours":null,"crashes_per_hour":null,"mem":null,"tel":{"ttff_med":0.5,)"
            R"("pcache_hit_med":0.9,"prefused_share":null,"devrm_per_hour":null,"dips_per_hour_med":null},"kp":null})"},
        BucketCase{"bucket_string", R"("x")", "invalid type: string \"x\", expected struct Bucket at line 1 column 47"},
        BucketCase{"fps_without_iqr", R"({"fps":{"med":60,"p1":41}})", "missing field `iqr` at line 1 column 69"},
        BucketCase{"gpu_null", R"({"gpu":null})", "invalid type: null, expected a string at line 1 column 55"},
        BucketCase{"unknown_members_inside",
                   R"({"future":[1],"n":2,"cfg":{"vr":true},"fps":{"med":1,"iqr":[1,2],"p1":1,"x":0}})",
                   R"({"cfg":{"rt":null,"up":null,"fg":null,"run":null,"os":null},"gpu":"","n":2,"pcs":0,"level":"",)"
                   R"("fps":{"med":1.0,"iqr":[1.0,2.0],"p1":1.0,"n":0},"hours":null,"crashes_per_hour":null,)"
                   R"("mem":null,"tel":null,"kp":null})"}),
    [](const auto& row) { return std::string(row.param.name); });

// Unlike a bucket row, `bytes` is the complete document, so its columns can be counted directly.
struct DocumentCase {
    std::string_view name;
    std::string_view bytes;
    std::string_view expected;  // the projects and threshold read, or the error
};

// Shows the projects and the threshold, separated by a space. The version, tiers and generation
// text don't appear, so a row that sets them shows only that they were read without error; their
// values are checked in a separate test.
std::string document_outcome(std::string_view bytes) {
    const auto aggregate = Aggregate::from_bytes(bytes);
    if (!aggregate) return aggregate.error().text();
    return json::write_compact(aggregate->projects) + " " + json::write_compact(aggregate->threshold);
}

class AggregateDocument : public ::testing::TestWithParam<DocumentCase> {};

// As with the buckets, errors are compared with their exact position, so these rows also pin where
// reading stops.
TEST_P(AggregateDocument, ReadsOrFails) { EXPECT_EQ(document_outcome(GetParam().bytes), GetParam().expected); }

// The threshold is taken whole or not at all: if absent it becomes 2, 5 and 3, but `{"early":2}`
// alone fails on `accounts` and is not filled up. A project given twice is replaced and not
// merged, so the build `x` of the first `a` is gone. The containers may be left out but may not be
// null. An integer field is judged by how the number is written, so 1.0 and 1e0 are refused for
// `v` although both equal 1. After the document only white space may follow.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, AggregateDocument,
    ::testing::Values(
        DocumentCase{"no_threshold_uses_defaults", "{}", R"({} {"early":2,"accounts":5,"pcs":3})"},
        DocumentCase{"empty_projects", R"({"projects":{},"threshold":{"early":1,"accounts":2,"pcs":3}})",
                     R"({} {"early":1,"accounts":2,"pcs":3})"},
        DocumentCase{"threshold_array", R"({"threshold":[4,6,8]})", R"({} {"early":4,"accounts":6,"pcs":8})"},
        DocumentCase{"threshold_only_early", R"({"threshold":{"early":2}})",
                     "missing field `accounts` at line 1 column 24"},
        DocumentCase{"threshold_short_array", R"({"threshold":[1,2]})",
                     "invalid length 2, expected struct Threshold with 3 elements at line 1 column 18"},
        DocumentCase{"threshold_null", R"({"threshold":null})",
                     "invalid type: null, expected struct Threshold at line 1 column 17"},
        DocumentCase{"project_empty_object_and_array", R"({"projects":{"a":{},"h:0123456789abcdef":[]}})",
                     R"({"a":{"builds":{}},"h:0123456789abcdef":{"builds":{}}} {"early":2,"accounts":5,"pcs":3})"},
        DocumentCase{
            "build_empty_object_and_array", R"({"projects":{"a":{"builds":{"git:1":{},"zip:2":[]}}}})",
            R"({"a":{"builds":{"git:1":{"buckets":[]},"zip:2":{"buckets":[]}}}} {"early":2,"accounts":5,"pcs":3})"},
        DocumentCase{"project_twice_keeps_later", R"({"projects":{"a":{"builds":{"x":{}}},"a":{}}})",
                     R"({"a":{"builds":{}}} {"early":2,"accounts":5,"pcs":3})"},
        DocumentCase{"projects_null", R"({"projects":null})", "invalid type: null, expected a map at line 1 column 16"},
        DocumentCase{"builds_null", R"({"projects":{"a":{"builds":null}}})",
                     "invalid type: null, expected a map at line 1 column 31"},
        DocumentCase{"buckets_null", R"({"projects":{"a":{"builds":{"b":{"buckets":null}}}}})",
                     "invalid type: null, expected a sequence at line 1 column 47"},
        DocumentCase{"buckets_object", R"({"projects":{"a":{"builds":{"b":{"buckets":{}}}}}})",
                     "invalid type: map, expected a sequence at line 1 column 44"},
        DocumentCase{"project_null", R"({"projects":{"a":null}})",
                     "invalid type: null, expected struct ProjectData at line 1 column 21"},
        DocumentCase{"tiers_and_unlisted_keys", R"({"v":2,"tiers":{"RTX 4070":"high"},"extra":[[]],"generated":"d"})",
                     R"({} {"early":2,"accounts":5,"pcs":3})"},
        DocumentCase{"threshold_without_pcs", R"({"threshold":{"early":2,"accounts":5}})",
                     "missing field `pcs` at line 1 column 37"},
        DocumentCase{"text_after_the_document", "{} x", "trailing characters at line 1 column 4"},
        DocumentCase{"white_space_after_the_document", "{} \r\n\t", R"({} {"early":2,"accounts":5,"pcs":3})"},
        DocumentCase{"v_twice", R"({"v":1,"v":1})", "duplicate field `v` at line 1 column 10"},
        DocumentCase{"v_written_with_a_fraction", R"({"v":1.0})",
                     "invalid type: floating point `1.0`, expected u32 at line 1 column 8"},
        DocumentCase{"v_written_with_an_exponent", R"({"v":1e0})",
                     "invalid type: floating point `1.0`, expected u32 at line 1 column 8"},
        DocumentCase{"tiers_null", R"({"tiers":null})", "invalid type: null, expected a map at line 1 column 13"},
        DocumentCase{"text_not_a_record", R"("aggregate")",
                     "invalid type: string \"aggregate\", expected struct Aggregate at line 1 column 11"}),
    [](const auto& row) { return std::string(row.param.name); });

// Covers the fields that document_outcome leaves out: the version, the generation text and the
// tiers.
TEST(AggregateReaders, AnEmptyDocumentIsTheEmptyAggregateAndARepeatedTierReplacesTheEarlier) {
    const auto empty = Aggregate::from_bytes("{}");
    // ASSERT and not EXPECT, since the lines below look into the result and must not run if the
    // read failed.
    ASSERT_TRUE(empty.has_value()) << empty.error().text();
    EXPECT_EQ(empty->v, 0U);
    EXPECT_EQ(empty->generated, std::nullopt);
    EXPECT_EQ(empty->threshold, default_threshold);
    EXPECT_TRUE(empty->tiers.empty());
    EXPECT_TRUE(empty->projects.empty());

    // `RX 580` comes twice with another tier in between, so the later value has to replace the
    // first and not merely follow it. `v` stands last to show that the order of the members is
    // free.
    const auto tiers = Aggregate::from_bytes(R"({"tiers":{"RX 580":"low","RTX 4070":"high","RX 580":"mid"},"v":9})");
    ASSERT_TRUE(tiers.has_value()) << tiers.error().text();
    // The comparator is part of the map's type, so the expected map has to name `std::less<>` as
    // well for the comparison to compile. Being a sorted map, it doesn't keep the order of the
    // document.
    EXPECT_EQ(tiers->tiers, (std::map<std::string, std::string, std::less<>>{{"RTX 4070", "high"}, {"RX 580", "mid"}}));
    EXPECT_EQ(tiers->v, 9U);
}

// The readers for parts work at the cursor and stop behind their own value, so the word `tail` is
// no error here, while from_bytes would refuse it. The project is in array form with its builds as
// first element, and `[[]]` is a list with one bucket left at its defaults.
TEST(AggregateReaders, ProjectsAndBuildsReadAtTheCursor) {
    json::Cursor cursor(R"({"p":[{"b":{"buckets":[[]]}}]} tail)", json::InputForm::bytes);
    const auto projects = Aggregate::read_projects(cursor);
    ASSERT_TRUE(projects.has_value()) << projects.error().text();
    EXPECT_EQ(projects->at("p").builds.at("b").buckets.size(), 1U);
    // The next character being `t` proves that exactly the map was consumed and nothing beyond it.
    EXPECT_EQ(cursor.skip_whitespace(), 't');

    // A project may be written as an array, but the map of its builds may not; the error names
    // column 1, where the bracket stands.
    json::Cursor builds(R"([])", json::InputForm::bytes);
    EXPECT_EQ(ProjectData::read_builds(builds).error().text(),
              "invalid type: sequence, expected a map at line 1 column 1");
}

// to_value gives the row for the page with sorted keys, unlike write_compact, which keeps
// declaration order: `cfg` starts with `fg` here and with `rt` there. Keys without a value stay in
// the row as null.
TEST(AggregateRows, BucketRowCarriesAllElevenKeysInByteOrder) {
    Bucket full;
    // The values stand in the order rt, up, fg, run, os. `run` is left empty on purpose so that
    // its null shows in the row.
    full.cfg = BucketCfg{true, "dlss-q", false, std::nullopt, "windows"};
    full.gpu = "RTX 4070";
    full.n = 6;
    full.pcs = 4;
    full.level = "full";
    // The order is med, iqr, p1, n; this `n` belongs to the frame figures and is separate from the
    // bucket's own `n` of 6.
    full.fps = BucketFps{72.5, {65.0, 80.25}, 48.0, 31};
    full.hours = 12.0;
    full.crashes_per_hour = 0.1;
    // The gap in third place is `vram_med`, so 7.75 has to land in `vram_p90` and not move
    // forward.
    full.mem = BucketMem{9.5, 11.0, std::nullopt, 7.75, 0.25};
    full.kp = KnownProblemFigures{{"oom", 0.5}};
    // `tel` was never set, so it must appear as null and not be missing.
    EXPECT_EQ(json::to_text(full.to_value()),
              R"({"cfg":{"fg":false,"os":"windows","rt":true,"run":null,"up":"dlss-q"},"crashes_per_hour":0.1,)"
              R"("fps":{"iqr":[65.0,80.25],"med":72.5,"n":31,"p1":48.0},"gpu":"RTX 4070","hours":12.0,)"
              R"("kp":{"oom":0.5},"level":"full","mem":{"ram_med":9.5,"ram_p90":11.0,"vram_limit_share":0.25,)"
              R"("vram_med":null,"vram_p90":7.75},"n":6,"pcs":4,"tel":null})");

    // Figures that are not finite reach the page as null, never as text it cannot read.
    Bucket odd;
    odd.hours = std::numeric_limits<double>::quiet_NaN();
    // JSON has no form for infinity or NaN. Each figure is replaced on its own: `med` becomes
    // null, and the second `iqr` value becomes null while the pair keeps both places,
    // `[1.0,null]`.
    odd.fps = BucketFps{std::numeric_limits<double>::infinity(), {1.0, std::nan("")}, 2.0, 0};
    // A record that is present but empty gives an object of five nulls, while `mem`, which is
    // absent, gives a single null.
    odd.tel = BucketTel{};
    EXPECT_EQ(json::to_text(odd.to_value()),
              R"({"cfg":{"fg":null,"os":null,"rt":null,"run":null,"up":null},"crashes_per_hour":null,)"
              R"("fps":{"iqr":[1.0,null],"med":null,"n":0,"p1":2.0},"gpu":"","hours":null,"kp":null,"level":"",)"
              R"("mem":null,"n":0,"pcs":0,"tel":{"devrm_per_hour":null,"dips_per_hour_med":null,)"
              R"("pcache_hit_med":null,"prefused_share":null,"ttff_med":null}})");

    // The threshold is sorted as well: `accounts` comes first here, while write_compact starts
    // with `early`.
    EXPECT_EQ(json::to_text(default_threshold.to_value()), R"({"accounts":5,"early":2,"pcs":3})");
}

}  // namespace
}  // namespace kelvoranth::bench
