// The median of 50 cold starts of `cli version --json` and of the commands
// that wait for the project list (`status`, `snapshot`, `projects`, `project`,
// each --json) over a fixture home, beside `/bin/true`, `cli snapshot --json`
// over a home whose game folder setting is a text of 1 MB beside the same
// home without one, and the dynamic loader's share of each start
// (LD_DEBUG=statistics). Prints; never asserts. A first argument names
// another program to measure instead of the built one.
#include <stdlib.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "platform/captured_run.h"

#if defined(__x86_64__)
#include <x86intrin.h>
#endif

namespace {

namespace fs = std::filesystem;
namespace platform = kelvoranth::platform;

constexpr int starts = 50;
constexpr const char* tiny_repo = "https://example.invalid/kv/tiny";

class FixtureHome {
public:
    // `game_dir`: the game folder setting, none when empty.
    explicit FixtureHome(const std::string& game_dir = {}) {
        std::string pattern = (fs::temp_directory_path() / "kv-cli-start-XXXXXX").native();
        root_ = ::mkdtemp(pattern.data());
        const fs::path settings = data_home() / "Kelvoranth";
        fs::create_directories(settings / "logs");
        // One project of the player's own, so that `cli project` has a row to show.
        std::ofstream file(settings / "settings.json");
        file << '{';
        if (!game_dir.empty()) file << R"("game_dir": ")" << game_dir << "\", ";
        file << R"("developer_mode": true, "verbose_builds": true, "custom": [
 {"listing": {"id": null, "nuked": null, "mirror": null, "tier": null, "stars": null, "commits7d": null},
  "name": "Tiny", "repo": "https://example.invalid/kv/tiny", "branch": null, "gpu": [], "fps": null,
  "render": null, "verified": false, "summary": "", "custom": true, "local_exe": null, "archive_exe": null,
  "highlights": [], "blockers": []}]})";
    }
    ~FixtureHome() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    FixtureHome(const FixtureHome&) = delete;
    FixtureHome& operator=(const FixtureHome&) = delete;

    [[nodiscard]] fs::path home() const { return root_ / "kvtester"; }
    [[nodiscard]] fs::path data_home() const { return home() / ".local" / "share"; }

private:
    fs::path root_;
};

platform::Command command(const fs::path& program, std::vector<std::string> args, const FixtureHome& fixture) {
    platform::Command run;
    run.program = program;
    run.args = std::move(args);
    run.set_env("HOME", fixture.home().native());
    run.set_env("XDG_DATA_HOME", fixture.data_home().native());
    run.set_env("USER", "kvtester");
    run.remove_env("APPDATA");
    run.remove_env("LOCALAPPDATA");
    run.remove_env("DISPLAY");
    run.remove_env("WAYLAND_DISPLAY");
    return run;
}

// Milliseconds of the median start, or the failure that stopped the runs.
std::string median_start(const platform::Command& run) {
    std::vector<double> times;
    for (int i = 0; i < starts; ++i) {
        const auto begin = std::chrono::steady_clock::now();
        auto result = platform::run_captured(run, platform::CaptureChoice{.time_limit = std::chrono::seconds(30)});
        const auto end = std::chrono::steady_clock::now();
        if (!result) return fmt::format("failed: {}", result.error());
        if (!result->succeeded())
            return fmt::format("failed: exit {}: {}", result->exit.code.value_or(-1), result->error);
        times.push_back(std::chrono::duration<double, std::milli>(end - begin).count());
    }
    std::sort(times.begin(), times.end());
    return fmt::format("{:7.2f} ms", (times[starts / 2 - 1] + times[starts / 2]) / 2);
}

#if defined(__x86_64__)
// The loader's "total startup time in dynamic loader: N cycles" line of one
// start's standard error; 0 when it is not there.
std::uint64_t loader_cycles(std::string_view error) {
    constexpr std::string_view label = "total startup time in dynamic loader: ";
    const std::size_t at = error.find(label);
    if (at == std::string_view::npos) return 0;
    const char* digits = error.data() + at + label.size();
    std::uint64_t cycles = 0;
    std::from_chars(digits, error.data() + error.size(), cycles);
    return cycles;
}

// The median share of the loader's time-stamp cycles in whole starts (the
// counter the loader reads, so both sides are in the same unit).
std::string loader_share(platform::Command run) {
    run.set_env("LD_DEBUG", "statistics");
    std::vector<double> shares;
    std::vector<double> loader_ms;
    for (int i = 0; i < starts; ++i) {
        const auto begin_time = std::chrono::steady_clock::now();
        const std::uint64_t begin = __rdtsc();
        auto result = platform::run_captured(run, platform::CaptureChoice{.time_limit = std::chrono::seconds(30)});
        const std::uint64_t end = __rdtsc();
        const auto end_time = std::chrono::steady_clock::now();
        if (!result) return fmt::format("failed: {}", result.error());
        const std::uint64_t cycles = loader_cycles(result->error);
        if (cycles == 0 || end <= begin) return "no loader statistics";
        const double share = static_cast<double>(cycles) / static_cast<double>(end - begin);
        shares.push_back(share);
        loader_ms.push_back(share * std::chrono::duration<double, std::milli>(end_time - begin_time).count());
    }
    std::sort(shares.begin(), shares.end());
    std::sort(loader_ms.begin(), loader_ms.end());
    return fmt::format("{:7.2f} ms in the loader ({:.0f}% of the start)", loader_ms[starts / 2],
                       100 * shares[starts / 2]);
}
#else
std::string loader_share(const platform::Command&) { return "not measured on this processor"; }
#endif

}  // namespace

int main(int argc, char** argv) {
    const fs::path program = argc > 1 ? fs::path(argv[1]) : fs::path(KV_PROGRAM_PATH);
    const FixtureHome fixture;
    fmt::print("median of {} cold starts ({})\n", starts, program.native());
    fmt::print("  {:<28} {}\n", "/bin/true", median_start(command("/bin/true", {}, fixture)));
    fmt::print("  {:<28} {}\n", "cli version --json",
               median_start(command(program, {"cli", "version", "--json"}, fixture)));
    // The commands that wait for the project list: with no network here the
    // list fails at once, so each answers as soon as the launcher learns it.
    for (const char* word : {"status", "snapshot", "projects"})
        fmt::print("  {:<28} {}\n", fmt::format("cli {} --json", word),
                   median_start(command(program, {"cli", word, "--json"}, fixture)));
    fmt::print("  {:<28} {}\n", "cli project --json",
               median_start(command(program, {"cli", "project", tiny_repo, "--json"}, fixture)));
    // A folder text longer than any path: what reads, scrubs and writes the
    // settings must not pass over it more often than once or twice.
    const FixtureHome long_game_dir("/games/" + std::string(1024 * 1024, 'g'));
    fmt::print("  {:<28} {}\n", "cli snapshot, 1 MB game_dir",
               median_start(command(program, {"cli", "snapshot", "--json"}, long_game_dir)));
    fmt::print("dynamic loader, median of {} starts\n", starts);
    fmt::print("  {:<28} {}\n", "cli version --json",
               loader_share(command(program, {"cli", "version", "--json"}, fixture)));
    fmt::print("  {:<28} {}\n", "cli status --json",
               loader_share(command(program, {"cli", "status", "--json"}, fixture)));
    return 0;
}
