#pragma once
// install/update_check.h: what a project has installed and what its source
// offers now, as the record the view reads (`jobs::UpdateCheck`). Blocks on
// git and the code host, so it runs on a thread of its own (the update-check thread or a job's
// thread); takes no lock, writes nothing, logs nothing. Every failure leaves
// its field empty.

#include "install/git_quiet.h"
#include "launcher/jobs/job.h"
#include "records/found_tools.h"
#include "records/project.h"

namespace kelvoranth::workspace {
class Workspace;
}
namespace kelvoranth::net {
struct NetServices;
}

namespace kelvoranth::install {

struct UpdateCheckTools {
    const workspace::Workspace& workspace;
    const records::ToolState& tools;
    // Test hook only: git may ask file:// remotes.
    bool allow_file_remotes = false;
    // The longest the remote-head question may take.
    QuietLimit git_time_limit;
    // The code host's services, for a build installed from its releases;
    // none: such a build's newest release is not looked for.
    net::NetServices* net = nullptr;
};

// The check for one project (its own copy of the record); `checking` is
// always false in the answer.
[[nodiscard]] jobs::UpdateCheck check_project_update(const records::Project& project, const UpdateCheckTools& with);

}  // namespace kelvoranth::install
