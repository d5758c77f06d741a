/*
 * Fills a command with the working folder and environment variables for a project's program. The
 * program is found first, because its parent folder becomes the working folder and is where launch
 * files are looked for. Each launch file is split into lines, and a strict parser either yields a
 * name with a literal value or refuses the line. The order of the set_env calls in
 * build_launch_env decides which source wins, so moving a block there changes results. The command
 * itself carries the intermediate state, and the last step reads a value back from it.
 */
#include "play/launch_env.h"

#include <fmt/format.h>

#include <algorithm>
#include <system_error>

#include "launcher/links/installed_program.h"
#include "launcher/presets/switch_lines.h"
#include "launcher/workspace/text.h"
#include "launcher/workspace/workspace.h"
#include "records/release.h"
#include "records/rust_install.h"

namespace kelvoranth::play {
namespace {

namespace fs = std::filesystem;

// Fixed ASCII ranges keep the test independent of the locale. Spaces, quotes, "%", "$" and slashes
// are all refused, so "1.50" passes while "%TEMP%", which a shell would expand, does not.
bool is_plain_value_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_';
}
// True for an empty value, so a caller that needs one must test for emptiness itself, as
// bat_default_line does.
bool is_plain_value(std::string_view value) { return std::ranges::all_of(value, is_plain_value_char); }

// The names a program-folder launch file may set: QUASTEL_ and upper-case
// letters, digits and "_".
bool is_launch_file_name(std::string_view name) {
    // The prefix is made of allowed characters too, so the character test can run over the whole
    // name.
    return name.size() >= 8 && name.starts_with("QUASTEL_") && std::ranges::all_of(name, [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
           });
}

// The program the run command starts: the archive program in the clone,
// else the installed program of a build made from the project's files.
std::optional<fs::path> project_program(const records::Project& project, const workspace::Workspace& workspace) {
    if (auto program = links::project_program_path(project, workspace)) return program;
    const fs::path build_folder = workspace.target_dir(project.repo);
    const std::optional<release::Record> record = release::read_record_file(build_folder);
    // No readable record, or one of another kind, gives no program; build_launch_env then leaves
    // the working folder alone and reads no launch files beside it.
    if (record && record->kind == release::InstallKind::repo) return records::installed_program_path(build_folder);
    return std::nullopt;
}

// The folder's entries; an unlistable folder has none.
std::vector<fs::directory_entry> folder_entries(const fs::path& folder) {
    std::vector<fs::directory_entry> entries;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    // The error_code forms keep a failure from throwing. If a step fails midway, the entries
    // gathered so far are still returned.
    for (; !error && it != fs::directory_iterator(); it.increment(error)) entries.push_back(*it);
    return entries;
}

std::string lower_file_name(const fs::directory_entry& entry) {
    return workspace::ascii_lower(entry.path().filename().string());
}

void set_pairs(platform::Command& command, const std::vector<SwitchPair>& pairs) {
    for (const auto& [name, value] : pairs) command.set_env(name, value);
}

// Lines are trimmed first, so an indented line counts. A repeated name stays in the list twice,
// and set_pairs applies the later one last.
std::vector<SwitchPair> cmd_pairs(std::string_view text) {
    std::vector<SwitchPair> pairs;
    for (const std::string_view line : presets::text_lines(text))
        if (auto pair = cmd_default_line(workspace::trim_unicode(line))) pairs.push_back(std::move(*pair));
    return pairs;
}

// Only trailing carriage returns are cut, because bat_default_line needs the closing quote as the
// last character. Leading space stays, so an indented line is refused.
std::vector<SwitchPair> bat_pairs(std::string_view text) {
    std::vector<SwitchPair> pairs;
    for (std::string_view line : presets::text_lines(text)) {
        while (line.ends_with('\r')) line.remove_suffix(1);
        if (auto pair = bat_default_line(line)) pairs.push_back(std::move(*pair));
    }
    return pairs;
}

// The one play-*.cmd beside the program (any letter case); two or more
// leave the choice unclear, so none is read.
std::vector<SwitchPair> program_folder_cmd_defaults(const fs::path& folder) {
    std::optional<fs::path> found;
    int count = 0;
    for (const fs::directory_entry& entry : folder_entries(folder)) {
        const std::string name = lower_file_name(entry);
        if (name.size() >= 5 && name.starts_with("play-") && name.ends_with(".cmd")) {
            ++count;
            // Holds the latest match, which is meaningful only when the count ends at exactly 1.
            found = entry.path();
        }
    }
    if (count != 1) return {};
    const std::optional<std::string> text = presets::read_utf8_file(*found, launch_file_limit);
    return text ? cmd_pairs(*text) : std::vector<SwitchPair>{};
}

// The one .bat beside the program that sets a switch; .bat files without
// such a line do not count.
std::vector<SwitchPair> program_folder_bat_defaults(const fs::path& folder) {
    std::vector<std::vector<SwitchPair>> counted;
    for (const fs::directory_entry& entry : folder_entries(folder)) {
        if (!lower_file_name(entry).ends_with(".bat")) continue;
        std::error_code error;
        // The listing's own facts: no link is followed, no folder opened.
        if (!entry.is_regular_file(error) || entry.is_symlink(error)) continue;
        // The size is tested before the file is opened; one above the limit is passed over and
        // does not count as a candidate.
        const std::uintmax_t size = entry.file_size(error);
        if (error || size > launch_file_limit) continue;
        const std::optional<std::string> text = presets::read_utf8_file(entry.path(), launch_file_limit);
        if (!text) continue;
        std::vector<SwitchPair> pairs = bat_pairs(*text);
        if (!pairs.empty()) counted.push_back(std::move(pairs));
    }
    // Two files that set switches give nothing, even if their values agree, since listing order is
    // no basis for choosing between them.
    return counted.size() == 1 ? std::move(counted.front()) : std::vector<SwitchPair>{};
}

// Returns the first entry of that name, which is the effective value as long as the command holds
// one entry per name.
std::optional<std::string> command_env_value(const platform::Command& command, std::string_view name) {
    for (const platform::EnvChange& change : command.env())
        if (change.name == name) return change.value;
    return std::nullopt;
}

bool is_taken_switch_name(std::string_view name) {
    // This name would pass the prefix test below, so it has to be ruled out first.
    if (name == "ZOVK_LAUNCHER") return false;
    // The prefixes are 8 and 5 characters long, so a bare prefix with nothing after it is refused.
    return (name.starts_with("QUASTEL_") && name.size() > 8) || (name.starts_with("ZOVK_") && name.size() > 5);
}

void set_picture(platform::Command& command, const jobs::JobSettings& plan, const presets::ScreenQuery& screen) {
    const records::GraphicsSettings& graphics = plan.graphics;
    if (graphics.series_s) {
        command.set_env("QUASTEL_OWN_UPSCALER", "1");
        command.set_env("QUASTEL_RENDER_SCALE", fmt::format("{:.2f}", graphics.render_scale.value()));
    } else if (const std::optional<std::string> size = presets::size_text(graphics.output, screen)) {
        command.set_env("QUASTEL_OUTPUT", *size);
    }
}

}  // namespace

