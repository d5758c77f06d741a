// Save actions: the saves dialog's list, a named checkpoint, a save ZIP
// imported or exported (an export checked before its file is chosen), and a
// save deleted into "deleted-saves".
#include <filesystem>

#include "actions/handlers.h"
#include "actions/lookups.h"
#include "actions/saves_list.h"
#include "launcher/workspace/workspace.h"
#include "platform/utf8_text.h"
#include "saves/save_trees.h"
#include "saves/save_zip.h"

namespace kelvoranth::actions::handlers {
namespace {

namespace fs = std::filesystem;

fs::path checkpoints_folder(const Context& c) { return c.state.workspace->data_dir() / "checkpoints"; }

Answer failed(std::string_view sentence, const saves::SaveError& error) {
    std::string text(sentence);
    const std::string_view placeholder = "{error}";
    text.replace(text.find(placeholder), placeholder.size(), error.message);
    return refuse(std::move(text));
}

// The page's path as sent when its name has an extension (a full stop after
// its first character, a final one included), else with ".zip" added.
fs::path export_target(std::string_view sent) {
    fs::path target = platform::path_from_utf8(sent);
    const std::string name = target.filename().native();
    if (name.find('.', 1) != std::string::npos) return target;
    target += ".zip";
    return target;
}

}  // namespace

Answer handle(Context& c, SavesList& a) {
    auto project = find_project(c.state, a.repo);
    if (!project) return refuse(std::move(project.error()));
    return answer(build_saves_list(*c.state.workspace, project->repo));
}

Answer handle(Context& c, Checkpoint& a) {
    auto made = saves::create_checkpoint(checkpoints_folder(c), a.name, platform::path_from_utf8(a.source));
    if (!made) return failed("Could not save the checkpoint: {error}", made.error());
    return answer(nullptr);
}

Answer handle(Context& c, ImportSaveZip& a) {
    auto imported = saves::import_save_zip(checkpoints_folder(c), platform::path_from_utf8(a.path));
    if (!imported) return failed("Could not import the save: {error}", imported.error());
    return answer(std::move(imported->name));
}

Answer handle(Context&, ExportSave& a) {
    const fs::path target = export_target(a.path);
    auto exported = saves::export_save_zip(platform::path_from_utf8(a.source), target);
    if (!exported) return failed("Could not export the save: {error}", exported.error());
    return answer(platform::path_display_text(target));
}

Answer handle(Context&, CheckSaveExport& a) {
    auto checked = saves::check_save_export(platform::path_from_utf8(a.source));
    if (checked) return answer(nullptr);
    if (checked.error().entry.empty()) return failed("Could not export the save: {error}", checked.error().error);
    // The entry the refusal is about, so the player knows which file to move or rename.
    return refuse("Could not export the save: " + platform::path_display_text(checked.error().entry) + ": " +
                  checked.error().error.message);
}

Answer handle(Context& c, DeleteSave& a) {
    const auto& workspace = *c.state.workspace;
    auto deleted =
        saves::delete_save(workspace.data_dir(), workspace.saves_dir_override(), platform::path_from_utf8(a.path));
    if (!deleted) return failed("Could not delete the save: {error}", deleted.error());
    return answer(nullptr);
}

}  // namespace kelvoranth::actions::handlers
