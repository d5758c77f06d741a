// cli/job_stream.h: following a job to its end. Polls 200 ms apart, or at
// once when the job has ended meanwhile: the view built and dropped (it folds
// finished jobs into the state), the job state read, the new log lines scrubbed, printed at once unless the output is
// JSON, and kept; where the log dropped lines before a poll came, the
// stream says how many it left out and where the whole log is. No time limit: it ends only when the job record says the
// job no longer runs, or is gone. A stop asked of the console (Ctrl+C, TERM,
// a closed terminal) stops the followed job as the window's Stop does, its
// programs' whole groups included, and the stream follows on to the end; it
// returns only once those programs are gone. Holds the state lock only inside
// one poll. Main thread of a headless run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "cli/headless_run.h"
#include "launcher/state/job_slots.h"

namespace kelvoranth::cli {

struct StreamEnd {
    // The job state the last poll read; none when the record was gone.
    std::optional<state::ProjectJobStatus> last;
    // The record was gone already in the first poll: it was never seen.
    bool never_seen = false;
    // The last streamed lines, scrubbed, at most as many as asked to keep.
    std::deque<std::string> lines;
    // Lines the stream left out because the job's log had dropped them
    // before a poll came (a program that writes faster than five polls a
    // second show), in how many places, and the file that holds every line
    // of the job's programs (none when the job keeps no whole log).
    std::uint64_t left_out = 0;
    std::uint64_t gaps = 0;
    std::optional<std::filesystem::path> whole_log;
};

// The stream's own line where it left lines out, and its closing line.
[[nodiscard]] std::string left_out_here_text(std::uint64_t count, const std::optional<std::filesystem::path>& whole_log);
[[nodiscard]] std::string left_out_text(const StreamEnd& end);

struct StreamTarget {
    std::string repo;          // the job state is that of this project's job
    bool project_log = false;  // the log of the project's job, else the main job's
    std::size_t keep = 400;    // how many of the last streamed lines are kept
};

// Fails only with a record's internal error.
[[nodiscard]] std::expected<StreamEnd, std::string> stream_job(HeadlessRun& run, const StreamTarget& target);

// 128 + the signal once the console asked for a stop (130 for Ctrl+C), as a
// shell reports a program a signal ended; none otherwise.
[[nodiscard]] std::optional<std::uint32_t> stopped_exit_code();

}  // namespace kelvoranth::cli
