/*
 * Defines the requests for managing projects, adding them by link or archive, and setting up tools
 * and game files, together with their JSON form. Actions with data are records described by
 * `struct_variant`; those without are empty structs described by `unit_variant`. The type list at
 * the end fixes their order in the table, which has to stay in step with the index range named
 * above. Checks on the contents, such as whether a link can be used, are left to the handlers.
 */
#pragma once
// actions/project_actions.h: the project management and import
// actions (indices 53 to 70), one table row per variant.

#include <optional>
#include <string>

#include "actions/variant_table.h"
#include "records/runner_choice.h"

namespace kelvoranth::actions {

struct Acknowledge {
    std::string id;  // the warning accepted; which names count is the dispatcher's concern
};
// The project must be listed. Trusting it twice leaves a single entry in the trusted list.
struct TrustProject {
    std::string repo;
};
struct Uninstall {
    std::string repo;
};
// An empty struct still earns its own type, because the type is what selects the handler.
struct StorageScan {};
struct GetNvidiaFiles {};
struct SetFsrDll {
    std::optional<std::string> path;  // none: forget the chosen DLL
};
struct SetMacRunner {
    records::Choice runner;
};
struct ClearCache {
    std::string repo;
};
struct ClearPrevious {
    std::string repo;
};
struct Stop {};
// Refused while a build of this project is running. Otherwise it also clears the favourite and
// watched marks, and the selection if it was this project.
struct RemoveCustom {
    std::string repo;
};
// Must read as a clone link. The answer is the repository text taken from it, which is what later
// actions pass as `repo`.
struct AddRepoLink {
    std::string link;  // as typed, spaces included
};
// Adds the project, selects it and starts its install in one step. It is refused while the main
// job runs, and that is checked before the list is touched, so a busy launcher gains no half-added
// project.
struct AddDownload {
    std::string link;
    // Without it the project's `download` is left empty.
    std::optional<std::string> file;  // the chosen file's key, or its name
    // Cleaned of control characters and cut to 80 characters. If it is missing or nothing remains,
    // the name comes from the link: one ending in "/demo.zip" gives "demo.zip".
    std::optional<std::string> name;
};
// Success means only that the import has started; its outcome comes later.
struct ImportBuildZip {
    std::string path;
};
// Clears the error a failed archive import left on the main job; with none there it still
// succeeds.
struct DismissImportError {};
struct InstallTools {};
struct SetGameDir {
    std::string path;
};
struct FindGameFiles {};

// The `json::Type` argument carries no data and only picks the overload for a record. The string
// in the call is the action's name in JSON, so changing it breaks whoever sends that action, while
// renaming the C++ field behind a member does not.
constexpr auto describe_json(json::Type<Acknowledge>) {
    return struct_variant<Acknowledge, "Acknowledge">("acknowledge", json::required("id", &Acknowledge::id));
}
constexpr auto describe_json(json::Type<TrustProject>) {
    return struct_variant<TrustProject, "TrustProject">("trust_project", json::required("repo", &TrustProject::repo));
}
constexpr auto describe_json(json::Type<Uninstall>) {
    return struct_variant<Uninstall, "Uninstall">("uninstall", json::required("repo", &Uninstall::repo));
}
constexpr auto describe_json(json::Type<StorageScan>) {
    return unit_variant<StorageScan, "StorageScan">("storage_scan");
}
constexpr auto describe_json(json::Type<GetNvidiaFiles>) {
    return unit_variant<GetNvidiaFiles, "GetNvidiaFiles">("get_nvidia_files");
}
// `path` may be missing, as that is the request to forget the DLL.
constexpr auto describe_json(json::Type<SetFsrDll>) {
    return struct_variant<SetFsrDll, "SetFsrDll">("set_fsr_dll", json::optional("path", &SetFsrDll::path));
}
constexpr auto describe_json(json::Type<SetMacRunner>) {
    return struct_variant<SetMacRunner, "SetMacRunner">("set_mac_runner",
                                                        json::required("runner", &SetMacRunner::runner));
}
constexpr auto describe_json(json::Type<ClearCache>) {
    return struct_variant<ClearCache, "ClearCache">("clear_cache", json::required("repo", &ClearCache::repo));
}
constexpr auto describe_json(json::Type<ClearPrevious>) {
    return struct_variant<ClearPrevious, "ClearPrevious">("clear_previous", json::required("repo", &ClearPrevious::repo));
}
constexpr auto describe_json(json::Type<Stop>) { return unit_variant<Stop, "Stop">("stop"); }
constexpr auto describe_json(json::Type<RemoveCustom>) {
    return struct_variant<RemoveCustom, "RemoveCustom">("remove_custom", json::required("repo", &RemoveCustom::repo));
}
constexpr auto describe_json(json::Type<AddRepoLink>) {
    return struct_variant<AddRepoLink, "AddRepoLink">("add_repo_link", json::required("link", &AddRepoLink::link));
}
// Only `link` has to be there. `file` and `name` may be left out, and the handler then uses its
// fallbacks.
constexpr auto describe_json(json::Type<AddDownload>) {
    return struct_variant<AddDownload, "AddDownload">("add_download", json::required("link", &AddDownload::link),
                                                      json::defaulted("file", &AddDownload::file),
                                                      json::defaulted("name", &AddDownload::name));
}
constexpr auto describe_json(json::Type<ImportBuildZip>) {
    return struct_variant<ImportBuildZip, "ImportBuildZip">("import_build_zip",
                                                            json::required("path", &ImportBuildZip::path));
}
constexpr auto describe_json(json::Type<DismissImportError>) {
    return unit_variant<DismissImportError, "DismissImportError">("dismiss_import_error");
}
constexpr auto describe_json(json::Type<InstallTools>) {
    return unit_variant<InstallTools, "InstallTools">("install_tools");
}
constexpr auto describe_json(json::Type<SetGameDir>) {
    return struct_variant<SetGameDir, "SetGameDir">("set_game_dir", json::required("path", &SetGameDir::path));
}
// Last in the table. An action put before it in the list below moves the index of those that
// follow.
constexpr auto describe_json(json::Type<FindGameFiles>) {
    return unit_variant<FindGameFiles, "FindGameFiles">("find_game_files");
}

using ProjectActions = TypeList<Acknowledge, TrustProject, Uninstall, StorageScan, GetNvidiaFiles, SetFsrDll,
                                SetMacRunner, ClearCache, ClearPrevious, Stop, RemoveCustom, AddRepoLink, AddDownload,
                                ImportBuildZip, DismissImportError, InstallTools, SetGameDir, FindGameFiles>;

}  // namespace kelvoranth::actions
