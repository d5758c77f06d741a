#pragma once
// devmode/harness/run.h: one harness run, the body of the Harness job: the
// scenario checked and its markers compiled, the game played once through
// the play job under a watch, the crash logs compared, and the verdict left
// in the job record for the job's end to write. Job thread; takes the job's
// lock and the watch's lock one after the other, never together.

#include "launcher/jobs/job_run.h"
#include "records/scenario.h"

namespace kelvoranth::harness {

// The runtime's own crash patterns, fail markers of every run of its program.
inline constexpr std::string_view runtime_crash_patterns[] = {"panicked at", "0x887A0006", "ERROR.*device lost",
                                                              "host GPU device removed"};

// Plays `context.project` once under `scenario` (its limits already set for
// this run). Success when the verdict is pass; else its first reason. A
// scenario that fails its checks or a marker that does not compile fails
// before anything starts, and leaves no verdict.
[[nodiscard]] jobs::Outcome run_harness(jobs::JobContext& context, const Scenario& scenario);

// The Harness job's body: `run_harness` with the job kind's scenario.
[[nodiscard]] jobs::Outcome harness_body(jobs::JobContext& context);

}  // namespace kelvoranth::harness
