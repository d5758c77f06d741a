// Harness verdicts: the reading of a verdict file's text and the value form
// every written verdict comes from.
#include "records/verdict.h"

#include <cmath>

#include <gtest/gtest.h>

#include "records/remote_outcome.h"

namespace kelvoranth::harness {
namespace {

struct VerdictCase {
    std::string_view name;
    std::string_view text;
    std::string_view expected;  // the verdict's value as compact text, or the error text
};

std::string verdict_outcome(std::string_view text) {
    const auto verdict = Verdict::deserialize(text);
    if (!verdict) return verdict.error().text();
    return json::to_text(verdict->to_value());
}

constexpr std::string_view empty_verdict =
    R"({"commit":null,"crashes":[],"duration_s":0.0,"exit_code":null,"finished_at":0,"frames":null,"markers":[],)"
    R"("min_alive_s":0,"peak_ram_bytes":null,"peak_vram_bytes":null,"reasons":[],"repo":"","result":"error",)"
    R"("run_log":null,"run_script":null,"scenario":"","signal":null,"stopped_by":null,"timeout_s":0,"version":0})";

class VerdictRead : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(VerdictRead, ReadsOrFails) { EXPECT_EQ(verdict_outcome(GetParam().text), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, VerdictRead,
    ::testing::Values(
        VerdictCase{"empty_object", "{}", empty_verdict}, VerdictCase{"empty_array", "[]", empty_verdict},
        VerdictCase{"stopped_by_null", R"({"stopped_by":null,"frames":null})", empty_verdict},
        VerdictCase{"stopped_by_name", R"({"stopped_by":"timeout"})",
                    R"({"commit":null,"crashes":[],"duration_s":0.0,"exit_code":null,"finished_at":0,"frames":null,)"
                    R"("markers":[],"min_alive_s":0,"peak_ram_bytes":null,"peak_vram_bytes":null,"reasons":[],"repo":"",)"
                    R"("result":"error","run_log":null,"run_script":null,"scenario":"","signal":null,)"
                    R"("stopped_by":"timeout","timeout_s":0,"version":0})"},
        VerdictCase{"stopped_by_single_key_object", R"({"stopped_by":{"pass_marker":null},"result":"pass"})",
                    R"({"commit":null,"crashes":[],"duration_s":0.0,"exit_code":null,"finished_at":0,"frames":null,)"
                    R"("markers":[],"min_alive_s":0,"peak_ram_bytes":null,"peak_vram_bytes":null,"reasons":[],"repo":"",)"
                    R"("result":"pass","run_log":null,"run_script":null,"scenario":"","signal":null,)"
                    R"("stopped_by":"pass_marker","timeout_s":0,"version":0})"},
        VerdictCase{
            "stopped_by_capital", R"({"stopped_by":"Timeout"})",
            "unknown variant `Timeout`, expected one of `timeout`, `pass_marker`, `fail_marker` at line 1 column 23"},
        VerdictCase{"result_outside_table", R"({"result":"crash"})",
                    "unknown variant `crash`, expected one of `pass`, `fail`, `error` at line 1 column 17"},
        VerdictCase{"frames_only_readings", R"({"frames":{"readings":0}})",
                    R"({"commit":null,"crashes":[],"duration_s":0.0,"exit_code":null,"finished_at":0,)"
                    R"("frames":{"first_frame_s":null,"fps_avg":null,"fps_max":null,"fps_min":null,"readings":0},)"
                    R"("markers":[],"min_alive_s":0,"peak_ram_bytes":null,"peak_vram_bytes":null,"reasons":[],"repo":"",)"
                    R"("result":"error","run_log":null,"run_script":null,"scenario":"","signal":null,"stopped_by":null,)"
                    R"("timeout_s":0,"version":0})"},
        VerdictCase{"frames_without_readings", R"({"frames":{"fps_min":1}})",
                    "missing field `readings` at line 1 column 23"},
        VerdictCase{"frames_array_of_four", R"({"frames":[3,1,2,3]})",
                    "invalid length 4, expected struct Frames with 5 elements at line 1 column 19"},
        VerdictCase{"marker_without_line", R"({"markers":[{"kind":"fail","pattern":"panic","at_s":1.5}]})",
                    "missing field `line` at line 1 column 56"},
        VerdictCase{"version_negative", R"({"version":-1})",
                    "invalid value: integer `-1`, expected u32 at line 1 column 13"},
        VerdictCase{"duration_null", R"({"duration_s":null})", "invalid type: null, expected f64 at line 1 column 18"},
        VerdictCase{"repo_null", R"({"repo":null})", "invalid type: null, expected a string at line 1 column 12"},
        VerdictCase{"duplicate_result", R"({"result":"pass","result":"fail"})",
                    "duplicate field `result` at line 1 column 25"},
        VerdictCase{"array_ends_anywhere", R"([1,"o/g","smoke","fail",["no window"]])",
                    R"({"commit":null,"crashes":[],"duration_s":0.0,"exit_code":null,"finished_at":0,"frames":null,)"
                    R"("markers":[],"min_alive_s":0,"peak_ram_bytes":null,"peak_vram_bytes":null,"reasons":["no window"],)"
                    R"("repo":"o/g","result":"fail","run_log":null,"run_script":null,"scenario":"smoke","signal":null,)"
                    R"("stopped_by":null,"timeout_s":0,"version":1})"}),
    [](const auto& row) { return std::string(row.param.name); });

Verdict full_verdict() {
    Verdict v;
    v.version = verdict_version;
    v.repo = "owner/game";
    v.scenario = "boot";
    v.result = VerdictResult::fail;
    v.reasons = {"A fail marker was seen: panicked at"};
    v.finished_at = 1735732800;
    v.duration_s = 12.3;
    v.timeout_s = 120;
    v.min_alive_s = 10;
    v.stopped_by = StopCause::fail_marker;
    v.exit_code = -1;
    v.signal = 9;
    v.markers = {MarkerHit{"fail", "panicked at", "thread 'main' panicked at \"src/main.rs\"", 11.9}};
    v.peak_ram_bytes = 2147483648ULL;
    v.frames = Frames{42, 30.5, 58.2, 61.0, 3.4};
    v.run_log = "/data/logs/run.log";
    v.crashes = {"saves/crashes.log:", "boom"};
    v.commit = "0123456789abcdef0123456789abcdef01234567";
    return v;
}

TEST(VerdictValue, HasEveryKeyInByteOrderAsTheGoldenFile) {
    const json::Value value = full_verdict().to_value();
    EXPECT_EQ(json::to_text(value, json::pretty_value_layout),
              records::testing::read_fixture("harness/verdict_full.json"));
    const json::Object* members = value.if_object();
    ASSERT_NE(members, nullptr);
    ASSERT_EQ(members->size(), 20U);
    EXPECT_EQ(members->begin()->first, "commit");
    EXPECT_EQ(members->rbegin()->first, "version");
    EXPECT_EQ(Verdict::deserialize(json::to_text(value)), full_verdict());
}

TEST(VerdictValue, NoneAndNonFiniteNumbersBecomeNullButNoKeyIsLeftOut) {
    Verdict v;
    v.markers = {MarkerHit{"pass", "ready", "ready", std::nan("")}};
    v.frames = Frames{0, std::numeric_limits<double>::infinity(), std::nullopt, std::nullopt, std::nullopt};
    const std::string text = json::to_text(v.to_value());
    EXPECT_NE(text.find(R"("stopped_by":null)"), std::string::npos);
    EXPECT_NE(text.find(R"("markers":[{"at_s":null,"kind":"pass","line":"ready","pattern":"ready"}])"),
              std::string::npos);
    EXPECT_NE(text.find(R"("frames":{"first_frame_s":null,"fps_avg":null,"fps_max":null,"fps_min":null,"readings":0})"),
              std::string::npos);
    const json::Value value = v.to_value();
    const json::Object* members = value.if_object();
    ASSERT_NE(members, nullptr);
    EXPECT_EQ(members->size(), 20U);
}

TEST(VerdictParts, ReadAtTheCursor) {
    json::Cursor cursor(R"("fail" null {"timeout":null} ["pass","p","l",0.5] null [1,null,null,null,null])",
                        json::InputForm::text);
    EXPECT_EQ(visit_verdict_result(cursor), VerdictResult::fail);
    EXPECT_EQ(visit_stopped_by(cursor), std::nullopt);
    EXPECT_EQ(visit_stopped_by(cursor), StopCause::timeout);
    EXPECT_EQ(MarkerHit::deserialize(cursor), (MarkerHit{"pass", "p", "l", 0.5}));
    EXPECT_EQ(Frames::deserialize(cursor), std::nullopt);
    EXPECT_EQ(Frames::deserialize(cursor), (Frames{1, std::nullopt, std::nullopt, std::nullopt, std::nullopt}));
}

TEST(MarkerLine, LongLinesKeepThreeHundredCharactersAndAnEllipsis) {
    const std::string exact(300, 'x');
    EXPECT_EQ(cut_long_line(exact), exact);
    EXPECT_EQ(cut_long_line(exact + "y"), exact + "\u2026");
    // Characters, not bytes: 300 two-byte letters stay whole.
    std::string accents;
    for (int i = 0; i < 300; ++i) accents += "\u00e9";
    EXPECT_EQ(cut_long_line(accents), accents);
    EXPECT_EQ(cut_long_line(accents + "\u00e9\u00e9"), accents + "\u2026");
    EXPECT_EQ(cut_long_line(""), "");
}

}  // namespace
}  // namespace kelvoranth::harness
