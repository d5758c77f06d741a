// `cli play` of a real Cargo game that logs as Rust programs do, a line per
// write (bench/runner/logging-game), installed with `cli install` from a
// local `git daemon`, beside the same built program with its output into
// `cat`, in alternating rounds at each size. The play's standard output goes
// to the null device, as the peer's `cat` writes there. At the smallest
// size the difference is the play's fixed cost: what runs before the game
// starts and after it ends. Prints each size's medians and ratio; never
// asserts. Arguments: the program to measure (the built one), the rounds
// (3), then the sizes in megabytes (1 100 300).
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "cli_bench_home.h"
#include "platform/child_process.h"
#include "support/git_daemon.h"

namespace {

using namespace cli_bench;

// Runs `command` with both its streams on the null device; its time in
// milliseconds, none when it failed.
std::optional<double> timed_quietly(const platform::Command& command) {
    const auto begin = std::chrono::steady_clock::now();
    auto child =
        platform::start_child(command, {platform::ChildStream::null_device, platform::ChildStream::null_device});
    if (!child) return std::nullopt;
    const auto exit = platform::wait_for_exit(child->pid);
    platform::reap_child(child->pid);
    if (!exit || exit->code != 0) return std::nullopt;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
}

double median(std::vector<double> values) {
    std::ranges::sort(values);
    return values[values.size() / 2];
}

// The program a release build of the project left under the data folder.
std::optional<fs::path> built_game(const fs::path& data) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(data, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->path().filename() == "logging-game" && it->path().parent_path().filename() == "release" &&
            it->is_regular_file())
            return it->path();
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path program = argc > 1 ? fs::path(argv[1]) : fs::path(KV_PROGRAM_PATH);
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    std::vector<int> sizes;
    for (int at = 3; at < argc; ++at) sizes.push_back(std::max(1, std::atoi(argv[at])));
    if (sizes.empty()) sizes = {1, 100, 300};

    const TempRoot root("kv-cli-play");
    const fs::path served = root.path() / "served";
    const fs::path work = served / "game-work";
    fs::create_directories(work);
    fs::copy(KV_LOGGING_GAME, work, fs::copy_options::recursive);
    if (!commit_and_serve(work, served / "game.git")) {
        fmt::print("could not make the game's repository (git missing?)\n");
        return 1;
    }
    const test_support::GitDaemon daemon(served);
    if (!daemon.running()) {
        fmt::print("git daemon did not start\n");
        return 1;
    }
    const std::string link = daemon.link("game.git");
    const RustFolders rust = rust_folders();
    const fs::path home = root.path() / "home";
    write_settings(home, "Logging game", link);
    std::string failure;
    if (!run_quietly(command_in(program, {"cli", "install", link}, home, rust), &failure)) {
        fmt::print("cli install failed: {}\n", failure);
        return 1;
    }
    const std::optional<fs::path> game = built_game(home / ".local" / "share" / "Kelvoranth");
    if (!game) {
        fmt::print("the installed game's program was not found\n");
        return 1;
    }

    fmt::print("cli play of a game writing 64-byte lines one write each ({})\n", program.native());
    fmt::print("  {:>6} {:>12} {:>12} {:>8} {:>12}\n", "MB", "into cat", "cli play", "ratio", "difference");
    for (const int size : sizes) {
        std::vector<double> cat_times, play_times;
        for (int round = 0; round < rounds; ++round) {
            platform::Command play = command_in(program, {"cli", "play", link}, home, rust);
            platform::Command into_cat =
                command_in("/bin/sh", {"-c", "\"$1\" | cat > /dev/null", "sh", game->string()}, home, rust);
            for (platform::Command* command : {&play, &into_cat}) command->set_env("KV_GAME_MB", std::to_string(size));
            // Each round in another order, so that neither gains from going first.
            for (int step = 0; step < 2; ++step) {
                const bool plays = (step + round) % 2 == 0;
                const std::optional<double> took = timed_quietly(plays ? play : into_cat);
                if (!took) {
                    fmt::print("{} failed at {} MB\n", plays ? "cli play" : "the game into cat", size);
                    return 1;
                }
                (plays ? play_times : cat_times).push_back(*took);
            }
        }
        const double cat = median(cat_times);
        const double play = median(play_times);
        fmt::print("  {:>6} {:>9.0f} ms {:>9.0f} ms {:>7.2f}x {:>9.0f} ms\n", size, cat, play, play / cat, play - cat);
    }
    return 0;
}
