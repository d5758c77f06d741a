#pragma once
// actions/bulk/bulk_queue.h: opening, extending and stopping a bulk run, and
// the questions the page's queue actions ask. Caller holds the state lock.
// Repositories are the same when their `repo_key`s are.

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "actions/bulk/bulk_pump.h"

namespace kelvoranth::bulk {

inline constexpr std::string_view nothing_chosen_sentence = "No project was chosen.";
inline constexpr std::string_view busy_sentence = "Wait for the current job to finish.";

// Opens a run (replacing a finished one) or, for install and update, adds the
// projects that are not already current or waiting to the active run. Every
// repository must be in the project list; nothing changes on a refusal.
[[nodiscard]] std::expected<void, std::string> start_bulk(state::LauncherState& state, const BulkStarters& starters,
                                                          actions::BulkKind kind, const std::vector<std::string>& repos);

// A single Install press while other work runs: a direct entry, added once.
void queue_bulk_project(state::LauncherState& state, const BulkStarters& starters, std::string_view repo,
                        actions::BulkKind kind);

// Active run: the waiting projects are dropped, a running job goes on.
// Finished run: removed.
void stop_bulk(state::LauncherState& state);

[[nodiscard]] bool queue_contains(const state::BulkRun& run, std::string_view repo);
[[nodiscard]] std::optional<std::size_t> queue_position(const state::BulkRun& run, std::string_view repo);

}  // namespace kelvoranth::bulk
