#pragma once
// launcher/jobs/play_session.h: the running play session a job may carry
// (`Job::session`): what the process runner records of each run in it and
// the play-statistics calls it makes. The play side implements it. Every
// field and call is used with the job's lock held; the calls take the
// play-statistics store's lock after it, never the other way round.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "launcher/telemetry/scan_record.h"

namespace kelvoranth::jobs {

class PlaySession {
public:
    virtual ~PlaySession() = default;

    // One line of the run's output, as the job's log receives it: a frame
    // rate reading goes into the running statistics.
    virtual void record_fps_line(std::string_view line) = 0;
    // The same line for the telemetry of the newest start; called only while
    // `telemetry` is present.
    virtual void scan_runtime_line(std::string_view line) = 0;
    // A batch of lines in arrival order, as the runner's readers hand them
    // on under one hold of the job's lock: each line as the two calls above
    // take it, in that order. A session may do the batch's work at once
    // (take the play-statistics store's lock once for all its readings).
    virtual void record_lines(std::span<const std::string_view> lines) {
        for (const std::string_view line : lines) {
            record_fps_line(line);
            if (telemetry) scan_runtime_line(line);
        }
    }
    // Closes the project's running session in the play statistics.
    virtual void end_session() = 0;
    // The end-of-run frame-rate summary, its lines separated by line feeds.
    [[nodiscard]] virtual std::string summary_lines() const = 0;

    std::optional<std::uint64_t> peak_ram;   // bytes
    std::optional<std::uint64_t> peak_vram;  // bytes
    // The last run's exit code; absent when it could not be read or a
    // signal ended the program.
    std::optional<std::int32_t> exit_code;
    bool ended_by_launcher = false;
    std::optional<telemetry::TelemetryScan> telemetry;
};

}  // namespace kelvoranth::jobs
