#pragma once
// play/launch_env.h: the working folder and environment of a build's
// program started through its run command (the game, the shader
// translation, the pipeline warm-up). The runtime's switches come from a
// fixed series of sources, each later one replacing an earlier value of a
// name: the program folder's play-*.cmd, then its one .bat file, then the
// clone's scripts/play.ps1, then the picture choice, then the launcher's own
// folders, and last the project's switch lines.
//
// The launch files are only read as text: literal values are taken, nothing
// is run or expanded. Runs on the preparing job's thread; reads the disk,
// touches nothing shared but the workspace's saves-folder choice.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "launcher/jobs/job.h"
#include "launcher/presets/output_size.h"
#include "platform/command.h"
#include "records/project.h"

namespace kelvoranth::workspace {
class Workspace;
}

namespace kelvoranth::play {

// A program-folder launch file larger than this is not read.
inline constexpr std::uintmax_t launch_file_limit = 131072;

// The plan's mark that the project keeps its own switches and script
// options: the launch files and the play script are then left alone.
[[nodiscard]] inline bool saved_switches(const jobs::JobSettings& plan) noexcept { return plan.switches_and_options; }

// Sets the command's working folder (the program's folder) and its
// environment. Never fails: a file that cannot be listed, read or decoded is
// passed over, and a data folder that cannot be created is ignored.
void build_launch_env(platform::Command& command, const records::Project& project, const jobs::JobSettings& plan,
                      const workspace::Workspace& workspace,
                      const presets::ScreenQuery& screen = presets::real_screen());

// One name and its literal value.
using SwitchPair = std::pair<std::string, std::string>;

// The (name, value) of one trimmed line of a play-*.cmd file:
// if not defined NAME set "NAME=VALUE", with an empty value allowed.
[[nodiscard]] std::optional<SwitchPair> cmd_default_line(std::string_view line);
// The (name, value) of one line of a .bat file: set "NAME=VALUE" from the
// first character on, the value not empty.
[[nodiscard]] std::optional<SwitchPair> bat_default_line(std::string_view line);

// The pairs a play script assigns, names unique: a later assignment of a
// name moves it to the end with its new value.
using ScriptPairs = std::vector<SwitchPair>;

// One open brace of a play script. `chain`: 0 an if-chain whose branches so
// far were all false, 1 one in which a branch was taken (or an else), 2 no
// if-chain.
struct ScriptBlock {
    bool active = false;
    std::uint8_t chain = 2;
    friend bool operator==(const ScriptBlock&, const ScriptBlock&) = default;
};
using BlockStack = std::vector<ScriptBlock>;

// Adds the pairs that one piece of script text assigns (`$set.NAME = '1'`,
// or a hashtable line `NAME = "1"`), provided every block on the stack is
// active. The four folder names the launcher sets itself are never taken.
void merge_script_env(std::string_view text, const BlockStack& blocks, ScriptPairs& pairs);

// The pairs of a whole scripts/play.ps1 text: its blocks walked line by
// line, its if-conditions judged by the switch parameters that default to on.
[[nodiscard]] ScriptPairs read_play_script_pairs(std::string_view text);

}  // namespace kelvoranth::play
