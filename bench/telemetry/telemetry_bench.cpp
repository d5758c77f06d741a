// Lines per second of a game's log through the play statistics and the
// telemetry scan (record_fps_line, then scan_runtime_line, as the runner's
// readers call them), read line by line from a 1,000,000-line file, beside
// `grep -c 'quastel_gpu::host'` over the same file; and the same lines in
// blocks through the play session, as a play hands them on. Prints; never
// asserts.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "platform/child_process.h"
#include "play/play_stats_session.h"
#include "play/problem_finder.h"
#include "records/known_problems.h"
#include "telemetry/play_stats_session.h"
#include "telemetry/runtime_scan.h"
#include "telemetry/session_clock.h"

namespace bench {

namespace fs = std::filesystem;
namespace platform = kelvoranth::platform;
namespace play_stats = kelvoranth::play_stats;
namespace telemetry = kelvoranth::telemetry;

constexpr int line_count = 1'000'000;

struct TempLog {
    fs::path path = fs::temp_directory_path() / fmt::format("kv-telemetry-bench-{}.log", ::getpid());
    TempLog(const TempLog&) = delete;
    TempLog& operator=(const TempLog&) = delete;
    TempLog() = default;
    ~TempLog() {
        std::error_code ignored;
        fs::remove(path, ignored);
    }
};

// A log of a long play: per ten lines three frame-rate readings (one
// coloured), five lines of other modules, two of the GPU layer; now and
// then a pipeline-library or memory-guard message.
bool write_game_log(const fs::path& path) {
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < line_count; ++i) {
        const int stamp = i / 10;
        switch (i % 10) {
            case 0:
            case 4:
                out << fmt::format("[{:08}] INFO quastel_gpu::host::frame: {}.{} fps, 16.6 ms/frame\n", stamp,
                                   40 + i % 31, i % 10);
                break;
            case 7:
                out << fmt::format("\x1B[32m[{:08}] INFO quastel_gpu::host::frame: 60.0 fps, 16.7 ms/frame\x1B[0m\n",
                                   stamp);
                break;
            case 2:
                out << fmt::format("[{:08}] DEBUG quastel_gpu::device: submitted {} draws in queue 0\n", stamp, i % 977);
                break;
            case 5:
                if (i % 5000 == 5)
                    out << fmt::format("[{:08}] WARN quastel_gpu::host: memory guard: a compile is put off so_far={}\n",
                                       stamp, i % 7);
                else if (i % 3000 == 5)
                    out << fmt::format(
                        "[{:08}] INFO quastel_gpu::host: host pipeline library saved made={} "
                        "loaded={}\n",
                        stamp, i % 400, i % 900);
                else
                    out << fmt::format("[{:08}] DEBUG quastel_gpu::host: pipeline {} ready\n", stamp, i);
                break;
            default:
                out << fmt::format(
                    "[{:08}] INFO quastel_core::stream: chunk {} of sector {} loaded from disk in "
                    "{} ms\n",
                    stamp, i % 4096, i % 64, i % 13);
                break;
        }
    }
    return static_cast<bool>(out);
}

// Written once, removed when the benchmark ends.
const fs::path& game_log() {
    static const TempLog file;
    static const bool written = write_game_log(file.path);
    if (!written) std::fputs("the game log could not be written\n", stderr);
    return file.path;
}

void record_and_scan(benchmark::State& state) {
    std::optional<telemetry::KnownProblems> manifest;
    if (auto loaded = kelvoranth::known_problems::load_known_problems()) manifest = std::move(loaded->entries);
    const fs::path& file = game_log();
    for (auto _ : state) {
        const play_stats::PlayStatsStore store;
        play_stats::begin_session(store, "owner/game");
        const play_stats::PlayStatsSession session(store, "owner/game", 0);
        telemetry::TelemetryScan scan =
            telemetry::fresh_scan("owner_game", "", "nvidia", manifest, kelvoranth::play::diagnosis_problem_finder());
        scan.launches.emplace_back();
        std::ifstream in(file, std::ios::binary);
        for (std::string line; std::getline(in, line);) {
            play_stats::record_fps_line(session, line);
            telemetry::scan_runtime_line(scan, line);
        }
        benchmark::DoNotOptimize(scan);
    }
    state.counters["lines_per_second"] = benchmark::Counter(line_count, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(record_and_scan)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same lines as a play hands them on: in blocks of about 64 KiB through
// the play session's record_lines, one pass per line for every text the
// scan needs. The file is read before the timing.
void record_blocks(benchmark::State& state) {
    std::optional<telemetry::KnownProblems> manifest;
    if (auto loaded = kelvoranth::known_problems::load_known_problems()) manifest = std::move(loaded->entries);
    std::vector<std::string> lines;
    std::vector<std::vector<std::string_view>> blocks(1);
    std::size_t block_bytes = 0;
    std::ifstream in(game_log(), std::ios::binary);
    for (std::string line; std::getline(in, line);) lines.push_back(std::move(line));
    for (const std::string& line : lines) {
        block_bytes += line.size() + 1;
        blocks.back().push_back(line);
        if (block_bytes >= 64 * 1024) {
            blocks.emplace_back();
            block_bytes = 0;
        }
    }
    for (auto _ : state) {
        const play_stats::PlayStatsStore store;
        play_stats::begin_session(store, "owner/game");
        kelvoranth::play::StatsPlaySession session(store, "owner/game", 0);
        session.telemetry =
            telemetry::fresh_scan("owner_game", "", "nvidia", manifest, kelvoranth::play::diagnosis_problem_finder());
        session.telemetry->launches.emplace_back();
        for (const std::vector<std::string_view>& block : blocks) session.record_lines(block);
        benchmark::DoNotOptimize(session.telemetry);
    }
    state.counters["lines_per_second"] = benchmark::Counter(line_count, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(record_blocks)->Unit(benchmark::kMillisecond)->UseRealTime();

void grep_count(benchmark::State& state) {
    platform::Command command;
    command.program = "/usr/bin/grep";
    command.args = {"-c", "quastel_gpu::host", game_log().string()};
    for (auto _ : state) {
        auto child =
            platform::start_child(command, {platform::ChildStream::null_device, platform::ChildStream::null_device});
        if (!child) {
            state.SkipWithError(child.error().c_str());
            break;
        }
        if (const auto exit = platform::wait_for_exit(child->pid); !exit || exit->code != 0)
            state.SkipWithError("grep failed");
        platform::reap_child(child->pid);
    }
    state.counters["lines_per_second"] = benchmark::Counter(line_count, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(grep_count)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace bench
