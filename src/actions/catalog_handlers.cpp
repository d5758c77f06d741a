// The mod catalogue's action: the catalogue answered from its caches, with
// the mods folder's names to mark installed entries and the project list's
// repositories to leave out feed entries already listed.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "actions/handlers.h"
#include "actions/lookups.h"
#include "mods/catalog/catalog_state.h"
#include "mods/mods_folder.h"

namespace kelvoranth::actions::handlers {
namespace {

// Every mod of the runtime's mods folder, disabled ones included; none
// without a mods folder.
std::vector<std::string> installed_mod_names() {
    std::vector<std::string> names;
    if (const std::optional<std::filesystem::path> folder = mods::mods_folder())
        for (mods::ModRow& row : mods::list_mods(*folder)) names.push_back(std::move(row.file));
    return names;
}

}  // namespace

Answer handle(Context& context, ModCatalog& action) {
    const state::LauncherState& state = context.state;
    mod_catalog::CatalogRequest request;
    request.folder = state.workspace->data_dir() / "mod-catalog";
    request.force = action.refresh;
    request.installed_names = installed_mod_names();
    for (const records::Project& project : all_projects(state)) request.project_repos.push_back(project.repo);
    request.hosts = service_hosts(state);
    request.changed = state.changed;
    return answer(json::to_value(mod_catalog::catalog_state(context.services.mod_catalog, request)));
}

}  // namespace kelvoranth::actions::handlers
