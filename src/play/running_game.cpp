#include "play/running_game.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <system_error>

#include "platform/clock.h"
#include "platform/process_identity.h"
#include "platform/record_file.h"
#include "records/session.h"

namespace kelvoranth::play {
namespace {

std::uint64_t seconds_since_1970() {
    const auto since = platform::clock().system_now().time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since).count();
    return seconds > 0 ? static_cast<std::uint64_t>(seconds) : 0;
}

// A day's slack for a clock set back since the record was written.
constexpr std::uint64_t clock_slack_seconds = 24 * 60 * 60;
constexpr std::size_t largest_record = 64 * 1024;

// The record, when it is one this launcher wrote: a regular file, small,
// a process id the system can give, a program path, and times from the
// game's start up to now.
std::expected<std::optional<RunningGame>, platform::RecordRefusal> read_running_record(const fs::path& file,
                                                                                       std::uint64_t now) {
    auto text = platform::read_record(file, largest_record);
    if (!text) return std::unexpected(std::move(text.error()));
    if (!*text) return std::nullopt;
    auto record = json::read_text<RunningGame>(**text);
    if (!record || record->pid <= 0 || record->pid > std::numeric_limits<pid_t>::max() ||
        !fs::path(record->program).is_absolute() || record->at > record->seen ||
        record->seen > now + clock_slack_seconds)
        return std::unexpected(platform::record_not_ours(file));
    return *std::move(record);
}

void write_running_record(const fs::path& file, const RunningGame& record) {
    auto text = json::store_compact(record);
    if (!text) return;
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    (void)platform::write_record(file, *text);
}

// Only a process of this user shows its program: another's (the system's
// own, pid 2 say) never matches the record's.
bool still_runs(const RunningGame& record) {
    const std::optional<platform::ProcessIdentity> now = platform::process_identity(static_cast<pid_t>(record.pid));
    return now && !now->program.empty() && now->start_ticks == record.start_ticks &&
           now->program.native() == record.program;
}

// What the record tells of the session: when it began, how long it ran at
// least, that its end was not seen.
records::SessionRecord session_of(const RunningGame& record) {
    records::SessionRecord session;
    session.at = record.at;
    session.len = record.seen > record.at ? record.seen - record.at : 0;
    session.os = "linux";
    session.gvend = "other";
    session.starts = 1;
    session.exit = records::ExitKind::unknown;
    return session;
}

}  // namespace

fs::path running_game_file(const fs::path& project_data) { return project_data / "running-game.json"; }

void note_running_game(const fs::path& project_data, pid_t pid) {
    const std::uint64_t now = seconds_since_1970();
    const std::optional<platform::ProcessIdentity> identity = platform::process_identity(pid);
    if (!identity) return;
    write_running_record(running_game_file(project_data),
                         RunningGame{pid, identity->start_ticks, identity->program.native(), now, now});
}

void forget_running_game(const fs::path& project_data) {
    std::error_code ignored;
    fs::remove(running_game_file(project_data), ignored);
}

RunningGameWatch::RunningGameWatch(fs::path project_data, std::chrono::nanoseconds every)
    : project_data_(std::move(project_data)), every_(every) {}

RunningGameWatch::~RunningGameWatch() { stop_refreshes(); }

void RunningGameWatch::stop_refreshes() {
    {
        const std::lock_guard lock(mutex_);
        done_ = true;
    }
    ended_.notify_all();
    if (refresher_.joinable()) refresher_.join();
}

void RunningGameWatch::started(pid_t pid) {
    const std::lock_guard lock(mutex_);
    if (done_) return;
    note_running_game(project_data_, pid);
    pid_ = pid;
    if (refresher_.joinable()) return;
    try {
        refresher_ = std::thread([this] { refresh_until_ended(); });
    } catch (const std::system_error&) {
        // No thread: the record stays as written.
    }
}

void RunningGameWatch::ended() {
    stop_refreshes();
    forget_running_game(project_data_);
}

void RunningGameWatch::refresh_until_ended() {
    for (;;) {
        try {
            // The end of the play wakes the wait: the play's end never waits
            // for a pause to run out.
            std::unique_lock lock(mutex_);
            if (ended_.wait_for(lock, every_, [this] { return done_; })) return;
            const fs::path file = running_game_file(project_data_);
            const std::uint64_t now = seconds_since_1970();
            auto read = read_running_record(file, now);
            // Only the game this play started, and only while it runs; a
            // record that is not ours is the next play's to set aside.
            if (!read || !*read) continue;
            RunningGame& record = **read;
            if (record.pid != pid_ || !still_runs(record)) continue;
            record.seen = std::max(record.seen, now);
            write_running_record(file, record);
        } catch (...) {
            return;  // out of memory: the record keeps its last refresh
        }
    }
}

std::expected<std::optional<std::string>, std::string> settle_running_game(
    const fs::path& project_data, const std::optional<play_stats::PlayStatsStore>& stats, std::string_view key) {
    const std::uint64_t now = seconds_since_1970();
    const fs::path file = running_game_file(project_data);
    auto read = read_running_record(file, now);
    // Nothing it says can be trusted: it goes aside, and the play goes on.
    if (!read) return platform::set_record_aside(file, read.error());
    if (!*read) return std::nullopt;
    std::optional<RunningGame>& record = *read;
    if (still_runs(*record)) {
        record->seen = std::max(record->seen, now);
        write_running_record(file, *record);
        return std::unexpected(
            fmt::format("The game is still running from an earlier start (process {}): switch to it, or close it before "
                        "playing again.",
                        record->pid));
    }
    if (stats)
        if (auto guard = stats->lock()) {
            // A launcher killed in the first session of a project never
            // saved its entry.
            const auto entry = (*guard)->try_emplace(std::string(key)).first;
            {
                const records::SessionRecord session = session_of(*record);
                const std::uint64_t played_ms = session.len * 1000;
                entry->second.total_ms = played_ms > std::numeric_limits<std::uint64_t>::max() - entry->second.total_ms
                                             ? std::numeric_limits<std::uint64_t>::max()
                                             : entry->second.total_ms + played_ms;
                play_stats::append_session(entry->second, session);
            }
        }
    forget_running_game(project_data);
    return std::nullopt;
}

}  // namespace kelvoranth::play
