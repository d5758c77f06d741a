#pragma once
// install/repo_switch.h: the fix that sets the switches a project's own notes
// recommend for a problem, checks they stayed, and asks for them to be saved
// for the next Play. Job thread; takes only the job record's lock, briefly.

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "base/guarded.h"
#include "launcher/jobs/job.h"

namespace kelvoranth::install {

// `switch_line`: NAME=value lines from the notes. They are set into
// `env_text` (the switches of the run after the fix), read back from it, and
// merged into the job's `switches_result` for `repo`. Fails, changing
// nothing, when the line holds no pair; fails with `env_text` already
// changed when a pair did not survive the edit (a NAME that begins with
// white space).
[[nodiscard]] std::expected<std::string, std::string> apply_repo_switch_line(
    Guarded<jobs::Job>& job, std::string_view repo, std::string& env_text, const std::optional<std::string>& switch_line);

}  // namespace kelvoranth::install