// For if not defined QUASTEL_FOO set "QUASTEL_FOO=1", rest starts at the name and set_at is 11.
// The text before it is the tested name; the text after the opening quote loses its closing quote
// and splits into QUASTEL_FOO and 1.
std::optional<SwitchPair> cmd_default_line(std::string_view line) {
    constexpr std::string_view opening = "if not defined ";
    constexpr std::string_view set_quote = " set \"";
    if (!line.starts_with(opening)) return std::nullopt;
    const std::string_view rest = line.substr(opening.size());
    const std::size_t set_at = rest.find(set_quote);
    if (set_at == std::string_view::npos) return std::nullopt;
    const std::string_view tested = rest.substr(0, set_at);
    const std::string_view quoted = rest.substr(set_at + set_quote.size());
    // Anything after the closing quote, such as a second command, makes the line fail here.
    if (quoted.empty() || !quoted.ends_with('"')) return std::nullopt;
    const std::string_view assignment = quoted.substr(0, quoted.size() - 1);
    // Splits at the first "="; a second one lands in the value, where is_plain_value refuses it.
    const std::size_t equals = assignment.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    const std::string_view name = assignment.substr(0, equals);
    const std::string_view value = assignment.substr(equals + 1);
    // The tested and the assigned name must match exactly, so extra spaces around the tested name
    // also refuse the line.
    if (name != tested || !is_launch_file_name(name) || !is_plain_value(value)) return std::nullopt;
    return SwitchPair{std::string(name), std::string(value)};
}

