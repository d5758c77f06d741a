#pragma once
// records/known_problem_matching.h: which entries of a loaded known-problems
// manifest concern one project: the advice entries whose hardware conditions
// hold on this PC, and the symptom entries whose symptom shows in given
// texts. Both leave out retired entries and switches the project's launch
// environment already sets. Pure; any thread. Results refer into the given
// entries, in their order.

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "records/known_problems.h"
#include "records/pc_summary.h"

namespace kelvoranth::known_problems {

using EntryRefs = std::vector<std::reference_wrapper<const Entry>>;

// `given` is a repository (owner/name), a slug (owner_name) or a bare name:
// equal to `entry_project`, or ending in "_" or "/" and it, after full
// Unicode lower-casing of both.
[[nodiscard]] bool project_matches(std::string_view entry_project, std::string_view given);

// Some line of `launch_env`, its leading white space skipped, begins with
// the name and "=" (byte for byte; any value, even an empty one).
[[nodiscard]] bool env_sets_name(std::string_view launch_env, std::string_view switch_name);

// The text before a switch's first "=", or the whole switch without one.
[[nodiscard]] std::string_view switch_name_of(std::string_view switch_text);

[[nodiscard]] EntryRefs matching_known_problems(const std::vector<Entry>& entries, std::string_view project,
                                                const records::PcSummary& pc, std::string_view launch_env);

// A cheap look before `match_known_problem_symptoms` over one text: false
// only when no entry's symptom can show in it. Exact for ASCII texts and
// symptoms (compared with ASCII case folded); any other says maybe.
[[nodiscard]] bool symptom_may_show(const std::vector<Entry>& entries, std::string_view text);

[[nodiscard]] EntryRefs match_known_problem_symptoms(const std::vector<Entry>& entries, std::string_view project,
                                                     const std::optional<std::string>& gpu_vendor,
                                                     const std::vector<std::string>& texts, std::string_view launch_env);

}  // namespace kelvoranth::known_problems
