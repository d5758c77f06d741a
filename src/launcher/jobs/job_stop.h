#pragma once
// launcher/jobs/job_stop.h: a job's stop, as the window's Stop and the
// console's signals ask it: the record marked, so the job starts nothing
// more, and the programs it runs now handed to the caller to end. Any
// thread that does not hold the job's lock.

#include <expected>
#include <memory>
#include <vector>

#include "launcher/jobs/job.h"

namespace kelvoranth::jobs {

using HeldPrograms = std::vector<std::shared_ptr<const platform::HeldProcess>>;

// Marks the job as asked to stop and gives the programs it runs at this
// moment (its game, the outside program the runner waits on), each once.
// A program started later sees the mark itself (`note_running_program`).
[[nodiscard]] std::expected<HeldPrograms, InternalError> mark_stop_requested(Guarded<Job>& job);

// Whether the job was asked to stop; a broken record counts as asked, as
// nothing should start for a job whose state is unknown.
[[nodiscard]] bool stop_was_requested(Guarded<Job>& job);

// The runner's side: `program` becomes the job's running program (one that
// `outlives` the launcher when it was started so). True when a stop was
// asked already (or the record is broken): the caller ends the program at
// once, since no stop will reach it through the record.
[[nodiscard]] bool note_running_program(Guarded<Job>& job, std::shared_ptr<const platform::HeldProcess> program,
                                        bool outlives = false);

// Forgets `program` as the running one when it still is.
void forget_running_program(Guarded<Job>& job, const std::shared_ptr<const platform::HeldProcess>& program);

}  // namespace kelvoranth::jobs
