#pragma once
// launcher/state/job_slots.h: the questions over the state's job slots and
// the main job's claim. Every call takes the state from a caller that holds the state
// lock; inside, job records are locked one at a time (the main job before an
// active build, never the other way).

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "launcher/jobs/job.h"
#include "launcher/state/launcher_state.h"

namespace kelvoranth::state {

struct JobStatus {
    bool busy = false;
    std::string stage;
};
// Busy when the main job or, checked while its lock is held, any build runs.
// Claims the main job for a task of its own (a move, an import, the tools
// install): a fresh record with `stage`, running. False when a build or a
// job runs; the record's internal error when it was left broken.
[[nodiscard]] std::expected<bool, std::string> claim_main_job(LauncherState& state, std::string_view stage);

[[nodiscard]] std::expected<JobStatus, InternalError> job_status(const LauncherState& state);

// The project's build record, else the main job when it works on exactly
// this repository, else none.
[[nodiscard]] jobs::SharedJob project_job(const LauncherState& state, std::string_view repo);

struct ProjectJobStatus {
    std::string stage;
    bool running = false;
    bool failed = false;
};
[[nodiscard]] std::optional<ProjectJobStatus> project_job_status(const LauncherState& state, std::string_view repo);

// The project's own graphics choices, else the global ones.
[[nodiscard]] records::GraphicsSettings project_launch_for(const settings::Saved& settings, std::string_view repo);

// The settings copy a job of this project starts with (`pc` read under its lock).
[[nodiscard]] jobs::JobSettings job_settings_for(const LauncherState& state, const records::Project& project);
[[nodiscard]] bool preset_in_effect(const settings::Saved& settings, std::string_view repo);
[[nodiscard]] std::optional<std::string> preset_label(const settings::Saved& settings, std::string_view repo);

}  // namespace kelvoranth::state
