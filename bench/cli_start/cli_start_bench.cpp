// The median of 50 cold starts of `cli version --json` and `cli status --json`
// over a fixture home, beside `/bin/true`. Prints; never asserts. A first
// argument names another program to measure instead of the built one.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "platform/captured_run.h"

namespace {

namespace fs = std::filesystem;
namespace platform = kelvoranth::platform;

constexpr int starts = 50;

class FixtureHome {
public:
    FixtureHome() {
        std::string pattern = (fs::temp_directory_path() / "kv-cli-start-XXXXXX").native();
        root_ = ::mkdtemp(pattern.data());
        const fs::path settings = data_home() / "Kelvoranth";
        fs::create_directories(settings / "logs");
        std::ofstream(settings / "settings.json") << R"({"developer_mode": true, "verbose_builds": true})";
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
        if (!result->succeeded()) return fmt::format("failed: exit {}: {}", result->exit.code.value_or(-1), result->error);
        times.push_back(std::chrono::duration<double, std::milli>(end - begin).count());
    }
    std::sort(times.begin(), times.end());
    return fmt::format("{:7.2f} ms", (times[starts / 2 - 1] + times[starts / 2]) / 2);
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path program = argc > 1 ? fs::path(argv[1]) : fs::path(KV_PROGRAM_PATH);
    const FixtureHome fixture;
    fmt::print("median of {} cold starts ({})\n", starts, program.native());
    fmt::print("  {:<22} {}\n", "/bin/true", median_start(command("/bin/true", {}, fixture)));
    fmt::print("  {:<22} {}\n", "cli version --json", median_start(command(program, {"cli", "version", "--json"}, fixture)));
    fmt::print("  {:<22} {}\n", "cli status --json", median_start(command(program, {"cli", "status", "--json"}, fixture)));
    return 0;
}
