#pragma once
// launcher/jobs/harness_watch.h: the monitor of one test-harness run that a
// job may carry (`Job::harness_watch`), as the process runner uses it. The
// harness implements it. Any thread: it has a lock of its own, taken after
// the job's lock when both are held, never the other way round.

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/child_process.h"
#include "records/verdict.h"

namespace kelvoranth::jobs {

// Why a watched run must stop now: the verdict's own cause.
using HarnessStop = harness::StopCause;

class HarnessWatch {
public:
    virtual ~HarnessWatch() = default;

    // The console-run log and replay script of the run, for the verdict.
    virtual void set_run_files(std::string_view run_log, std::string_view run_script) = 0;
    // The watched program has just started.
    virtual void mark_started() = 0;
    // One line of the program's output, on either stream.
    virtual void scan_line(std::string_view line) = 0;
    // Whether the run must stop now; gives a reason at most once, and none
    // before `mark_started`.
    [[nodiscard]] virtual std::optional<HarnessStop> check_stop() = 0;
    // How the program ended and its memory peaks (bytes, each optional).
    virtual void record_exit(const platform::ChildExit& exit, std::optional<std::uint64_t> peak_ram,
                             std::optional<std::uint64_t> peak_vram) = 0;
};

}  // namespace kelvoranth::jobs
