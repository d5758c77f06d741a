// Mod actions: adding a picked DLL to the runtime's mods folder, switching
// a mod off or on, removing one. The folder on disk is the only record.
#include "actions/handlers.h"
#include "mods/mods_folder.h"

namespace kelvoranth::actions::handlers {

namespace {

namespace fs = std::filesystem;

Answer done_or_refused(std::expected<void, std::string> done) {
    if (!done) return refuse(std::move(done.error()));
    return answer();
}

}  // namespace

Answer handle(Context&, ModAdd& a) {
    const std::optional<fs::path> folder = mods::mods_folder();
    if (!folder) return refuse(std::string(mods::no_mods_folder_text));
    std::expected<std::string, std::string> added = mods::add_mod(*folder, fs::path(a.path));
    if (!added) return refuse(std::move(added.error()));
    return answer(json::Value(std::move(*added)));
}

Answer handle(Context&, ModSetOn& a) {
    const std::optional<fs::path> folder = mods::mods_folder();
    if (!folder) return refuse(std::string(mods::no_mods_folder_text));
    return done_or_refused(mods::set_mod_enabled(*folder, a.entry, a.on));
}

Answer handle(Context&, ModRemove& a) {
    const std::optional<fs::path> folder = mods::mods_folder();
    if (!folder) return refuse(std::string(mods::no_mods_folder_text));
    return done_or_refused(mods::remove_mod(*folder, a.entry));
}

}  // namespace kelvoranth::actions::handlers
