// The runtime's log lines: the small readers each over a table of lines, and
// the scan over one row per case of what a line may do to the record (the
// message chain, the problem lines kept, the cut and the escapes).
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "support/row_name.h"
#include "telemetry/line_readers.h"
#include "telemetry/runtime_scan.h"
#include "telemetry_test_support.h"

namespace kelvoranth::telemetry {
namespace {

using namespace std::chrono_literals;
using testing::ManualClock;

// Tests the reading of log lines on three levels. The small readers are run over tables of lines
// and expected values. The marks, which let a scan pass over readers that cannot match, are
// checked to cover whatever those readers find. The scan itself is run row by row: a record is
// prepared, lines are fed in, and the record is inspected, then the same lines are read again with
// readings and marks handed in, and the records must be equal.
constexpr std::uint64_t u64_max = std::numeric_limits<std::uint64_t>::max();

TEST(TelemetryLines, FrameRateReadings) {
    // The form is strict: the module has to stand before the numbers, single spaces and both units
    // have to be in place, and the rate must be finite and not below zero. A reading of -0 passes
    // and keeps its sign.
    const std::vector<std::pair<std::string, std::optional<double>>> rows = {
        {"quastel_gpu::host: 58.5 fps, 17.1 ms/frame", 58.5},
        {"[12:00] INFO quastel_gpu::host::frame: 144 fps, 6.9 ms/frame", 144.0},
        {"quastel_gpu::host:\u00A058.5 fps, 17.1 ms/frame", 58.5},  // Unicode white space splits words
        {"quastel_gpu::host: -0 fps, 0 ms/frame", -0.0},
        {"quastel_gpu::host: 58.5 fps, 17.1ms/frame", std::nullopt},
        {"quastel_gpu::device: 58.5 fps, 17.1 ms/frame", std::nullopt},
        {"58.5 fps, 17.1 ms/frame quastel_gpu::host", std::nullopt},
        {"quastel_gpu::host: inf fps, 17.1 ms/frame", std::nullopt},
        {"quastel_gpu::host: -3 fps, 17.1 ms/frame", std::nullopt},
        {"quastel_gpu::host: nan fps, 17.1 ms/frame", std::nullopt},
        {"quastel_gpu::host: 58.5 fps, 17.1 ms ms/frame", std::nullopt},
        {"quastel_gpu::host: 58.5 fps,  17.1 ms/frame", std::nullopt},
        {"quastel_gpu::host: 58.5 fps, inf ms/frame", std::nullopt},
        {"quastel_gpu::host: 58.5fps fps, 17.1 ms/frame", std::nullopt},
    };
    for (const auto& [line, value] : rows) {
        const std::optional<double> read = play_stats::parse_fps_reading(line);
        EXPECT_EQ(read, value) << line;
        // -0.0 == 0.0 is true, so the comparison above cannot see a lost sign.
        if (read && value) {
            EXPECT_EQ(std::signbit(*read), std::signbit(*value)) << line;
        }
    }
}

TEST(TelemetryLines, KeyIntegers) {
    struct Row {
        std::string line;
        std::string key;
        std::optional<std::uint64_t> value;
    };
    // The key counts only after white space and directly before its =, so xms=1 is passed over and
    // ,ms=4200 is not found. Digits are read up to the first other character, which drops the .5.
    // At most 20 digits are taken, and 20 nines do not fit in 64 bits, which gives no value, not a
    // capped one.
    const std::vector<Row> rows = {
        {"first frame presented ms=4200", "ms", 4200},
        {"first frame presented ms=4200.5", "ms", 4200},
        {"first frame presented xms=1 ms=7", "ms", 7},
        {"first frame presented,ms=4200", "ms", std::nullopt},
        {"first frame presented ms=", "ms", std::nullopt},
        {"first frame presented ms=x1", "ms", std::nullopt},
        {"saved made=40 loaded=900", "loaded", 900},
        {"v 18446744073709551615", "v", std::nullopt},
        {"x v=18446744073709551615", "v", u64_max},
        {"x v=184467440737095516159", "v", u64_max},  // read from its first 20 digits
        {"x v=99999999999999999999", "v", std::nullopt},
        {"x v=000000000000000000042", "v", 4},  // 21 digits: the first 20 are read
    };
    for (const Row& row : rows) EXPECT_EQ(key_integer(row.line, row.key), row.value) << row.line;
}

TEST(TelemetryLines, DottedVersions) {
    // At least one dot is needed, with digits on both sides of each. A part of five digits passes
    // and one of six fails; eight parts pass and nine fail.
    for (const std::string_view good : {"1.6", "1.614.1", "12345.1", "1.2.3.4.5.6.7.8"})
        EXPECT_TRUE(is_dotted_version(good)) << good;
    for (const std::string_view bad :
         {"16", "12", "1.", "1.614.", ".1", "1..2", "123456.1", "1.a", "1.2.3.4.5.6.7.8.9", "v1.6"})
        EXPECT_FALSE(is_dotted_version(bad)) << bad;
}

TEST(TelemetryLines, AgilityReports) {
    using Kind = AgilityReport::Kind;
    // The final dot of a sentence is not part of the version. The version of 17 characters loses
    // its last part and comes back with 15. Where a line holds both phrases, the version wins over
    // the statement that the file is no runtime, and without the word "is" before the name nothing
    // is read.
    const std::vector<std::pair<std::string, std::optional<AgilityReport>>> rows = {
        {"D3D12Core.dll is the D3D12 Agility SDK 1.614.1.", AgilityReport{Kind::Version, "1.614.1"}},
        {"x is the D3D12 Agility SDK 1.614.1.2.3.4.5.6", AgilityReport{Kind::Version, "1.614.1.2.3.4.5"}},
        {"x is the D3D12 Agility SDK 1.614", AgilityReport{Kind::Version, "1.614"}},
        {"x is the D3D12 Agility SDK 1", std::nullopt},
        {"x is the D3D12 Agility SDK 1.714.0 is not a D3D12 Agility SDK runtime Windows can use",
         AgilityReport{Kind::Version, "1.714.0"}},
        {"D3D12Core.dll is not a D3D12 Agility SDK runtime Windows can use", AgilityReport{Kind::NotARuntime, {}}},
        {"the D3D12 Agility SDK 1.614.1", std::nullopt},
    };
    for (const auto& [line, report] : rows) EXPECT_EQ(agility_version_in_line(line), report) << line;
}

TEST(TelemetryLines, DeviceLossAndOutOfMemoryMarks) {
    // Names, codes and the phrase are matched without regard to case, the X of the hex prefix
    // included.
    for (const std::string_view lost : {"DXGI_ERROR_DEVICE_HUNG", "hr=0x887A0006", "Dxgi_Error_Device_Removed",
                                        "0x887a0005", "0X887A0007", "the device removed itself"})
        EXPECT_TRUE(is_device_lost_line(lost)) << lost;
    // The phrase needs exactly one space, a hung device is known only by its error name or code,
    // and the code after the last accepted one does not count.
    for (const std::string_view kept : {"device  removed", "device hung", "0x887A0008"})
        EXPECT_FALSE(is_device_lost_line(kept)) << kept;
    EXPECT_TRUE(names_out_of_memory("failed 0x8007000E"));
    EXPECT_TRUE(names_out_of_memory("failed 0x8007000e"));
    // Here only the hex digits may be in either case; the x must be small, unlike in the
    // device-loss codes.
    EXPECT_FALSE(names_out_of_memory("failed 0X8007000E"));
}

TEST(TelemetryLines, RefusedPipelineLists) {
    // Only entries with the out-of-memory code are added: 7 + 5 = 12, with or without the closing
    // bracket. A count may carry a plus sign, while x and -2 are skipped and the rest of the list
    // is still read. A sum past 64 bits stops at the maximum. A list without such entries gives 0,
    // which is not the same as no list at all: the scan ends a line at a list even if its sum is
    // 0.
    const std::vector<std::pair<std::string, std::optional<std::uint64_t>>> rows = {
        {"pipeline failures: host pipelines failed (7 0x8007000E; 2 0x80004005; 5 0x8007000e)", 12},
        {"pipeline failures: host pipelines failed (7 0x8007000E; 5 0x8007000e", 12},
        {"pipeline failures: host pipelines failed (+3 0x8007000E; x 0x8007000E; -2 0x8007000E)", 3},
        {"pipeline failures: host pipelines failed (2 0x80004005)", 0},
        {"pipeline failures: host pipelines failed (18446744073709551615 0x8007000E; 1 0x8007000E)", u64_max},
        {"host pipelines failed (7 0x8007000E)", std::nullopt},
        {"pipeline failures: 7 0x8007000E", std::nullopt},
    };
    for (const auto& [line, sum] : rows) EXPECT_EQ(refused_pipelines_in_line(line), sum) << line;
}

TEST(TelemetryLines, EscapesStripped) {
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"\x1B[31mred\x1B[0m", "red"},
        {"\x1B]0;title\x07x", "x"},
        {"\x1B]0;title\x1B\\x", "\\x"},  // the OSC ends at the ESC; the backslash stays as text
        {"end\x1B", "end"},
        {"a\x1B(Bb", "aBb"},        // ESC and one character: the charset letter stays
        {"a\x1B\xC3\xA9z", "az"},   // ESC and the whole character after it
        {"open \x1B[31", "open "},  // an unterminated sequence runs to the end
        {"title \x1B]0;never ends", "title "},
    };
    for (const auto& [input, stripped] : rows) {
        // The stripped text may be a view into this buffer, so the buffer has to live until the
        // comparison is done.
        std::string scratch;
        EXPECT_EQ(strip_ansi_escapes(input, scratch), stripped);
    }
    const std::string plain = "quastel_gpu::host: 60 fps, 16.6 ms/frame";
    std::string scratch;
    // Compares addresses, not characters: the view has to point into the input itself.
    EXPECT_EQ(strip_ansi_escapes(plain, scratch).data(), plain.data()) << "a text without ESC is not copied";
    EXPECT_TRUE(scratch.empty());
}

