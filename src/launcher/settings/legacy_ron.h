#pragma once
// launcher/settings/legacy_ron.h: the readers of the records held in the older
// settings file, each reading its RON form straight into the record type that
// settings.json keeps. Start-up only; pure, no locks.
//
// Readers named ron_next_* and visit_project_ron are entry readers: called
// right after a key, they perform the colon step, read the value under the
// nesting rule and perform the comma step (whose outcome goes into `comma`).
// from_ron<T> reads one record where it stands: the optional struct name,
// "(", its keys in any order, ")". Every failure is the RON reader's error,
// passed up unchanged; nothing of a failed read is kept.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "launcher/play_stats/play_stats_store.h"
#include "launcher/settings/saved.h"
#include "records/launch_choices.h"
#include "records/play_stats_record.h"
#include "records/project.h"
#include "records/project_launch.h"
#include "records/runner_choice.h"
#include "records/session.h"
#include "ron/ron.h"

namespace kelvoranth::settings {

// The entries of a `Saved` record, from just after its "(" up to the ")"
// that closes it (left for the caller). A key not given takes the value of
// Saved{}; an unknown key has its value skipped; a key given twice fails.
[[nodiscard]] ron::Result<Saved> visit_saved_ron(ron::Reader& reader);

// One record of the named type. The struct names are the type names
// (`Record` for play_stats::Record); required keys as the JSON forms have them.
template <class T>
[[nodiscard]] ron::Result<T> from_ron(ron::Reader& reader);

template <>
ron::Result<records::Options> from_ron(ron::Reader& reader);
template <>
ron::Result<records::GraphicsSettings> from_ron(ron::Reader& reader);
template <>
ron::Result<records::LaunchPreset> from_ron(ron::Reader& reader);
template <>
ron::Result<records::Choice> from_ron(ron::Reader& reader);
template <>
ron::Result<records::ProjectLaunch> from_ron(ron::Reader& reader);
template <>
ron::Result<records::Applied> from_ron(ron::Reader& reader);
template <>
ron::Result<records::Listing> from_ron(ron::Reader& reader);
template <>
ron::Result<records::Project> from_ron(ron::Reader& reader);
template <>
ron::Result<records::FpsAverage> from_ron(ron::Reader& reader);
template <>
ron::Result<records::FpsStats> from_ron(ron::Reader& reader);
template <>
ron::Result<records::Telemetry> from_ron(ron::Reader& reader);
template <>
ron::Result<records::Diag> from_ron(ron::Reader& reader);
template <>
ron::Result<records::LaunchCfg> from_ron(ron::Reader& reader);
template <>
ron::Result<records::MemPeak> from_ron(ron::Reader& reader);

// One play-statistics record (`visit_play_record_ron`), and the body of one
// session record, from just after its "(" up to its ")" (not consumed).
[[nodiscard]] ron::Result<play_stats::Record> visit_play_record_ron(ron::Reader& reader);
[[nodiscard]] ron::Result<records::SessionRecord> visit_session_record_ron(ron::Reader& reader);

// Entry readers of nested values.
[[nodiscard]] ron::Result<std::optional<records::Options>> ron_next_opt_options(ron::Reader& reader, bool& comma);
[[nodiscard]] ron::Result<std::vector<records::Project>> visit_project_ron(ron::Reader& reader, bool& comma);
[[nodiscard]] ron::Result<std::vector<records::LaunchPreset>> ron_next_launch_presets(ron::Reader& reader, bool& comma);
[[nodiscard]] ron::Result<records::Choice> ron_next_choice(ron::Reader& reader, bool& comma);

using ProjectLaunchMap = std::map<std::string, records::ProjectLaunch, std::less<>>;
using KeyBindings = std::map<std::string, std::uint16_t, std::less<>>;

// "{" project key ":" ProjectLaunch ... "}"; a later record under the same
// key replaces the earlier one. Keys stay as written.
[[nodiscard]] ron::Result<ProjectLaunchMap> ron_project_launch_map(ron::Reader& reader);
[[nodiscard]] ron::Result<ProjectLaunchMap> ron_next_project_launch(ron::Reader& reader, bool& comma);
// "{" project key ":" Record ... "}" into a new store held by nobody else yet.
[[nodiscard]] ron::Result<play_stats::PlayStatsStore> visit_play_stats_ron(ron::Reader& reader, bool& comma);
// "{" control name ":" key code up to 65535 ... "}"; a later code replaces an earlier one.
[[nodiscard]] ron::Result<KeyBindings> ron_next_key_bindings(ron::Reader& reader, bool& comma);

}  // namespace kelvoranth::settings
