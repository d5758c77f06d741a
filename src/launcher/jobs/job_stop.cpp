/*
 * Keeps a job's stop mark and its running programs under one lock, so that a stop and a program
 * start cannot miss each other. Whichever comes second sees what the first left: the stop collects
 * the noted program, or the starter learns from the return value that a stop was asked.
 */
#include "launcher/jobs/job_stop.h"

namespace kelvoranth::jobs {

std::expected<HeldPrograms, InternalError> mark_stop_requested(Guarded<Job>& job) {
    auto held = job.lock();
    if (!held) return std::unexpected(held.error());
    Job& record = **held;
    record.stop_requested = true;
    HeldPrograms programs;
    // A game is both: the play job holds it as its child, the runner as the
    // program it waits on.
    for (const auto& program : {record.child, record.running_program})
        if (program && (programs.empty() || programs.front() != program)) programs.push_back(program);
    return programs;
}

bool stop_was_requested(Guarded<Job>& job) {
    auto held = job.lock();
    return !held || (*held)->stop_requested;
}

bool note_running_program(Guarded<Job>& job, std::shared_ptr<const platform::HeldProcess> program, bool outlives) {
    auto held = job.lock();
    if (!held) return true;
    // Copied before the move below empties `program`.
    if (outlives) (*held)->outliving_program = program;
    (*held)->running_program = std::move(program);
    return (*held)->stop_requested;
}

// Each handle is compared before it is reset, so a late call for an earlier program leaves a newer
// one noted.
void forget_running_program(Guarded<Job>& job, const std::shared_ptr<const platform::HeldProcess>& program) {
    if (auto held = job.lock()) {
        if ((*held)->running_program == program) (*held)->running_program.reset();
        if ((*held)->outliving_program == program) (*held)->outliving_program.reset();
    }
}

}  // namespace kelvoranth::jobs