// Each family's texts wherever they stand in a line (every place against
// the pass's stride, at the line's end, in other cases for the caseless
// ones, beside bytes outside ASCII) are marked.
TEST(TelemetryLines, MarksCoverEveryText) {
    // The caseless families appear in several spellings; the others only in the one spelling that
    // their readers accept.
    const std::vector<std::pair<LineMark, std::vector<std::string>>> families = {
        {LineMark::fps_reading, {" fps, "}},
        {LineMark::gpu_module, {"quastel_gpu::"}},
        {LineMark::first_frame, {"first frame presented"}},
        {LineMark::pipeline, {"pipeline"}},
        {LineMark::memory_guard, {"memory guard: a compile is put off"}},
        {LineMark::device_lost,
         {"dxgi_error_device_removed", "DXGI_ERROR_DEVICE_HUNG", "0x887a0005", "0X887A0006", "0x887A0007",
          "Device Removed", "DEVICE REMOVED"}},
        {LineMark::agility_report, {"D3D12 Agility SDK"}},
    };
    for (const auto& [mark, texts] : families)
        for (const std::string& text : texts)
            for (const std::string before : {"", "a", "ab", "abc", "abcd", "\xC3\xA9", "[00000001] INFO x: "})
                for (const std::string after : {"", " 1", "\xE2\x80\xA6 and more"}) {
                    const std::string line = before + text + after;
                    // A mark only says that a text may be there. A mark too many costs a needless
                    // reader call, but a missing one would make the scan skip a reader that had
                    // something to find.
                    EXPECT_TRUE(line_marks(line).may_have(mark)) << line;
                }
    EXPECT_EQ(line_marks("").bits(), 0);
    EXPECT_EQ(line_marks("fps").bits(), 0) << "shorter than a piece";
}

