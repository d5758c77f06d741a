// cli/views.h: how the command line looks at the launcher. It never reads the
// launcher's records in their own types, only generic JSON values: the whole
// snapshot, the settings file as it is on disk, the project rows of a
// snapshot with their per-row checks and summaries, and the one printer that
// every command's result goes through, with the scrubbing of personal values.
//
// `cli_snapshot` takes the project-list lock briefly and then builds a view;
// everything else works on values the caller owns and takes no lock. The
// printer writes from the calling thread only.
#pragma once

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command.h"
#include "json/value.h"
#include "launcher/jobs/json_scrub.h"
#include "launcher/state/launcher_state.h"
#include "view/view.h"

namespace kelvoranth::cli {

// The pretty form every printed value takes: two spaces per level, a space
// after each colon, empty containers inline, text other than ASCII as it is,
// and a line break after the last bracket.
[[nodiscard]] std::string pretty_json_line(const json::Value& value);

// With `json`: the value, scrubbed, as `pretty_json_line`; the lines are not
// printed. Without: each line scrubbed and followed by a line break; the value
// is not printed. `out` is standard output unless a test gives another stream.
void print_output(bool json, const json::Value& value, std::span<const std::string> lines,
                  std::span<const std::string> personal_values, std::FILE* out = stdout);

// The job engine's scrubbing of every string of a value.
using jobs::scrub_json_value;

// settings.json of the settings folder as a generic value, read and never
// written; null when it cannot be read or is not valid JSON. A file that only
// the settings reader's forgiving read takes (a number beyond any range) gives
// its on/off switches as that read has them.
[[nodiscard]] json::Value read_settings_value();
// The same for the settings file of a given folder.
[[nodiscard]] json::Value read_settings_value_in(const std::filesystem::path& folder);

// Waits up to `limit` for the launcher's state to change, and answers how
// long it waited: `limit` when nothing changed.
using ChangePause = std::function<std::chrono::nanoseconds(std::chrono::milliseconds limit)>;

// The view snapshot as a value, rebuilt while the project list is still
// loading and, with `wait_for_system`, until the system probe has answered:
// after each change `pause` sees, for at most 79 pauses of 250 ms in all
// (the probe for at most 76 of them). An empty `pause` sleeps the whole
// 250 ms. Never fails: when the time is up the last value is returned,
// whatever it holds. The caller holds whatever lock guards `state` (the
// command line owns its state alone).
[[nodiscard]] json::Value cli_snapshot(state::LauncherState& state, view::ViewMemory& memory, bool wait_for_system,
                                       const view::ViewHooks& hooks = {}, const ChangePause& pause = {});

using RowRef = std::reference_wrapper<const json::Value>;

// The elements of `list.items`, then those of `custom`; what is missing or of
// another type contributes nothing.
[[nodiscard]] std::vector<RowRef> project_rows(const json::Value& snapshot);

// The first row whose `repo` equals `repo` byte for byte, else the first equal
// to it without regard to ASCII letter case, else none.
[[nodiscard]] const json::Value* find_project_row(const json::Value& snapshot, std::string_view repo);

// Why `kind` cannot run on this row (the refusal sentence, named with the
// row's own `repo`), or none when it can.
[[nodiscard]] std::optional<std::string> check_job_row(JobKind kind, const json::Value& row,
                                                       std::span<const std::string> trusted);

// One {installed, kind, name, repo, version} object per row, in row order;
// with `installed_only` only rows whose `installed` is true.
[[nodiscard]] std::vector<json::Value> project_summary(std::span<const RowRef> rows, bool installed_only);

// One line per member except `ok`, in key order: the key padded to 20
// characters, a space, the value as compact JSON. Nothing for a non-object.
[[nodiscard]] std::vector<std::string> settings_lines(const json::Value& object);

}  // namespace kelvoranth::cli
