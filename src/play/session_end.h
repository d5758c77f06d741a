#pragma once
// play/session_end.h: the end of a play session. Once a play job has ended,
// its play session and run telemetry become one `SessionRecord` in the
// project's kept sessions, and one "Build telemetry" line goes to the job's
// log. Job runner's thread. The job's lock and the play-statistics store's
// lock are never held together here.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "launcher/jobs/job.h"
#include "records/launch_choices.h"
#include "records/pc_profile.h"
#include "records/session.h"

namespace kelvoranth::play {

namespace fs = std::filesystem;

using SwitchPairs = std::vector<std::pair<std::string, std::string>>;

// What the session's end needs beside the job: how the play was asked for.
struct SessionEndRequest {
    std::string project_key;
    fs::path build_folder;  // the project's build folder: what the build was made from
    // The game ran through a Mac runner (its upscaler is MetalFX); never on
    // this system.
    bool mac_runner = false;
    records::MemorySaver memory_mode = records::MemorySaver::Normal;
    std::optional<records::PcProfile> pc;
    std::optional<std::string> preset;
};

// Takes the play session (and its run telemetry) out of the job and stores
// the session's record in the project's statistics entry (20 kept, oldest
// dropped). Does nothing when the job holds no play session.
void finish_play_session(const jobs::SharedJob& job, const SessionEndRequest& request);

// One (name, value) pair per line holding "=" (split at the first one, both
// trimmed of white space); lines split at line feeds, a carriage return
// before one dropped.
[[nodiscard]] SwitchPairs parse_switch_lines(std::string_view text);

// "dlaa", "dlss-q", "dlss-b", "dlss-p", "dlss-up" by the mode (ASCII letter
// case ignored), else "dlss".
[[nodiscard]] std::string dlss_mode_label(const std::optional<std::string>& mode);

// Its decimal text, or "-".
[[nodiscard]] std::string optional_number_or_dash(std::optional<std::uint32_t> value);

// The launch settings a session ran with: from the runtime command form when
// there is a menu text or the first argument is "play", else from the
// environment. `menu_text` is the job's menu text; `mac_runner` whether a
// runner with MetalFX is in use.
[[nodiscard]] records::LaunchCfg launch_config(
    const SwitchPairs& env, const std::vector<std::string>& args, const std::optional<std::string>& menu_text,
    bool mac_runner, records::MemorySaver memory_mode, const std::optional<std::string>& preset);

// The problem ids a session keeps: distinct, in byte order, those longer
// than 64 characters left out, at most the first 15.
[[nodiscard]] std::vector<std::string> known_problem_list(std::vector<std::string> ids);

// The "Build telemetry (parser 1): …" line of a record holding both
// telemetry and diagnosis marks.
[[nodiscard]] std::string build_telemetry_line(const records::Telemetry& tel, const records::Diag& diag);

}  // namespace kelvoranth::play
