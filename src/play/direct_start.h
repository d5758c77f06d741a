#pragma once
// play/direct_start.h: the command of the direct start through the build's
// own `play` subcommand. Unlike the run command it hands the runtime's
// switches over as "--set" NAME=VALUE arguments in name order, keeps only the
// folders in the environment, and leaves every switch that the runtime
// settings file sets to that file. Runs on the play job's thread; reads the
// disk and the screen; never fails.

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "launcher/jobs/job.h"
#include "launcher/presets/output_size.h"
#include "platform/command.h"

namespace kelvoranth::workspace {
class Workspace;
}

namespace kelvoranth::play {

// The command: `program` "play" <game_dir>/game_zoridivt_master.exe, the
// "--set" pairs, then `extra_args` (what `translate_play_args` gave), working
// in `project_folder` (which holds the project's scripts and nvidia-sdk
// folders). Missing or unreadable files only leave out what they would give.
[[nodiscard]] platform::Command direct_start_command(
    const std::filesystem::path& program, const std::filesystem::path& project_folder, std::string_view repo,
    const jobs::JobSettings& plan, const std::vector<std::string>& extra_args, const workspace::Workspace& workspace,
    const presets::ScreenQuery& screen = presets::real_screen());

// The NAME=value pairs of a runtime settings text, in line order with
// duplicates kept: NAME is QUASTEL_ and A-Z, 0-9, _ only (nothing trimmed
// before the `=`), the value trimmed.
[[nodiscard]] std::vector<std::pair<std::string, std::string>> runtime_settings_pairs(std::string_view text);

}  // namespace kelvoranth::play
