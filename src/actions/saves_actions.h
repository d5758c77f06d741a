/*
 * Defines the messages for the save, mod and language actions and how each is read from JSON.
 * Every struct is paired with a describe_json overload, chosen by its json::Type tag, which binds
 * the action's wire name and keys to the struct's members. SavesActions then gathers the structs
 * into one list whose order gives the indices: SavesList is first at 105 and CheckSaveExport last
 * at 117, though its struct stands further up. Inserting a type in the middle of that list would
 * shift every index after it.
 */
#pragma once
// actions/saves_actions.h: the saves, mods and language actions
// (indices 105 to 116, and 117: the export's check), one table row per variant.

#include <optional>
#include <string>
#include <vector>

#include "actions/variant_table.h"

namespace kelvoranth::actions {

// The repository must be a known project: the handler refuses an unknown one and does not answer
// with an empty list.
struct SavesList {
    std::string repo;
};
struct Checkpoint {
    std::string name;  // as typed, not trimmed
    std::string source;
};
// The handler answers with the name the import gave the new checkpoint, not with this path.
struct ImportSaveZip {
    std::string path;
};
struct ModAdd {
    std::string path;
};
struct ModSetOn {
    std::string entry;  // the mod's file name in the mods folder
    // The key is required in the JSON, so this default only sets the start value of a new struct.
    bool on = false;
};
struct ModRemove {
    std::string entry;
};
struct ModCatalog {
    bool refresh = false;  // true asks for a new fetch
};
struct ExportSave {
    std::string source;
    // The handler adds ".zip" when the name has no extension: "my save" becomes "my save.zip",
    // while "save.v2" stays as it is. The answer carries the final path.
    std::string path;
};
// Whether an export of the save folder would be refused, asked before the
// file dialog opens.
struct CheckSaveExport {
    // The same folder text that ExportSave later sends as its source.
    std::string source;
};
struct DeleteSave {
    // A path sent by the page; the handler passes it on together with the data folder and the
    // chosen saves folder, so the deletion knows where saves may lie.
    std::string path;
};
// Carries no data, so it is described as a unit variant with a wire name and no keys.
struct AcceptNotice {};
struct SetLanguage {
    std::optional<std::string> language;  // none: follow the system's language
};
struct SetSystemLanguages {
    std::vector<std::string> languages;  // preferred language tags, in order
};

constexpr auto describe_json(json::Type<SavesList>) {
    return struct_variant<SavesList, "SavesList">("saves_list", json::required("repo", &SavesList::repo));
}
constexpr auto describe_json(json::Type<Checkpoint>) {
    return struct_variant<Checkpoint, "Checkpoint">("checkpoint", json::required("name", &Checkpoint::name),
                                                    json::required("source", &Checkpoint::source));
}
constexpr auto describe_json(json::Type<ImportSaveZip>) {
    return struct_variant<ImportSaveZip, "ImportSaveZip">("import_save_zip",
                                                          json::required("path", &ImportSaveZip::path));
}
constexpr auto describe_json(json::Type<ModAdd>) {
    return struct_variant<ModAdd, "ModAdd">("mod_add", json::required("path", &ModAdd::path));
}
constexpr auto describe_json(json::Type<ModSetOn>) {
    return struct_variant<ModSetOn, "ModSetOn">("mod_set_on", json::required("entry", &ModSetOn::entry),
                                                json::required("on", &ModSetOn::on));
}
constexpr auto describe_json(json::Type<ModRemove>) {
    return struct_variant<ModRemove, "ModRemove">("mod_remove", json::required("entry", &ModRemove::entry));
}
constexpr auto describe_json(json::Type<ModCatalog>) {
    // The one defaulted key here: a message without "refresh" is accepted and leaves the member
    // false.
    return struct_variant<ModCatalog, "ModCatalog">("mod_catalog", json::defaulted("refresh", &ModCatalog::refresh));
}
constexpr auto describe_json(json::Type<ExportSave>) {
    return struct_variant<ExportSave, "ExportSave">("export_save", json::required("source", &ExportSave::source),
                                                    json::required("path", &ExportSave::path));
}
constexpr auto describe_json(json::Type<CheckSaveExport>) {
    return struct_variant<CheckSaveExport, "CheckSaveExport">("check_save_export",
                                                              json::required("source", &CheckSaveExport::source));
}
constexpr auto describe_json(json::Type<DeleteSave>) {
    return struct_variant<DeleteSave, "DeleteSave">("delete_save", json::required("path", &DeleteSave::path));
}
constexpr auto describe_json(json::Type<AcceptNotice>) {
    return unit_variant<AcceptNotice, "AcceptNotice">("accept_notice");
}
constexpr auto describe_json(json::Type<SetLanguage>) {
    // A missing key is accepted too and leaves the member empty, which is itself a choice.
    return struct_variant<SetLanguage, "SetLanguage">("set_language", json::optional("language", &SetLanguage::language));
}
constexpr auto describe_json(json::Type<SetSystemLanguages>) {
    return struct_variant<SetSystemLanguages, "SetSystemLanguages">(
        "set_system_languages", json::required("languages", &SetSystemLanguages::languages));
}

using SavesActions = TypeList<SavesList, Checkpoint, ImportSaveZip, ModAdd, ModSetOn, ModRemove, ModCatalog, ExportSave,
                              DeleteSave, AcceptNotice, SetLanguage, SetSystemLanguages, CheckSaveExport>;

}  // namespace kelvoranth::actions
