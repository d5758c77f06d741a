// The answers beside the view: each written in its form, with the nulls and
// fixed lengths the page relies on.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "json/json.h"
#include "launcher/answers/answers.h"

namespace kelvoranth::answers {
namespace {

// The non-finite input for the value-form test: JSON has no spelling for NaN, so the writer has to
// turn it into null.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// An empty optional is how a git link reaches the writer, which then leaves out the download keys
// altogether instead of writing them as null.
TEST(Answers, LinkProbeOfAGitLinkIsItsKindAlone) { EXPECT_EQ(link_probe_text(std::nullopt), R"({"kind":"git"})"); }

// The whole text is compared, so the order of the keys counts as much as their values; moving a
// field in the writer breaks this test.
TEST(Answers, LinkProbeOfADownloadKeepsItsWritingOrderAndNulls) {
    DownloadProbe probe;
    probe.name = "Demo";
    probe.host = "host.example";
    probe.link = "https://host.example/demo";
    probe.decision = ProbeDecision::unsure;
    ProbedFile file;
    file.name = "demo-nv.zip";
    file.url = "https://host.example/demo-nv.zip";
    file.size = 10;
    file.clues = {ProbeClue{CardMaker::nvidia, ClueKind::dll, "nvngx.dll"}};
    file.leans = CardMaker::nvidia;
    // The bare counterpart of the first file: size, clues and leans stay unset and must come out
    // as null, an empty list and null, with no key dropped.
    ProbedFile plain;
    plain.name = "demo.msi";
    plain.url = "u";
    plain.format = ProbeFormat::msi;
    plain.extra = true;
    probe.files = {file, plain};
    EXPECT_EQ(
        link_probe_text(probe),
        R"({"kind":"download","name":"Demo","version":null,"host":"host.example","link":"https://host.example/demo",)"
        R"("files":[{"key":null,"name":"demo-nv.zip","url":"https://host.example/demo-nv.zip","size":10,"sha256":null,)"
        R"("format":"zip","version":null,"extra":false,"clues":[{"vendor":"nvidia","kind":"dll","detail":"nvngx.dll"}],)"
        R"("leans":"nvidia"},{"key":null,"name":"demo.msi","url":"u","size":null,"sha256":null,"format":"msi",)"
        R"("version":null,"extra":true,"clues":[],"leans":null}],"chosen":null,"decision":"unsure","vendor":null})");
}

TEST(Answers, UpdateNotesWithoutCommitsWriteAnEmptyList) {
    UpdateNotesAnswer notes{"a1", "b2", "https://host/compare/a1...b2", 0, 0, false, "other", {}};
    EXPECT_EQ(update_notes_text(notes),
              R"({"base":"a1","head":"b2","url":"https://host/compare/a1...b2","total":0,"files":0,"partial":false,)"
              R"("category":"other","commits":[]})");
    // The quotes inside the title must be escaped, or the text would stop being valid JSON.
    notes.commits = {NoteCommit{"c3", "Fix \"x\"", 2}};
    EXPECT_NE(update_notes_text(notes).find(R"("commits":[{"sha":"c3","title":"Fix \"x\"","parent_count":2}])"),
              std::string::npos);
}

TEST(Answers, ShareRecordWritesSixBandsAndNullFrameStatistics) {
    ShareRecord record;
    record.v = 2;
    record.lv = "2.2.1";
    record.exit = "ok";
    // Written before fps is set, so the unset members show: plain strings become "", while osb,
    // run and fps become null.
    const std::string without = share_record_value(record);
    EXPECT_TRUE(without.starts_with(R"({"v":2,"lv":"2.2.1","p":"","b":"","os":"","osb":null,"run":null,)"));
    EXPECT_NE(without.find(R"("fps":null,"len":0,"exit":"ok",)"), std::string::npos);
    EXPECT_NE(without.find(R"("diag":{"kp":[],"fix":[],"agi":null,"sw":0},"log":false})"), std::string::npos);
    // Only two bands are given, yet six are written: {1, 2} becomes [1,2,0,0,0,0], so a reader can
    // index all six.
    record.fps = ShareFps{3, 1, 2, 60.0, 59.5, 40.0, 30.0, {1, 2}, std::nullopt};
    EXPECT_NE(share_record_value(record).find(R"("bands":[1,2,0,0,0,0],"iv":null})"), std::string::npos);
}

TEST(Answers, ValueFormAnswersSortTheirKeysAndNullTheirNonFiniteFloats) {
    BenchComparisonAnswer comparison;
    ComparisonRow row;
    row.build = "b1";
    // Given as median, quartile pair, p1 and count, but expected below as iqr, med, n, p1, since
    // this form sorts its keys; only the NaN half of the pair becomes null.
    row.bucket.fps = bench::BucketFps{60.0, {nan, 70.0}, 40.0, 5};
    comparison.classes = {ComparisonClass{"RTX", {row}}};
    const std::string text = json::to_text(community_view_to_value(comparison));
    EXPECT_TRUE(text.starts_with(R"({"classes":[{"gpu":"RTX","rows":[{"build":"b1","cfg":{"fg":null,)"));
    EXPECT_NE(text.find(R"("fps":{"iqr":[null,70.0],"med":60.0,"n":5,"p1":40.0})"), std::string::npos);
    EXPECT_NE(text.find(R"("mem":null)"), std::string::npos);
    EXPECT_NE(text.find(R"("tel":null)"), std::string::npos);

    ModCatalogAnswer catalog;
    // A default entry shows that empty collections keep their shape: {} for translations and []
    // for requires, not null.
    catalog.mods = {CatalogEntryView{}};
    const std::string mods = json::to_text(json::to_value(catalog));
    EXPECT_NE(mods.find(R"("translations":{})"), std::string::npos);
    EXPECT_NE(mods.find(R"("requires":[])"), std::string::npos);
    EXPECT_TRUE(mods.starts_with(R"({"contribute":"","failed":false,"fetching":false,"generated":null,"mods":[)"));
}

}  // namespace
}  // namespace kelvoranth::answers