std::optional<SwitchPair> bat_default_line(std::string_view line) {
    constexpr std::string_view opening = "set \"";
    // The line must be longer than the opening: a line of just set " would otherwise use one quote
    // as both opening and closing, and the length 5 - 5 - 1 below would wrap around.
    if (line.size() <= opening.size() || !line.starts_with(opening) || !line.ends_with('"')) return std::nullopt;
    const std::string_view assignment = line.substr(opening.size(), line.size() - opening.size() - 1);
    const std::size_t equals = assignment.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    const std::string_view name = assignment.substr(0, equals);
    const std::string_view value = assignment.substr(equals + 1);
    if (!is_launch_file_name(name) || value.empty() || !is_plain_value(value)) return std::nullopt;
    return SwitchPair{std::string(name), std::string(value)};
}

void build_launch_env(platform::Command& command, const records::Project& project, const jobs::JobSettings& plan,
                      const workspace::Workspace& workspace, const presets::ScreenQuery& screen) {
    std::optional<fs::path> program_folder;
    // A bare file name has no parent folder and is treated like a missing program.
    if (const std::optional<fs::path> program = project_program(project, workspace);
        program && program->has_parent_path())
        program_folder = program->parent_path();
    if (program_folder) command.working_dir = *program_folder;

    // The .bat pairs go in second, so with QUASTEL_FOO=1 in the .cmd and QUASTEL_FOO=2 in the
    // .bat, 2 remains.
    if (program_folder && !saved_switches(plan)) {
        set_pairs(command, program_folder_cmd_defaults(*program_folder));
        set_pairs(command, program_folder_bat_defaults(*program_folder));
    }
    command.set_env("QUASTEL_GAME_DIR", plan.game_dir);
    if (plan.verbose_builds) command.set_env("RUST_BACKTRACE", "full");
    // Tested apart from the block above because the script lies in the clone and is read even when
    // no program folder was found.
    if (!saved_switches(plan)) {
        const fs::path script = workspace.repo_dir(project.repo) / "scripts" / "play.ps1";
        if (const std::optional<std::string> text = presets::read_utf8_file(script))
            set_pairs(command, read_play_script_pairs(*text));
    }
    // With keep_game_settings on, picture values from the launch files or the script stay as they
    // are.
    if (!plan.keep_game_settings) set_picture(command, plan, screen);

    const fs::path data_dir = workspace.saves_dir_override().value_or(workspace.project_data_dir(project.repo));
    std::error_code ignored;
    fs::create_directories(data_dir, ignored);
    // Set even if the folder could not be created.
    command.set_env("QUASTEL_DATA_DIR", data_dir.string());
    command.set_env("QUASTEL_CACHE_DIR", workspace.choose_shader_cache_dir(project.repo, plan.game_dir).string());

    // Switch lines with other names, such as PATH, are dropped here.
    for (const presets::SwitchLine& line : presets::switch_lines(plan.env_text))
        if (is_taken_switch_name(line.name)) command.set_env(line.name, line.value);

    // Must follow every source above, since any of them may have set the preset. An automatic
    // preset becomes "default"; an unset one stays unset.
    if (const auto preset = command_env_value(command, presets::dlss_preset_name);
        preset && presets::is_auto_preset(*preset))
        command.set_env(presets::dlss_preset_name, "default");
}

}  // namespace kelvoranth::play
