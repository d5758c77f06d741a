/*
 * Gathers the saves a game can be started from and turns them into JSON for the dialog.
 * build_saves_list finds the build's active save once and passes it on, then three functions list
 * one group each: this build, other builds and checkpoints. Folders found on disk become Item
 * values, are put in a fixed order and go through make_save_choice. The kind tells the choices
 * apart: "continue" and "fresh" carry no path, while "copy" names the folder to copy from.
 */
#include "actions/saves_list.h"

#include <algorithm>
#include <string>
#include <vector>

#include "i18n/i18n.h"
#include "platform/utf8_text.h"
#include "saves/save_trees.h"

namespace kelvoranth::actions {
namespace {

namespace fs = std::filesystem;

// Thirteen bytes long, the same number favorites tests for, so the two must change together.
constexpr std::string_view checkpoint_prefix = "Checkpoint - ";

json::Value path_value(const std::optional<fs::path>& path) {
    if (!path) return nullptr;
    return platform::path_display_text(*path);
}

// The folder's entries; a folder that cannot be listed has none, and an
// entry that cannot be read is passed over.
std::vector<fs::directory_entry> listed(const fs::path& folder) {
    // Errors go into ec and do not throw, and a listing that breaks off halfway keeps the entries
    // read so far. The order of directory entries is unspecified, which is why the callers sort.
    std::vector<fs::directory_entry> entries;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) entries.push_back(*it);
    return entries;
}

// What the player reads and the folder a copy would start from.
struct Item {
    std::string title;
    fs::path path;
};

// Compares bytes, so "B" comes before "a". The path settles equal titles, which keeps the order
// the same from one call to the next.
void sort_by_title_then_path(std::vector<Item>& items) {
    std::ranges::sort(items, [](const Item& a, const Item& b) {
        if (a.title != b.title) return a.title < b.title;
        return a.path.native() < b.path.native();
    });
}

json::Array this_build(const fs::path& saves_root, const std::optional<fs::path>& current) {
    json::Array entries;
    // Offered even when there is no active save; its source is then null, and has_current in the
    // full answer is false.
    entries.push_back(make_save_choice(i18n::translate("Continue"), "Use this build's active save.", "continue",
                                       std::nullopt, current));
    entries.push_back(make_save_choice(i18n::translate("Start fresh"), "Begin a new game in a separate save profile.",
                                       "fresh", std::nullopt, std::nullopt));
    // Without a readable active profile the earlier ones cannot be told from the current one, so
    // only the two fixed choices are returned.
    const auto active = saves::read_active_profile(saves_root);
    if (!active) return entries;

    std::vector<fs::path> profiles;
    for (const auto& entry : listed(saves_root / "profiles")) {
        // The active profile is already offered as "Continue".
        if (entry.path() == *active) continue;
        if (saves::folder_has_files(entry.path() / saves::game_saves_subfolder)) profiles.push_back(entry.path());
    }
    // Profile names are creation times of one length: the greatest is the newest.
    std::ranges::sort(profiles, [](const fs::path& a, const fs::path& b) { return a.native() > b.native(); });
    // Numbers follow the newest-first order: of profiles 100, 200 and 300, "Previous save 1" is
    // 300. A number is therefore a position, not a lasting name, and moves on when a newer profile
    // appears.
    std::vector<Item> items;
    for (std::size_t at = 0; at < profiles.size(); ++at)
        items.push_back({"Previous save " + std::to_string(at + 1), profiles[at] / saves::game_saves_subfolder});
    const fs::path original = saves_root / saves::game_saves_subfolder;
    // When the active profile is the root itself, the original save is what "Continue" plays, and
    // listing it here would show it twice.
    if (*active != saves_root && saves::folder_has_files(original)) items.push_back({"Original save", original});
    for (const Item& item : items)
        entries.push_back(make_save_choice(i18n::translate(item.title), "Starts from a copy of an earlier save.",
                                           "copy", item.path, item.path));
    return entries;
}

json::Array other_builds(const fs::path& builds, const fs::path& saves_root) {
    std::vector<Item> items;
    for (const auto& entry : listed(builds)) {
        // Skips the build the dialog is for. The comparison is of the path as written, without
        // following links.
        if (entry.path() == saves_root) continue;
        auto active = saves::active_save_folder(entry.path());
        if (!active) continue;
        // A slug is "owner_name": shown as owner/name again.
        std::string title = platform::path_display_text(entry.path().filename());
        // Only the first low line is turned, so "owner_my_game" becomes "owner/my_game" and the
        // rest of the name survives.
        if (const auto low_line = title.find('_'); low_line != std::string::npos) title[low_line] = '/';
        items.push_back({std::move(title), std::move(*active)});
    }
    sort_by_title_then_path(items);
    json::Array entries;
    for (const Item& item : items)
        entries.push_back(make_save_choice(item.title, "Copies this build's active save.", "copy", item.path, item.path));
    return entries;
}

json::Array favorites(const fs::path& checkpoints) {
    std::vector<Item> items;
    for (const auto& entry : listed(checkpoints)) {
        const std::string name = entry.path().filename().native();
        // Invalid UTF-8 is dropped first, because the rest of the name goes into the JSON as the
        // title.
        if (!platform::is_valid_utf8(name) || name.size() < 13 || !name.starts_with(checkpoint_prefix)) continue;
        std::error_code ec;
        // is_directory follows links, so a link to a folder would pass it; the second test keeps
        // linked folders out.
        if (!entry.is_directory(ec) || entry.is_symlink(ec)) continue;
        items.push_back({name.substr(checkpoint_prefix.size()), entry.path()});
    }
    sort_by_title_then_path(items);
    json::Array entries;
    // Unlike the other copies, a checkpoint has a null source; its folder is given in path alone.
    for (const Item& item : items)
        entries.push_back(
            make_save_choice(item.title, "Starts from a copy of this checkpoint.", "copy", item.path, std::nullopt));
    return entries;
}

}  // namespace

// The title is taken as it stands, so a caller translates it first where needed; repository and
// checkpoint names must stay untranslated.
json::Value make_save_choice(std::string title, std::string_view detail, std::string_view kind,
                             const std::optional<fs::path>& path, const std::optional<fs::path>& source) {
    return json::Object{{"title", std::move(title)},
                        {"detail", i18n::translate(detail)},
                        {"kind", std::string(kind)},
                        {"path", path_value(path)},
                        {"source", path_value(source)}};
}

json::Value build_saves_list(const workspace::Workspace& workspace, std::string_view repo) {
    const fs::path data = workspace.data_dir();
    const fs::path saves_root = workspace.project_saves_dir(repo);
    // Looked up once, so has_current and the source of "Continue" cannot disagree within one
    // answer.
    const std::optional<fs::path> current = saves::active_save_folder(saves_root);
    return json::Object{{"has_current", current.has_value()},
                        {"this_build", this_build(saves_root, current)},
                        {"other_builds", other_builds(data / "data", saves_root)},
                        {"favorites", favorites(data / "checkpoints")}};
}

}  // namespace kelvoranth::actions
