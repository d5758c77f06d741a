// A 1 GiB file from a host on 127.0.0.1 through `download_to_file` (streamed,
// hashed, flushed to disk, moved into place) beside `curl -s -o` of the same
// file into the same folder. The host sends both from the one copy it holds,
// made before the rounds. Each round times both, one after the other, the
// order turned round every round, so a busy machine weighs on both alike;
// seven rounds, whose medians print in MB/s side by side with the median of
// the rounds' ratios. curl never flushes its file, so each is also timed
// until its file is on the disk (a flush after each, which for the launcher
// finds nothing left). Prints; never asserts.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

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
        // Moved in, not copied from a braced list: the host keeps the one
        // gigabyte and serves every request from it, outside the timed rounds.
        std::vector<kv_test::Reply> replies;
        replies.push_back(kv_test::Reply{.body = std::move(body)});
        host_.script("/Game.zip", std::move(replies));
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

double megabytes_per_second(std::chrono::steady_clock::duration took) {
    return static_cast<double>(file_bytes) / 1e6 / std::chrono::duration<double>(took).count();
}

// How long a download took, and how long the flush to disk after it took:
// curl leaves its file in the page cache, the launcher flushes before it
// moves the file into place (the flush after it then finds nothing to write).
struct Took {
    std::chrono::steady_clock::duration download{};
    std::chrono::steady_clock::duration flush{};
};

std::optional<std::string> flush_to_disk(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return "the downloaded file could not be opened";
    const bool flushed = ::fdatasync(fd) == 0;
    ::close(fd);
    if (!flushed) return "the downloaded file could not be flushed";
    return std::nullopt;
}

// The times of one download, or the reason it failed.
std::expected<Took, std::string> timed(const std::function<std::optional<std::string>()>& run, const fs::path& target) {
    Took took;
    const auto start = std::chrono::steady_clock::now();
    if (auto failed = run()) return std::unexpected(std::move(*failed));
    const auto downloaded = std::chrono::steady_clock::now();
    took.download = downloaded - start;
    if (auto failed = flush_to_disk(target)) return std::unexpected(std::move(*failed));
    took.flush = std::chrono::steady_clock::now() - downloaded;
    remove_file(target);
    return took;
}

void download_beside_curl_1gib(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ready()) return state.SkipWithError("the folder could not be made");
    const fs::path target = f.folder() / "Game.zip";
    const fs::path curl_target = f.folder() / "curl-Game.zip";
    const auto launcher = [&]() -> std::optional<std::string> {
        auto response = download::open_stream(download::release_asset_agent(), {.url = f.url()});
        if (!response) return response.error();
        const auto written = download::download_to_file(
            *response->body, {.label = "Game.zip", .expected_size = file_bytes}, target, nullptr);
        if (!written) return written.error();
        return std::nullopt;
    };
    platform::Command command;
    command.program = "curl";
    command.args = {"-s", "-o", curl_target.string(), f.url()};
    const auto curl = [&]() -> std::optional<std::string> {
        const auto run = platform::run_captured(command);
        if (!run || !run->succeeded()) return std::string("curl failed");
        return std::nullopt;
    };
    static int round = 0;
    for (auto _ : state) {
        const bool launcher_first = round++ % 2 == 0;
        auto first = launcher_first ? timed(launcher, target) : timed(curl, curl_target);
        if (!first) return state.SkipWithError(first.error().c_str());
        auto second = launcher_first ? timed(curl, curl_target) : timed(launcher, target);
        if (!second) return state.SkipWithError(second.error().c_str());
        const Took launcher_took = launcher_first ? *first : *second;
        const Took curl_took = launcher_first ? *second : *first;
        state.SetIterationTime(std::chrono::duration<double>(launcher_took.download + curl_took.download).count());
        state.counters["launcher_MB/s"] = megabytes_per_second(launcher_took.download);
        state.counters["curl_MB/s"] = megabytes_per_second(curl_took.download);
        state.counters["launcher/curl"] =
            megabytes_per_second(launcher_took.download) / megabytes_per_second(curl_took.download);
        // Each until its file is on the disk, as the launcher's is when it returns.
        const auto launcher_on_disk = launcher_took.download + launcher_took.flush;
        const auto curl_on_disk = curl_took.download + curl_took.flush;
        state.counters["curl_on_disk_MB/s"] = megabytes_per_second(curl_on_disk);
        state.counters["launcher/curl_on_disk"] =
            megabytes_per_second(launcher_on_disk) / megabytes_per_second(curl_on_disk);
    }
}

BENCHMARK(download_beside_curl_1gib)
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace bench
