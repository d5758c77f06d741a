// A project's play scripts as launch presets, best first.
#include "launcher/presets/play_scripts.h"

#include <algorithm>
#include <system_error>

#include "launcher/presets/presets.h"
#include "launcher/project_files/cargo_folders.h"
#include "launcher/project_files/readme_scripts.h"
#include "launcher/workspace/text.h"
#include "platform/utf8_text.h"

namespace kelvoranth::presets {

namespace fs = std::filesystem;

namespace {

// A regular file (not a link, not a folder) "<play name>.ps1" with a UTF-8 stem.
bool is_play_script(const fs::directory_entry& entry) {
    std::error_code ec;
    // symlink_status looks at the entry itself, so a link to a script is refused. The error code
    // keeps a vanished or unreadable entry from throwing.
    if (entry.symlink_status(ec).type() != fs::file_type::regular || ec) return false;
    const fs::path& path = entry.path();
    if (workspace::ascii_lower(path.extension().string()) != ".ps1") return false;
    const std::string stem = path.stem().string();
    // The stem later becomes the preset's name, which has to be valid text.
    if (!platform::is_valid_utf8(stem)) return false;
    return workspace::ascii_lower(stem) == "play" || is_play_script_name(stem);
}

std::vector<fs::path> play_script_files(const fs::path& scripts_dir) {
    std::vector<fs::path> files;
    std::error_code ec;
    // A folder that is missing or cannot be opened sets `ec` and gives an empty list, not an
    // exception.
    fs::directory_iterator it(scripts_dir, ec);
    if (ec) return files;
    // The directory's order is unspecified; list_play_scripts sorts afterwards.
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        if (is_play_script(*it)) files.push_back(it->path());
    }
    return files;
}

}  // namespace

fs::path project_scripts_dir(const workspace::Workspace& workspace, std::string_view repo) {
    const fs::path clone = workspace.repo_dir(repo);
    if (const auto manifest_dir = project_files::find_cargo_manifest(clone)) {
        std::error_code ec;
        // A manifest folder without "scripts" falls through to the clone's own folder.
        if (fs::is_directory(*manifest_dir / "scripts", ec)) return *manifest_dir / "scripts";
    }
    return clone / "scripts";
}

PlayScriptRank play_script_rank(const fs::path& file, const std::optional<std::string>& readme_script,
                                std::string_view first_wanted, std::string_view second_wanted) {
    PlayScriptRank rank;
    rank.key = workspace::ascii_lower(platform::lossy_utf8(file.stem().string()));
    // The first match decides, so a README script that is also named after the project gets rank
    // 0. The key is lower case, so the names it is compared with must be too.
    if (readme_script && rank.key == *readme_script)
        rank.rank = 0;
    else if (rank.key == first_wanted || rank.key == second_wanted)
        rank.rank = 1;
    else if (is_play_script_name(rank.key))
        rank.rank = 2;
    else
        rank.rank = 3;
    return rank;
}

std::vector<records::LaunchPreset> list_play_scripts(const fs::path& scripts_dir, std::string_view project_name) {
    constexpr std::string_view runtime_prefix = "quastel-";
    const std::string lower_name = workspace::ascii_lower(project_name);
    const std::string first_wanted = "play-" + lower_name;
    // "Quastel-Demo" gives "play-quastel-demo" and "play-demo"; a name without the prefix gives
    // the same text twice.
    const std::string second_wanted =
        "play-" + (lower_name.starts_with(runtime_prefix) ? lower_name.substr(runtime_prefix.size()) : lower_name);
    // The README is looked up from the folder that holds the scripts folder.
    const std::optional<std::string> readme_script = project_files::readme_play_scripts(scripts_dir.parent_path());

    struct Ranked {
        PlayScriptRank rank;
        fs::path file;
    };
    std::vector<Ranked> ranked;
    for (fs::path& file : play_script_files(scripts_dir)) {
        // The rank has to be taken before the path is moved into the list.
        PlayScriptRank rank = play_script_rank(file, readme_script, first_wanted, second_wanted);
        ranked.push_back({std::move(rank), std::move(file)});
    }
    // Compares rank, then key. Files whose stems differ only in case tie on both and keep the
    // order they were found in.
    std::ranges::stable_sort(ranked, std::less<>{}, &Ranked::rank);

    std::vector<records::LaunchPreset> presets;
    for (const Ranked& script : ranked) {
        auto preset = read_preset_or_script_file(script.file);
        // One unreadable or unsupported script drops out without stopping the rest.
        if (!preset) continue;
        preset->repo_script = preset->name;
        presets.push_back(std::move(*preset));
    }
    return presets;
}

}  // namespace kelvoranth::presets