// A line without a family's texts has that family's readers find nothing,
// whatever the marks: over the readers' own tables, a reader that finds
// something finds it in a line its family marks.
TEST(TelemetryLines, MarkedWhereReadersFind) {
    const std::vector<std::string> lines = {
        "quastel_gpu::host: 58.5 fps, 17.1 ms/frame",
        "[12:00] INFO quastel_gpu::host::frame: 144 fps, 6.9 ms/frame",
        "quastel_gpu::host:\u00A058.5 fps, 17.1 ms/frame",
        "ERROR: DXGI_ERROR_DEVICE_REMOVED",
        "hr=0x887A0006 at present",
        "the device removed itself",
        "D3D12: Device Removed (reason 0x887a0007)",
        "runtime 1.614.1 is the D3D12 Agility SDK 1.614.1 in use",
        "C:/x is not a D3D12 Agility SDK runtime Windows can use",
        "pipeline failures: host pipelines failed (7 0x8007000E; 2 0x80004005)",
        "quastel_gpu::host: memory guard: a compile is put off so_far=3",
        "first frame presented ms=4200",
    };
    for (const std::string& line : lines) {
        const LineMarks marks = line_marks(line);
        const auto has = [&line](std::string_view text) { return line.find(text) != std::string::npos; };
        // Families with a reader of their own are asked through it; the others are looked up by
        // their plain text. The pipeline family needs both, since the scan also reads pipeline
        // lines that hold no list of failures.
        const std::vector<std::pair<LineMark, bool>> found = {
            {LineMark::fps_reading, play_stats::parse_fps_reading(line).has_value()},
            {LineMark::device_lost, is_device_lost_line(line)},
            {LineMark::agility_report, agility_version_in_line(line).has_value()},
            {LineMark::pipeline, refused_pipelines_in_line(line).has_value() || has("pipeline")},
            {LineMark::gpu_module, has("quastel_gpu::")},
            {LineMark::first_frame, has("first frame presented")},
            {LineMark::memory_guard, has("memory guard: a compile is put off")},
        };
        // Tested as an implication: found means marked. A mark where nothing was found is allowed
        // and does not fail.
        for (const auto& [mark, is_found] : found)
            EXPECT_TRUE(!is_found || marks.may_have(mark)) << line << " mark " << static_cast<int>(mark);
    }
}

