// The telemetry scan of a play with the real diagnosis and manifest: a batch
// of lines read through the play session (one pass per line for every text
// the scan needs) keeps the same lines and finds the same problems as each
// line read alone, and as every reader run on every line.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "play/play_stats_session.h"
#include "play/problem_finder.h"
#include "records/known_problems.h"
#include "telemetry/line_readers.h"
#include "telemetry/play_stats_session.h"
#include "telemetry/runtime_scan.h"
#include "telemetry/session_clock.h"
#include "telemetry/telemetry_scan.h"

namespace kelvoranth::play {
namespace {

// The built-in manifest and two entries whose symptoms the one pass cannot
// look for: one outside ASCII, one shorter than a piece.
telemetry::KnownProblems manifest() {
    telemetry::KnownProblems entries;
    if (auto loaded = known_problems::load_known_problems()) entries = std::move(loaded->entries);
    for (const auto& [id, symptom] : {std::pair{"dark-screen", "\u00E9cran noir"}, std::pair{"tiny", "zq"}}) {
        known_problems::Entry entry;
        entry.id = id;
        entry.project = "quastel";
        entry.symptom = symptom;
        entry.switch_text = "QUASTEL_SAFE=1";
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Each scan with the same finder, so that scans that read alike compare equal.
telemetry::TelemetryScan fresh() {
    static const std::shared_ptr<const telemetry::ProblemFinder> finder = diagnosis_problem_finder();
    return telemetry::fresh_scan("owner_quastel", "", "nvidia", manifest(), finder);
}

const std::vector<std::string> game_lines = {
    "[00000001] INFO quastel_gpu::host::frame: 58.5 fps, 17.1 ms/frame",
    "[00000001] DEBUG quastel_gpu::device: submitted 12 draws in queue 0",
    "ERROR: D3D12 Agility SDK runtime missing (0x887E0003)",
    "quastel: shader model 6.6 is not supported by this adapter",
    "the file is a malformed image",
    "Quastel: unhandled exception at 0x0000",
    "DXGI_ERROR_DEVICE_REMOVED while presenting",
    "allocation failed: out of memory (0x8007000E)",
    "host pipeline library saved made=40 loaded=900",
    "the pipeline cache rejected the saved data",
    "could not write the save: Access is denied. (os error 5)",
    "the window shows a blac\u212A surface",  // the Kelvin sign lowers to "k"
    "the window shows a BLACK Surface",
    "\u00C9cran noir au d\u00E9marrage",
    "zq",
    "quastel_gpu::host: memory guard: a compile is put off so_far=3",
    "\x1B[31mDXGI_ERROR_DEVICE_HUNG\x1B[0m",
    "[00000002] INFO quastel_core::stream: chunk 7 of sector 3 loaded from disk in 4 ms",
};

TEST(PlayScanMarks, ABatchFindsWhatEachLineAloneFinds) {
    telemetry::TelemetryScan alone = fresh();
    for (const std::string& line : game_lines) telemetry::scan_runtime_line(alone, line);

    telemetry::TelemetryScan every = fresh();
    for (const std::string& line : game_lines)
        telemetry::scan_runtime_line(every, line, play_stats::parse_fps_reading(line), telemetry::LineMarks::all());

    const play_stats::PlayStatsStore store;
    play_stats::begin_session(store, "owner/game");
    StatsPlaySession session(store, "owner/game", 0);
    session.telemetry = fresh();
    session.record_lines(std::vector<std::string_view>(game_lines.begin(), game_lines.end()));

    EXPECT_EQ(*session.telemetry, alone);
    EXPECT_EQ(every, alone);
    // The rows are there to be found: most of the problem lines are kept.
    EXPECT_GE(alone.kept_lines.size(), 10U);
    EXPECT_TRUE(alone.seen_ids.contains("dark-screen"));
    EXPECT_TRUE(alone.seen_ids.contains("tiny"));
    EXPECT_TRUE(alone.seen_ids.contains("quastel-inplace-black-surfaces"));
    EXPECT_NE(std::ranges::find(alone.kept_lines, "the window shows a blac\u212A surface"), alone.kept_lines.end());
}

// The session keeps its index between batches and builds it again when the
// scan's manifest changes: a symptom added between two batches is found.
TEST(PlayScanMarks, AChangedManifestIsLookedForInTheNextBatch) {
    const play_stats::PlayStatsStore store;
    play_stats::begin_session(store, "owner/game");
    StatsPlaySession session(store, "owner/game", 0);
    session.telemetry = fresh();
    session.record_lines(std::vector<std::string_view>{"the sky shows purple stripes"});
    known_problems::Entry entry;
    entry.id = "stripes";
    entry.project = "quastel";
    entry.symptom = "Purple Stripes";
    entry.switch_text = "QUASTEL_SAFE=1";
    session.telemetry->known_problems->push_back(entry);
    session.record_lines(std::vector<std::string_view>{"the sky shows purple stripes again"});
    EXPECT_TRUE(session.telemetry->seen_ids.contains("stripes"));
    ASSERT_FALSE(session.telemetry->kept_lines.empty());
    EXPECT_EQ(session.telemetry->kept_lines.back(), "the sky shows purple stripes again");
}

// Every problem text of the diagnosis and every symptom the pass looks for
// is marked wherever it stands, in any case.
TEST(PlayScanMarks, TheIndexMarksEveryFinderText) {
    const telemetry::TelemetryScan scan = fresh();
    const telemetry::LineScanIndex index(scan);
    for (const std::string_view text : scan.problems->problem_texts())
        for (const std::string before : {"", "a", "ab", "abc", "[00000001] WARN x: "}) {
            const std::string line = before + std::string(text) + " tail";
            EXPECT_TRUE(index.marks(line).may_have(telemetry::LineMark::problem_text)) << line;
        }
    for (const std::string line : {"a BLACK SURFACE", "xx black surface", "\u00E9cran", "zq"})
        EXPECT_TRUE(index.marks(line).may_have(telemetry::LineMark::symptom_text)) << line;
}

}  // namespace
}  // namespace kelvoranth::play
