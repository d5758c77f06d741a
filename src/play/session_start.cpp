#include "play/session_start.h"

#include <chrono>
#include <memory>
#include <string>
#include <utility>

#include "launcher/links/links.h"
#include "platform/clock.h"
#include "platform/stop_programs.h"
#include "play/play_stats_session.h"
#include "telemetry/session_clock.h"

namespace kelvoranth::play {
namespace {

// Whole seconds since 1970 now; 0 for a clock that reads earlier.
std::uint64_t wall_clock_seconds() {
    const auto since_1970 = platform::clock().system_now().time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since_1970).count();
    return seconds > 0 ? static_cast<std::uint64_t>(seconds) : 0;
}

}  // namespace

void open_play_session(const jobs::SharedJob& job, std::string_view project_key, const runner::StartedProgram& started,
                       std::optional<telemetry::TelemetryScan> telemetry) {
    auto held = job->lock();
    if (!held) return;
    jobs::Job& record = **held;
    record.pid = static_cast<pid_t>(started.pid);
    record.child = started.process;
    // The TERM, the grace and the KILL run on a thread of their own, so the
    // runner's hook returns at once. Only the held process is ever signalled:
    // a bare id could name another program by the time the KILL goes out.
    if (record.stop_requested) platform::stop_process_tree(started.process);

    if (auto* session = dynamic_cast<StatsPlaySession*>(record.session.get())) {
        session->stats().count_launch();
        play_stats::resume_session(session->stats().store(), session->stats().key());
        return;
    }
    if (record.session) return;  // a session of another kind is not ours to count
    if (!record.play_stats) return;
    play_stats::PlayStatsStore store = std::move(*record.play_stats);
    record.play_stats.reset();
    std::string key = links::repo_key(project_key);
    play_stats::begin_session(store, key);
    auto session = std::make_shared<StatsPlaySession>(std::move(store), std::move(key), wall_clock_seconds());
    session->telemetry = std::move(telemetry);
    record.session = std::move(session);
}

}  // namespace kelvoranth::play
