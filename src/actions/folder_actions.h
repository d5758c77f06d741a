/*
 * Describes the folder, open and update actions as plain structs and ties each to the name and
 * fields it has in JSON. An action appears three times: as a struct, as a describe_json overload
 * and as an entry in FolderActions, and the three must be kept together. The list's order matters
 * for the indices: ChooseInstallDir comes first at 91 and LeaveUpdate, the fourteenth, stands at
 * 104. Nothing here checks a value; that is left to whoever handles the action.
 */
#pragma once
// actions/folder_actions.h: the folder, open and update actions
// (indices 91 to 104), one table row per variant.

#include <optional>
#include <string>

#include "actions/variant_table.h"

namespace kelvoranth::actions {

struct ChooseInstallDir {
    std::string path;
};
// Has no fields, as the type alone says what is asked. Going back to the default is thus its own
// action, not a ChooseInstallDir with an empty path.
struct UseDefaultInstallDir {};
struct ChooseCacheDir {
    std::string path;
};
struct UseDefaultCacheDir {};
struct ChooseSavesDir {
    std::string path;
};
struct UseDefaultSavesDir {};
struct ConfirmMove {
    std::string answer;  // "move", "keep" or "cancel" from the page; unchecked here
};
struct Open {
    std::string what;  // which folder; unchecked here
    // Stays nullopt when the message names no project.
    std::optional<std::string> repo;
};
struct ExportLog {
    std::string path;
    std::optional<std::string> repo;
};
struct CheckUpdate {};
// This one, RestartToUpdate and UpdateNow are refused while a terminal command holds the data
// folder; CheckUpdate and LeaveUpdate are not.
struct DownloadUpdate {};
struct RestartToUpdate {};
struct UpdateNow {};
struct LeaveUpdate {};

// The json::Type argument only picks the overload. The snake_case string is the action's name in
// JSON, so changing it breaks senders that use the old one, while the member pointer ties the key
// "path" to the field.
constexpr auto describe_json(json::Type<ChooseInstallDir>) {
    return struct_variant<ChooseInstallDir, "ChooseInstallDir">("choose_install_dir",
                                                                json::required("path", &ChooseInstallDir::path));
}
constexpr auto describe_json(json::Type<UseDefaultInstallDir>) {
    return unit_variant<UseDefaultInstallDir, "UseDefaultInstallDir">("use_default_install_dir");
}
constexpr auto describe_json(json::Type<ChooseCacheDir>) {
    return struct_variant<ChooseCacheDir, "ChooseCacheDir">("choose_cache_dir",
                                                            json::required("path", &ChooseCacheDir::path));
}
constexpr auto describe_json(json::Type<UseDefaultCacheDir>) {
    return unit_variant<UseDefaultCacheDir, "UseDefaultCacheDir">("use_default_cache_dir");
}
constexpr auto describe_json(json::Type<ChooseSavesDir>) {
    return struct_variant<ChooseSavesDir, "ChooseSavesDir">("choose_saves_dir",
                                                            json::required("path", &ChooseSavesDir::path));
}
constexpr auto describe_json(json::Type<UseDefaultSavesDir>) {
    return unit_variant<UseDefaultSavesDir, "UseDefaultSavesDir">("use_default_saves_dir");
}
constexpr auto describe_json(json::Type<ConfirmMove>) {
    return struct_variant<ConfirmMove, "ConfirmMove">("confirm_move", json::required("answer", &ConfirmMove::answer));
}
// "what" must be present, while "repo" may be left out, matching the optional member.
constexpr auto describe_json(json::Type<Open>) {
    return struct_variant<Open, "Open">("open", json::required("what", &Open::what), json::optional("repo", &Open::repo));
}
constexpr auto describe_json(json::Type<ExportLog>) {
    return struct_variant<ExportLog, "ExportLog">("export_log", json::required("path", &ExportLog::path),
                                                  json::optional("repo", &ExportLog::repo));
}
constexpr auto describe_json(json::Type<CheckUpdate>) {
    return unit_variant<CheckUpdate, "CheckUpdate">("check_update");
}
constexpr auto describe_json(json::Type<DownloadUpdate>) {
    return unit_variant<DownloadUpdate, "DownloadUpdate">("download_update");
}
constexpr auto describe_json(json::Type<RestartToUpdate>) {
    return unit_variant<RestartToUpdate, "RestartToUpdate">("restart_to_update");
}
constexpr auto describe_json(json::Type<UpdateNow>) { return unit_variant<UpdateNow, "UpdateNow">("update_now"); }
constexpr auto describe_json(json::Type<LeaveUpdate>) {
    return unit_variant<LeaveUpdate, "LeaveUpdate">("leave_update");
}

using FolderActions =
    TypeList<ChooseInstallDir, UseDefaultInstallDir, ChooseCacheDir, UseDefaultCacheDir, ChooseSavesDir, UseDefaultSavesDir,
             ConfirmMove, Open, ExportLog, CheckUpdate, DownloadUpdate, RestartToUpdate, UpdateNow, LeaveUpdate>;

}  // namespace kelvoranth::actions
