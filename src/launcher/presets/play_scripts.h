#pragma once
// launcher/presets/play_scripts.h: the play scripts a project keeps in its
// scripts folder, offered as launch presets in the order the player is most
// likely to want: the one its README names, those named after the project,
// the other play scripts, the plain "play" script last. Reads the folder and
// the files; any thread, no lock.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/workspace/workspace.h"
#include "records/launch_choices.h"

namespace kelvoranth::presets {

// "<manifest folder>/scripts" when the clone's Cargo project folder has one,
// else "<clone>/scripts" (existing or not).
[[nodiscard]] std::filesystem::path project_scripts_dir(const workspace::Workspace& workspace, std::string_view repo);

// Where a play script sorts: rank 0 the README's script, 1 a name made from
// the project's name, 2 another play-script name, 3 the plain "play" script;
// ties by the key (the lower-cased file stem) bytewise.
struct PlayScriptRank {
    int rank = 3;
    std::string key;
    friend auto operator<=>(const PlayScriptRank&, const PlayScriptRank&) = default;
};

// `wanted` are "play-<name>" and "play-<name without a leading quastel->", lower case.
[[nodiscard]] PlayScriptRank play_script_rank(const std::filesystem::path& file,
                                              const std::optional<std::string>& readme_script,
                                              std::string_view first_wanted, std::string_view second_wanted);

// The folder's play scripts read as presets (each named after its file stem,
// `repo_script` the same), best first. Missing folder, unreadable entries and
// scripts that cannot be read are left out silently.
[[nodiscard]] std::vector<records::LaunchPreset> list_play_scripts(const std::filesystem::path& scripts_dir,
                                                                   std::string_view project_name);

}  // namespace kelvoranth::presets
