#pragma once
// actions/redaction.h: the private values every text that leaves
// the machine is scrubbed of (reports, benchmark shares, agent starts), and
// the copies of a job record the report arms read. The caller holds the
// state lock; the job record's lock is held only while it is copied.

#include <string>
#include <vector>

#include "launcher/jobs/job.h"
#include "launcher/state/launcher_state.h"

namespace kelvoranth::actions {

// This PC's private values for the data folder and the player's chosen
// folders, read through the job engine's machine. Never fails.
[[nodiscard]] std::vector<std::string> build_redaction_set(const state::LauncherState& state);

struct JobTextAndLines {
    std::string stage;
    std::vector<std::string> lines;
};
// The job's step text and log lines as they are now; empty when its record
// was left broken.
[[nodiscard]] JobTextAndLines clone_job_text_and_lines(const jobs::SharedJob& job);

}  // namespace kelvoranth::actions
