#pragma once
// actions/bench_lookups.h: what the benchmark arms look up about a
// project before they share a session or compare it with the community: its
// kept sessions, its build label, the main GPU and its benchmark reference.
// The caller holds the state lock; the play-statistics store and the PC
// slot are each locked once, briefly.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/state/launcher_state.h"
#include "records/project.h"
#include "records/session.h"

namespace kelvoranth::actions {

// The installed build's label, else the latest kept session's build, else none.
[[nodiscard]] std::optional<std::string> build_label_or_last_session(std::optional<std::string> label,
                                                                     const records::SessionRecord* latest);

// The project's kept sessions, oldest first (the last one is the latest).
[[nodiscard]] std::vector<records::SessionRecord> kept_sessions(const state::LauncherState& state,
                                                                const records::Project& project);

// A project's benchmark reference: the plain "owner/name" form only for a
// project of the built-in list.
[[nodiscard]] std::string bench_project_ref(const records::Project& project);

// What the community comparison of one project is made from.
struct CommunityInputs {
    std::string project_ref;
    std::optional<std::string> build_label;
    std::optional<std::string> gpu_name;  // none before the PC probe has finished
    // The latest kept session's launch settings; all absent without one.
    std::optional<std::string> up;
    std::optional<std::string> run;
    std::optional<bool> rt;
    std::optional<bool> fg;
};
[[nodiscard]] CommunityInputs community_inputs(const state::LauncherState& state, const records::Project& project);

}  // namespace kelvoranth::actions
