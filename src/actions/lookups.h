#pragma once
// actions/lookups.h: the lookups and guards the handlers share. The
// caller holds the state lock; each takes one inner lock at a time.

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/state/launcher_state.h"
#include "net/hosts/service_hosts.h"
#include "records/project.h"
#include "view/status/project_queries.h"

namespace kelvoranth::actions {

inline constexpr std::string_view busy_sentence = "Wait for the current job to finish.";
inline constexpr std::string_view not_listed_sentence = "That project is no longer in the list.";

// The custom projects, the fetched list, then the kept ones it lacks.
using status::all_projects;

// The first project whose repo equals `repo` byte for byte.
[[nodiscard]] std::expected<records::Project, std::string> find_project(const state::LauncherState& state,
                                                                        std::string_view repo);

// The hosts of the state's network services, else the public ones.
[[nodiscard]] const net::ServiceHosts& service_hosts(const state::LauncherState& state);

// "Wait for the current job to finish." while the main job or a build runs;
// an internal error's words when a job record was left broken.
[[nodiscard]] std::expected<void, std::string> refuse_while_busy(const state::LauncherState& state,
                                                                 std::string_view sentence = busy_sentence);

}  // namespace kelvoranth::actions