// One row of the scan: a record prepared, lines read, what the record holds then.
struct ScanRow {
    std::string name;
    // May be null when a fresh record will do. It runs once for each of the three records, so it
    // must set up the same state every time and leave the clock as it was.
    std::function<void(TelemetryScan&, ManualClock&)> prepare;
    std::vector<std::string> lines;
    // Called without a test for null, so each row has to supply it.
    std::function<void(const TelemetryScan&)> check;
};

class TelemetryScanRows : public ::testing::TestWithParam<ScanRow> {
protected:
    // Stands above the override so that it outlives it. No row moves the time while lines are
    // read, which keeps the three runs alike.
    ManualClock clock;
    platform::ClockOverride use{clock};
};

TEST_P(TelemetryScanRows, Reads) {
    const ScanRow& row = GetParam();
    TelemetryScan scan =
        fresh_scan("owner_game", "", std::nullopt, std::nullopt, std::make_shared<testing::WordFinder>());
    if (row.prepare) row.prepare(scan, clock);
    for (const std::string& line : row.lines) scan_runtime_line(scan, line);
    row.check(scan);
    // The play session reads each line's frame-rate reading once and hands
    // it in: the scan comes out the same, cut and coloured lines included.
    TelemetryScan given = fresh_scan("owner_game", "", std::nullopt, std::nullopt, scan.problems);
    if (row.prepare) row.prepare(given, clock);
    // Made after the preparation, which may add known problems, so that the index is built from
    // the record as the lines will meet it.
    const LineScanIndex index(given);
    for (const std::string& line : row.lines)
        scan_runtime_line(given, line, play_stats::parse_fps_reading(line), index.marks(line));
    // Compares the whole record, so a difference shows even in a field that the row's own check
    // does not look at.
    EXPECT_EQ(given, scan);
    // Every reader run on every line, as the scan did before the marks
    // passed readers over: the same record.
    TelemetryScan every = fresh_scan("owner_game", "", std::nullopt, std::nullopt, scan.problems);
    if (row.prepare) row.prepare(every, clock);
    for (const std::string& line : row.lines)
        scan_runtime_line(every, line, play_stats::parse_fps_reading(line), LineMarks::all());
    EXPECT_EQ(every, scan);
}

void started_ago(TelemetryScan& scan, ManualClock& clock, std::chrono::nanoseconds ago) {
    scan.started_at = clock.now - ago;
}

// This string and the next must stay above the table of rows: objects in one source file are
// initialised in order, and the table copies both while it is being built.
const std::string reading = "quastel_gpu::host: 58.5 fps, 17.1 ms/frame";
const std::string guard_line = "quastel_gpu::host: memory guard: a compile is put off so_far=3";

// A size_t does not convert to a string, so the braces here choose the constructor for count
// copies of one value and do not make a list of two elements.
std::vector<std::string> repeated(const std::string& line, std::size_t count) { return {count, line}; }

// `head`, filler, a two-byte character across the cut (bytes 8191 and
// 8192), then `tail`.
std::string long_line(std::string_view head, std::string_view tail) {
    std::string line(head);
    // Fills bytes 0 to 8190. The head must not be longer than 8191 bytes, or the unsigned
    // subtraction wraps to a huge count.
    line.append(8191 - head.size(), 'x');
    // A cut at 8192 bytes would keep the first half of this character only, so the kept text has
    // to go back to 8191.
    line += "\xC3\xA9";
    line += tail;
    return line;
}

