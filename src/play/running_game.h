#pragma once
// play/running_game.h: the record of a game that runs, "running-game.json" in
// the project's data folder: written when the game starts, removed when its
// session ends. A game outlives a launcher that is closed or killed while it
// plays (platform/child_process.h); through this record the next play finds
// it and starts no second copy, and a session its launcher could not record
// is recorded then, as far as the record tells. Job thread; the record is
// replaced by a rename, so a reader sees it whole or not at all.

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "json/json.h"
#include "launcher/play_stats/play_stats_store.h"

namespace kelvoranth::play {

namespace fs = std::filesystem;

// The process id alone could name another program once the game has ended:
// its start time and program file tell.
struct RunningGame {
    std::int64_t pid = 0;
    std::uint64_t start_ticks = 0;
    std::string program;
    std::uint64_t at = 0;    // seconds since 1970 at the game's start
    std::uint64_t seen = 0;  // seconds since 1970 when a launcher last saw it run
    friend bool operator==(const RunningGame&, const RunningGame&) = default;
};

constexpr auto describe_json(json::Type<RunningGame>) {
    using R = RunningGame;
    return json::record<R>("RunningGame", json::required("pid", &R::pid),
                           json::required("start_ticks", &R::start_ticks), json::required("program", &R::program),
                           json::required("at", &R::at), json::required("seen", &R::seen));
}

[[nodiscard]] fs::path running_game_file(const fs::path& project_data);

// After the game's start: its record, in place of an earlier one. A process
// already gone leaves none. Reports nothing: a game runs without its record.
void note_running_game(const fs::path& project_data, pid_t pid);
// At the end of its session.
void forget_running_game(const fs::path& project_data);

// How often a play's own launcher brings the record's `seen` up to date.
inline constexpr std::chrono::seconds running_record_refresh{30};

// The record of one play's game for as long as the play runs: written at
// each start of its game (a restart names the new process) and its `seen`
// refreshed every `every` while that game runs, so a session whose end no
// launcher saw (the launcher killed or closed first) counts up to the last
// refresh at least. `ended` stops the refreshes, waits for the one under
// way, and only then removes the record: none is ever written after it.
// The refreshes run on a thread of its own; without one the record keeps
// its start time as its last seen.
class RunningGameWatch {
public:
    explicit RunningGameWatch(fs::path project_data, std::chrono::nanoseconds every = running_record_refresh);
    ~RunningGameWatch();
    RunningGameWatch(const RunningGameWatch&) = delete;
    RunningGameWatch& operator=(const RunningGameWatch&) = delete;

    void started(pid_t pid);
    void ended();

private:
    void refresh_until_ended();
    void stop_refreshes();

    fs::path project_data_;
    std::chrono::nanoseconds every_;
    std::mutex mutex_;
    std::condition_variable ended_;
    pid_t pid_ = 0;
    bool done_ = false;
    std::thread refresher_;
};

// The times are the clock seam's wall clock.
// Before a play starts. While the recorded game still runs, fails with the
// sentence that says so (and notes that it was seen running now). A record
// whose game has ended was left by a launcher that ended before the game:
// its session goes into `stats` under `key` (its start, its length up to
// when it was last seen running, its end unknown) and the record goes. A
// record this launcher did not write (see `read_running_record`) is set
// aside and the play goes on: the answer is then the line that says so.
[[nodiscard]] std::expected<std::optional<std::string>, std::string> settle_running_game(
    const fs::path& project_data, const std::optional<play_stats::PlayStatsStore>& stats, std::string_view key);

}  // namespace kelvoranth::play
