#pragma once
// saves/save_protection.h: the verified checkpoint of a project's active save
// that a build change (update or rollback) takes first while save protection
// is on. Job thread: it reports through the job's log and raises the change
// signal; it takes no lock but the job's, and only to append a line.

#include <expected>
#include <string>
#include <string_view>

#include "base/guarded.h"
#include "launcher/jobs/change_signal.h"
#include "launcher/jobs/job.h"
#include "records/project.h"

namespace kelvoranth::workspace {
class Workspace;
}

namespace kelvoranth::saves {

// `label` is "update" or "rollback"; it names the checkpoint "Checkpoint -
// Before <label> <pid>-<ns>" in the data folder's "checkpoints". On failure
// the caller leaves the build as it is and ends its job with the sentence.
// Standalone projects and saves without files succeed without a checkpoint.
[[nodiscard]] std::expected<void, std::string> backup_saves_before_change(
    Guarded<jobs::Job>& job, const jobs::ChangeSignal& changed, const records::Project& project, std::string_view label,
    const workspace::Workspace& workspace);

// Whether the runtime keeps the project's saves in its save workspace: not
// when its chosen program is not the runtime's, or its build record says so.
[[nodiscard]] bool is_standalone_project(const records::Project& project, const workspace::Workspace& workspace);

}  // namespace kelvoranth::saves