const std::vector<ScanRow> scan_rows = {
    {"a_reading_times_the_first_reading",
     [](TelemetryScan& s, ManualClock& c) { started_ago(s, c, 2500ms); },
     {reading, reading},
     [](const TelemetryScan& s) {
         // The start was set 2500 ms before the clock's present time.
         EXPECT_EQ(s.first_reading_s, 2.5);
         EXPECT_TRUE(s.gpu_output_seen);
         // A reading proves that the GPU layer spoke, but it makes no launch entry; those come
         // from lines that have something to count.
         EXPECT_TRUE(s.launches.empty());
     }},
    {"a_clock_gone_back_gives_time_zero",
     [](TelemetryScan& s, ManualClock& c) { s.started_at = c.now + 5s; },
     {reading},
     [](const TelemetryScan& s) { EXPECT_EQ(s.first_reading_s, 0.0); }},
    {"no_start_gives_time_zero", nullptr, {reading}, [](const TelemetryScan& s) { EXPECT_EQ(s.first_reading_s, 0.0); }},
    {"a_gpu_line_that_is_no_reading_is_gpu_output",
     nullptr,
     {"quastel_gpu::device: adapter chosen"},
     [](const TelemetryScan& s) {
         // The module name alone is enough for this flag, while a time is taken only from a line
         // that parses as a reading.
         EXPECT_TRUE(s.gpu_output_seen);
         EXPECT_FALSE(s.first_reading_s);
     }},
    {"first_frame_in_milliseconds",
     nullptr,
     {"first frame presented ms=4200"},
     [](const TelemetryScan& s) { EXPECT_EQ(s.ttff_s, 4.2); }},
    {"first_frame_without_a_value_leaves_it_for_a_later_line",
     nullptr,
     {"first frame presented", "first frame presented ms=900"},
     [](const TelemetryScan& s) { EXPECT_EQ(s.ttff_s, 0.9); }},
    {"first_frame_after_two_launches_changes_nothing",
     [](TelemetryScan& s, ManualClock&) { s.launches.resize(2); },
     {"first frame presented ms=4200 host pipeline library saved made=5"},
     [](const TelemetryScan& s) {
         // With two launches behind it, the frame time would belong to a restart and not to the
         // session's start, so it is not stored.
         EXPECT_FALSE(s.ttff_s);
         EXPECT_FALSE(s.launches[1].pipelines_made) << "the line is done at its first match";
     }},
    {"a_later_first_frame_falls_through",
     nullptr,
     {"first frame presented ms=1000", "first frame presented ms=2000 host pipeline library saved made=5"},
     [](const TelemetryScan& s) {
         // The time is already set, so the second line is not used up by this message and goes on
         // to the pipeline reader, which finds made=5.
         EXPECT_EQ(s.ttff_s, 1.0);
         ASSERT_EQ(s.launches.size(), 1U);
         EXPECT_EQ(s.launches[0].pipelines_made, 5U);
     }},
    {"pipeline_counts_keep_their_last_values",
     nullptr,
     {"host pipeline library saved made=40 loaded=900", "host pipeline library saved made=12"},
     [](const TelemetryScan& s) {
         ASSERT_EQ(s.launches.size(), 1U) << "a zeroed launch is made for the first counts";
         EXPECT_EQ(s.launches[0].pipelines_made, 12U);
         // The second line names no loaded count, so the 900 of the first stays while made goes
         // from 40 to 12.
         EXPECT_EQ(s.launches[0].pipelines_loaded, 900U);
     }},
    {"counts_go_to_the_newest_launch",
     [](TelemetryScan& s, ManualClock&) { s.launches.resize(3); },
     {"host pipeline library saved made=7"},
     [](const TelemetryScan& s) {
         // The newest launch is the last in the list, here index 2.
         EXPECT_FALSE(s.launches[0].pipelines_made);
         EXPECT_EQ(s.launches[2].pipelines_made, 7U);
     }},
    {"cache_rejections",
     nullptr,
     {"pipeline library rejected", "x pipelines.rejected=1", "pipelines rejected"},
     [](const TelemetryScan& s) { EXPECT_EQ(s.cache_rejections, 2U); }},
    {"memory_guard_warnings_and_peak",
     nullptr,
     {guard_line, "memory guard: a compile is put off so_far=2", "memory guard: a compile is put off"},
     [](const TelemetryScan& s) {
         // All three lines count as warnings, but the peak is the largest so_far seen: the later 2
         // does not lower the 3, and the line without a value leaves it alone.
         EXPECT_EQ(s.launches.at(0).memory_guard_warnings, 3U);
         EXPECT_EQ(s.launches.at(0).memory_guard_peak, 3U);
     }},
    {"out_of_memory_refusals_counted_by_line",
     nullptr,
     {"host pipeline failed: 0x8007000E", "host pipeline failed: 0x80004005", "host pipeline failed 0x8007000e"},
     [](const TelemetryScan& s) {
         // The middle line fails with another code and is not counted. None of the lines names the
         // GPU module, so they do not count as its output either.
         EXPECT_EQ(s.launches.at(0).refused_oom_lines, 2U);
         EXPECT_FALSE(s.gpu_output_seen);
     }},
    {"refused_totals_keep_the_largest",
     nullptr,
     {"pipeline failures: host pipelines failed (7 0x8007000E; 2 0x80004005; 5 0x8007000e)",
      "pipeline failures: host pipelines failed (3 0x8007000E"},
     [](const TelemetryScan& s) { EXPECT_EQ(s.launches.at(0).refused_oom_reported, 12U); }},
    {"a_list_without_memory_refusals_still_ends_the_line",
     nullptr,
     {"pipeline failures: host pipelines failed (2 0x80004005) DXGI_ERROR_DEVICE_HUNG is the D3D12 Agility SDK 1.6.1"},
     [](const TelemetryScan& s) {
         ASSERT_EQ(s.launches.size(), 1U);
         // The launch is made although nothing was added to it, and the device loss later in the
         // same line goes unread.
         EXPECT_EQ(s.launches[0], LaunchCounters{});
         EXPECT_EQ(s.agility, AgilityReport{});
     }},
    {"device_loss_in_upper_case",
     nullptr,
     {"DXGI_ERROR_DEVICE_HUNG"},
     [](const TelemetryScan& s) { EXPECT_TRUE(s.launches.at(0).device_lost); }},
    {"device_removed_with_two_spaces_is_no_loss",
     nullptr,
     {"device  removed"},
     [](const TelemetryScan& s) { EXPECT_TRUE(s.launches.empty()); }},
    {"a_later_agility_report_replaces_an_earlier_one",
     nullptr,
     {"x is the D3D12 Agility SDK 1.614.1.", "x is the D3D12 Agility SDK 1",
      "y is not a D3D12 Agility SDK runtime "
      "Windows can use"},
     [](const TelemetryScan& s) { EXPECT_EQ(s.agility.kind, AgilityReport::Kind::NotARuntime); }},
    {"an_unreadable_version_leaves_the_report",
     nullptr,
     {"x is the D3D12 Agility SDK 1.614.1.", "x is the D3D12 Agility SDK 1"},
     [](const TelemetryScan& s) {
         // A lone 1 is no dotted version, so the second line counts as no report at all and does
         // not wipe out the first.
         EXPECT_EQ(s.agility, (AgilityReport{AgilityReport::Kind::Version, "1.614.1"}));
     }},
    {"coloured_lines_are_read_stripped",
     nullptr,
     {"\x1B[33mquastel_gpu::host: \x1B[1m30\x1B[0m fps, 33.3 ms/frame", "\x1B[31mfirst frame presented ms=\x1B[0m1200"},
     [](const TelemetryScan& s) {
         EXPECT_TRUE(s.first_reading_s);
         // The digits stand behind a colour reset in the raw line, so a reader given the
         // unstripped text would find no value after ms=.
         EXPECT_EQ(s.ttff_s, 1.2) << "the escape stood between ms= and its digits only before the strip";
     }},
    {"a_long_line_is_cut_before_a_split_character",
     nullptr,
     {long_line("", "first frame presented ms=5")},
     [](const TelemetryScan& s) { EXPECT_FALSE(s.ttff_s) << "the message lies past the cut"; }},
    {"a_long_problem_line_is_kept_cut",
     nullptr,
     {long_line("boom ", " crash")},
     [](const TelemetryScan& s) {
         ASSERT_EQ(s.kept_lines.size(), 1U);
         EXPECT_EQ(s.kept_lines[0].size(), 8191U) << "cut back to the character's start";
         // The word crash lies behind the cut, so its id must be missing; the search runs on the
         // cut text.
         EXPECT_EQ(s.seen_ids, (std::set<std::string, std::less<>>{"log-boom"}));
     }},
    {"only_the_first_line_of_a_problem_is_kept",
     nullptr,
     {"boom one", "boom two", "crash", "boom crash"},
     [](const TelemetryScan& s) {
         // The last line names two problems, but both ids were seen before, so it brings nothing
         // new.
         EXPECT_EQ(s.kept_lines, (std::vector<std::string>{"boom one", "crash"}));
     }},
    {"the_first_memory_guard_line_is_kept_even_with_known_ids",
     nullptr,
     {"boom", "boom " + guard_line, "boom " + guard_line},
     [](const TelemetryScan& s) {
         // The second line repeats a known id and is kept for its guard message alone. The third
         // has neither a new id nor the first guard message.
         EXPECT_EQ(s.kept_lines, (std::vector<std::string>{"boom", "boom " + guard_line}));
         EXPECT_TRUE(s.memory_guard_kept);
     }},
    {"a_new_problem_with_the_guard_marks_it_kept",
     nullptr,
     {"crash " + guard_line, guard_line},
     [](const TelemetryScan& s) { EXPECT_EQ(s.kept_lines, (std::vector<std::string>{"crash " + guard_line})); }},
    {"known_problem_symptoms_keep_their_first_line",
     [](TelemetryScan& s, ManualClock&) {
         s.known_problems =
             KnownProblems{testing::entry("black", "black surface"), testing::entry("always", std::nullopt)};
     },
     {"a black surface", "black surface again", "nothing here", guard_line, guard_line},
     [](const TelemetryScan& s) {
         // The second line gives the same id as the first. The guard line is kept without any id,
         // and only once.
         EXPECT_EQ(s.kept_lines, (std::vector<std::string>{"a black surface", guard_line}));
         EXPECT_EQ(s.seen_ids, (std::set<std::string, std::less<>>{"black"})) << "entries without a symptom give no id";
     }},
    {"with_32_kept_no_line_is_kept",
     [](TelemetryScan& s, ManualClock&) { s.kept_lines = repeated("old", 32); },
     {"boom", guard_line},
     [](const TelemetryScan& s) {
         EXPECT_EQ(s.kept_lines.size(), 32U);
         // An id is noted only together with a kept line, so a full list also stops the noting of
         // ids.
         EXPECT_TRUE(s.seen_ids.empty());
         EXPECT_FALSE(s.memory_guard_kept);
         EXPECT_EQ(s.launches.at(0).memory_guard_warnings, 1U) << "the message chain still reads it";
     }},
    {"a_kept_line_still_goes_through_the_messages",
     nullptr,
     {"boom host pipeline library saved made=3"},
     [](const TelemetryScan& s) {
         // Keeping a line and reading its message are separate steps: the first does not end the
         // line as a matched message does.
         EXPECT_EQ(s.kept_lines.size(), 1U);
         EXPECT_EQ(s.launches.at(0).pipelines_made, 3U);
     }},
};

INSTANTIATE_TEST_SUITE_P(TelemetryLines, TelemetryScanRows, ::testing::ValuesIn(scan_rows), kv_test::RowName{});

TEST(TelemetryLines, FindingsKeepOnlyEntriesWithASymptomInManifestOrder) {
    TelemetryScan scan =
        fresh_scan("owner_game", "", std::nullopt, std::nullopt, std::make_shared<testing::WordFinder>());
    const KnownProblems entries = {testing::entry("z-first", "dark"), testing::entry("no-symptom", std::nullopt),
                                   testing::entry("a-second", "surface")};
    // The order of the entries decides, not the alphabet: z-first comes before a-second. The entry
    // without a symptom can match no line and is left out.
    EXPECT_EQ(findings_for_line(scan, entries, {"dark surface"}), (std::vector<std::string>{"z-first", "a-second"}));
    EXPECT_TRUE(findings_for_line(scan, entries, {"fine"}).empty());
    // A record may have no finder; asking it for findings then gives an empty list where the same
    // line had given two.
    scan.problems = nullptr;
    EXPECT_TRUE(findings_for_line(scan, entries, {"dark surface"}).empty()) << "no finder, no findings";
}

}  // namespace
}  // namespace kelvoranth::telemetry
