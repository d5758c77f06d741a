/*
 * Builds the command of a direct start by layering switches from several sources in one map.
 * direct_start_command sets the fullscreen switch, lays the plan's lines over it, adds pipeline
 * defaults and the native size for names that the plan left alone, and then removes what the
 * runtime settings file sets. The order of these steps is the precedence, so moving one changes
 * which source wins. The helpers that read files answer with nothing when a file is missing, which
 * simply leaves that layer out.
 */
#include "play/direct_start.h"

#include <algorithm>
#include <map>
#include <set>
#include <system_error>

#include "launcher/presets/launch_script.h"
#include "launcher/presets/switch_lines.h"
#include "launcher/state/launch_texts.h"
#include "launcher/workspace/text.h"
#include "launcher/workspace/workspace.h"
#include "platform/env.h"
#include "play/play_records.h"
#include "play/streamline/streamline_files.h"

namespace kelvoranth::play {
namespace {

namespace fs = std::filesystem;

using SwitchMap = std::map<std::string, std::string, std::less<>>;
using NameSet = std::set<std::string, std::less<>>;

bool is_settings_name(std::string_view name) {
    return name.size() >= 8 && name.starts_with("QUASTEL_") && std::ranges::all_of(name, [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
           });
}

// The brackwing script's own defaults: a switch line that only repeats one
// of them is left to the script's build.
SwitchMap script_defaults(const fs::path& project_folder, const jobs::JobSettings& plan) {
    SwitchMap defaults;
    // An empty map means that no plan line is dropped as a repeat of a script default.
    if (!plan.brackwing_script) return defaults;
    const std::optional<std::string> text = presets::read_utf8_file(project_folder / "scripts" / "play-brackwing.ps1");
    if (!text) return defaults;
    const auto read = presets::read_script_defaults(*text);
    if (!read) return defaults;
    for (const std::string_view line : presets::text_lines(read->switches)) {
        // Split at the first equals sign, so a value may hold more of them: "A=b=c" gives "A" and
        // "b=c". When a name comes twice the later line wins.
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        defaults.insert_or_assign(std::string(line.substr(0, equals)), std::string(line.substr(equals + 1)));
    }
    return defaults;
}

// The three folder names are kept out because direct_start_command hands those folders over in the
// environment, from its own sources; a plan line must not compete with them.
bool is_direct_switch_name(std::string_view name) {
    return name.size() >= 8 && name.starts_with("QUASTEL_") && name != "QUASTEL_GAME_DIR" &&
           name != "QUASTEL_DATA_DIR" && name != "QUASTEL_CACHE_DIR" && !name.starts_with("QUASTEL_MENU_");
}

// The memory mode's pipeline switches, without the plan's own lines.
std::vector<presets::SwitchLine> pipeline_defaults(const jobs::JobSettings& plan, std::string& storage) {
    // Works on a copy, so clearing the text leaves the caller's plan as it was.
    jobs::JobSettings defaults_only = plan;
    defaults_only.env_text.clear();
    // Written to the caller's string so that the text outlives this call; keep it until the
    // returned lines have been read.
    storage = state::pipeline_env_defaults(defaults_only, true);
    return presets::switch_lines(storage);
}

std::string runtime_settings_text() {
    const std::optional<fs::path> path = runtime_settings_path();
    if (!path) return {};
    // No path, no file and an unreadable file all end as empty text, that is, as no settings.
    return presets::read_utf8_file(*path).value_or(std::string{});
}

// The project's own Streamline files, else the launcher's copy when its two
// core files are the ones checked as NVIDIA's.
std::optional<fs::path> chosen_streamline_dir(const fs::path& project_folder) {
    const fs::path folder = project_folder / "nvidia-sdk" / "Streamline" / "bin" / "x64";
    std::error_code error;
    // The link itself is examined, not its target, so a symbolic link in the project does not
    // count and the launcher's copy is tried instead.
    const fs::file_status status = fs::symlink_status(folder / "sl.interposer.dll", error);
    if (!error && fs::exists(status) && !fs::is_directory(status) && !fs::is_symlink(status)) return folder;
    const fs::path launchers = streamline_dir();
    if (verify_streamline_files(launchers, required_streamline_files(false, false))) return launchers;
    return std::nullopt;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> runtime_settings_pairs(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const std::string_view raw : presets::text_lines(text)) {
        const std::string_view line = workspace::trim_unicode(raw);
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view name = line.substr(0, equals);
        // The whole line is trimmed, but not the name by itself: " QUASTEL_X= 1 " gives QUASTEL_X
        // and "1", while "QUASTEL_X = 1" is skipped for the space in its name.
        if (!is_settings_name(name)) continue;
        pairs.emplace_back(std::string(name), std::string(workspace::trim_unicode(line.substr(equals + 1))));
    }
    return pairs;
}

platform::Command direct_start_command(const fs::path& program, const fs::path& project_folder, std::string_view repo,
                                       const jobs::JobSettings& plan, const std::vector<std::string>& extra_args,
                                       const workspace::Workspace& workspace, const presets::ScreenQuery& screen) {
    const SwitchMap script = script_defaults(project_folder, plan);

    platform::Command command;
    command.program = program;
    command.working_dir = project_folder;
    command.args = {"play", (fs::path(plan.game_dir) / "game_zoridivt_master.exe").string()};

    SwitchMap switches;
    NameSet named;
    // Set first, so that a plan line of the same name can replace it.
    switches["QUASTEL_FULLSCREEN"] = plan.graphics.fullscreen ? "1" : "0";
    for (const presets::SwitchLine& line : presets::switch_lines(plan.env_text)) {
        if (!is_direct_switch_name(line.name)) continue;
        std::string name(line.name);
        // Noted even when the line is dropped below; otherwise the pipeline defaults would bring
        // back a switch that the plan had settled.
        named.insert(name);
        // Done before the comparison, so an automatic preset counts as a repeat when the script's
        // own value is "default".
        const std::string value = name == presets::dlss_preset_name && presets::is_auto_preset(line.value)
                                      ? std::string("default")
                                      : std::string(line.value);
        if (const auto found = script.find(name); found != script.end() && found->second == value) {
            // Erasing also takes back an earlier value. If the script's default is X=1 and the
            // plan has X=2 and then X=1, the first line enters X and the second removes it, so no
            // X is passed.
            switches.erase(name);
        } else {
            switches.insert_or_assign(std::move(name), value);
        }
    }
    std::string defaults_text;
    for (const presets::SwitchLine& line : pipeline_defaults(plan, defaults_text))
        if (!named.contains(line.name)) switches.insert_or_assign(std::string(line.name), std::string(line.value));
    // Comes after the pipeline defaults and so replaces a size they may have given, but not one
    // from the plan.
    if (!named.contains("QUASTEL_NATIVE_SIZE") && presets::screen_is_off_16_9(screen))
        switches["QUASTEL_NATIVE_SIZE"] = std::string(presets::native_size_fallback);

    // What the runtime settings file sets is the player's choice in the game:
    // it wins over the launcher's switches.
    const auto settings = runtime_settings_pairs(runtime_settings_text());
    for (const auto& pair : settings) switches.erase(pair.first);
    // Searched from the end, because the pairs keep duplicates and the last line is the one that
    // counts here.
    const auto last_preset = std::ranges::find_if(
        settings.rbegin(), settings.rend(), [](const auto& pair) { return pair.first == presets::dlss_preset_name; });
    // The one case where a switch is passed although the file sets it: the file's last preset is
    // automatic and the plan names none, so "default" is put back after the erase above.
    if (last_preset != settings.rend() && presets::is_auto_preset(last_preset->second) &&
        !named.contains(presets::dlss_preset_name))
        switches[std::string(presets::dlss_preset_name)] = "default";

    command.set_env("QUASTEL_GAME_DIR", plan.game_dir);
    // An override of the saves folder wins over the project's data folder.
    command.set_env("QUASTEL_DATA_DIR",
                    workspace.saves_dir_override().value_or(workspace.project_data_dir(repo)).string());
    command.set_env("QUASTEL_CACHE_DIR", workspace.choose_shader_cache_dir(repo, plan.game_dir).string());
    // A folder already set in the launcher's own environment is left to stand, and no search is
    // made.
    if (!platform::env_var("QUASTEL_STREAMLINE_DIR")) {
        if (const std::optional<fs::path> streamline = chosen_streamline_dir(project_folder))
            command.set_env("QUASTEL_STREAMLINE_DIR", streamline->string());
    }

    // The map is sorted by name, so the same switches give the same arguments in the same order.
    for (const auto& [name, value] : switches) {
        command.args.emplace_back("--set");
        command.args.push_back(name + "=" + value);
    }
    command.args.insert(command.args.end(), extra_args.begin(), extra_args.end());
    return command;
}

}  // namespace kelvoranth::play
