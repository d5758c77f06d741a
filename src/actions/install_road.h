#pragma once
// actions/install_road.h: the road every install and update of a
// listed project takes, from the page, the bulk queue and the command line:
// the refusals no acknowledgement can lift, whether the request waits in the
// bulk queue, and the start itself; and the main job's stop. Caller holds the
// state lock; job records are locked one at a time, the main job first.

#include <chrono>
#include <expected>
#include <map>
#include <string>
#include <string_view>

#include "launcher/state/launcher_state.h"
#include "records/project.h"
#include "records/project_launch.h"

namespace kelvoranth::actions {

inline constexpr std::string_view taken_down_sentence =
    "This project was taken down, so it cannot be installed or updated. An installed copy can still be played.";

// A taken-down listing, else add-ons turned on for the project ("Turn off
// a, b before updating this project: ..." with the ids in key order).
[[nodiscard]] std::expected<void, std::string> check_install_allowed(
    const std::map<std::string, records::ProjectLaunch, std::less<>>& project_launch, const records::Project& project);

// Whether the request joins the bulk queue instead of starting or being
// refused: a build from source (or anything while the main job runs) waits
// behind a busy bulk run or another running build from source.
[[nodiscard]] bool install_must_wait(const state::LauncherState& state, const records::Project& project);

// The repository text a clone's git is pointed at, admitted as a pasted
// link is (`links::admit_clone_link`; file:// only under the test hook), so
// a row of the settings file or the list cannot hand git an option or a
// local path. A download or an imported archive never reaches git.
[[nodiscard]] std::expected<void, std::string> admit_install_source(
    const state::LauncherState& state, const records::Project& project, bool allow_file_links);

// The admission and the refusals, the busy checks of the main job and the
// project's own build, then the install or update job.
[[nodiscard]] std::expected<void, std::string> start_install_job(state::LauncherState& state,
                                                                 const records::Project& project, bool allow_file_links);

// Marks the main job as asked to stop and, when it runs programs (its game,
// a build or a tool it waits on), ends each one's process group on a thread
// of its own: TERM, then KILL after `grace`. Never waits. Fails only when the
// main job's record was left broken.
[[nodiscard]] std::expected<void, std::string> request_stop(state::LauncherState& state, std::chrono::nanoseconds grace);

}  // namespace kelvoranth::actions
