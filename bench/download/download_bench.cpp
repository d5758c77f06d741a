// A 1 GiB file from a host on 127.0.0.1 through `download_to_file` (streamed,
// hashed, flushed to disk, moved into place) beside `curl -s -o` of the same
// file into the same folder. Five runs each; the medians print in MB/s side
// by side. Prints; never asserts.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "download/file_download.h"
#include "download/release_asset.h"
#include "platform/captured_run.h"
#include "support/loopback_http.h"

namespace bench {

namespace fs = std::filesystem;
namespace download = kelvoranth::download;
namespace platform = kelvoranth::platform;

constexpr std::size_t file_bytes = std::size_t{1} << 30;

// The host and the folder, made once per run and removed at the end.
class Fixture {
public:
    Fixture() {
        std::string pattern = (fs::temp_directory_path() / "kv-download-bench-XXXXXX").native();
        if (::mkdtemp(pattern.data()) == nullptr) return;
        folder_ = pattern;
        std::string body(file_bytes, '\0');
        // Not all zeros, so nothing on the way can make the bytes cheaper.
        for (std::size_t i = 0; i < body.size(); i += 4096) body[i] = static_cast<char>(i >> 12);
        host_.script("/Game.zip", {kv_test::Reply{.body = std::move(body)}});
    }
    ~Fixture() {
        std::error_code ignored;
        if (!folder_.empty()) fs::remove_all(folder_, ignored);
    }
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    [[nodiscard]] bool ready() const { return !folder_.empty(); }
    [[nodiscard]] std::string url() const { return host_.url("/Game.zip"); }
    [[nodiscard]] const fs::path& folder() const { return folder_; }

private:
    kv_test::LoopbackHttp host_;
    fs::path folder_;
};

Fixture& fixture() {
    static Fixture made;
    return made;
}

void remove_file(const fs::path& path) {
    std::error_code ignored;
    fs::remove(path, ignored);
}

void count_megabytes(benchmark::State& state) {
    state.counters["MB/s"] =
        benchmark::Counter(static_cast<double>(file_bytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void download_to_file_1gib(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ready()) return state.SkipWithError("the folder could not be made");
    const fs::path target = f.folder() / "Game.zip";
    for (auto _ : state) {
        auto response = download::open_stream(download::release_asset_agent(), {.url = f.url()});
        if (!response) return state.SkipWithError(response.error().c_str());
        const auto written = download::download_to_file(
            *response->body, {.label = "Game.zip", .expected_size = file_bytes}, target, nullptr);
        if (!written) return state.SkipWithError(written.error().c_str());
        state.PauseTiming();
        remove_file(target);
        state.ResumeTiming();
    }
    count_megabytes(state);
}

void curl_1gib(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ready()) return state.SkipWithError("the folder could not be made");
    const fs::path target = f.folder() / "curl-Game.zip";
    platform::Command command;
    command.program = "curl";
    command.args = {"-s", "-o", target.string(), f.url()};
    for (auto _ : state) {
        const auto run = platform::run_captured(command);
        if (!run || !run->succeeded()) return state.SkipWithError("curl failed");
        state.PauseTiming();
        remove_file(target);
        state.ResumeTiming();
    }
    count_megabytes(state);
}

void five_runs(benchmark::internal::Benchmark* b) {
    b->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime()->Unit(benchmark::kMillisecond);
}
BENCHMARK(download_to_file_1gib)->Apply(five_runs);
BENCHMARK(curl_1gib)->Apply(five_runs);

}  // namespace bench
