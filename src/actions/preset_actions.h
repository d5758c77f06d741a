/*
 * Defines the requests for saving, applying, deleting, importing, exporting and detecting launch
 * presets, together with their JSON form. Each action is a plain record, and the `describe_json`
 * overload for it names its tag and ties member names to fields. The type list gathers the records
 * in table order, so a new action needs a record, a description and a place in the list. Handlers
 * are overloaded on the record type, which is how a decoded action reaches its code.
 */
#pragma once
// actions/preset_actions.h: the preset actions (indices 83 to 90),
// one table row per variant, and the member-name step of `save_preset`.

#include <optional>
#include <string>
#include <string_view>

#include "actions/variant_table.h"

namespace kelvoranth::actions {

// Switches are stored only for a build of the runtime; for a standalone program `include_switches`
// has no effect.
struct SavePreset {
    std::string repo;
    std::string name;  // as typed, not trimmed
    bool include_switches = false;
};
// A name that matches no saved preset is refused; it does not fall back to the detected script.
struct ApplyPreset {
    std::string repo;
    std::optional<std::string> name;  // none: the launch script detected for the project
};
// The preset leaves the list shared by all projects; `repo` only says whose selection to clear if
// it was this preset.
struct DeletePreset {
    std::string repo;
    std::string name;
};
// The file may hold a preset or a script. The result is tied to `repo`, whatever projects the file
// named.
struct ImportPresetFile {
    std::string repo;
    std::string path;
};
struct ImportPresetText {
    std::string repo;
    std::string text;  // as pasted, not trimmed
};
// No `repo` here, as saved presets are found by name alone.
struct ExportPreset {
    std::string name;
    std::string path;
};
// Answers with the same text that an export writes to its file.
struct PresetText {
    std::string name;
};
// The answer is empty when there is nothing new to suggest.
struct DetectedPreset {
    std::string repo;
};

// The order of this row must match `SavePresetField`, because the position found for a name is
// cast straight to that enum: "name" sits at position 1 and gives `SavePresetField::name`. A
// fourth member stops the build at the assertion in `visit_save_preset_field` until the enum
// follows.
constexpr auto describe_json(json::Type<SavePreset>) {
    return struct_variant<SavePreset, "SavePreset">("save_preset", json::required("repo", &SavePreset::repo),
                                                    json::required("name", &SavePreset::name),
                                                    json::required("include_switches", &SavePreset::include_switches));
}
// `name` may be missing, which asks for the detected script.
constexpr auto describe_json(json::Type<ApplyPreset>) {
    return struct_variant<ApplyPreset, "ApplyPreset">("apply_preset", json::required("repo", &ApplyPreset::repo),
                                                      json::optional("name", &ApplyPreset::name));
}
constexpr auto describe_json(json::Type<DeletePreset>) {
    return struct_variant<DeletePreset, "DeletePreset">("delete_preset", json::required("repo", &DeletePreset::repo),
                                                        json::required("name", &DeletePreset::name));
}
constexpr auto describe_json(json::Type<ImportPresetFile>) {
    return struct_variant<ImportPresetFile, "ImportPresetFile">("import_preset_file",
                                                                json::required("repo", &ImportPresetFile::repo),
                                                                json::required("path", &ImportPresetFile::path));
}
constexpr auto describe_json(json::Type<ImportPresetText>) {
    return struct_variant<ImportPresetText, "ImportPresetText">("import_preset_text",
                                                                json::required("repo", &ImportPresetText::repo),
                                                                json::required("text", &ImportPresetText::text));
}
constexpr auto describe_json(json::Type<ExportPreset>) {
    return struct_variant<ExportPreset, "ExportPreset">("export_preset", json::required("name", &ExportPreset::name),
                                                        json::required("path", &ExportPreset::path));
}
constexpr auto describe_json(json::Type<PresetText>) {
    return struct_variant<PresetText, "PresetText">("preset_text", json::required("name", &PresetText::name));
}
constexpr auto describe_json(json::Type<DetectedPreset>) {
    return struct_variant<DetectedPreset, "DetectedPreset">("detected_preset",
                                                            json::required("repo", &DetectedPreset::repo));
}

using PresetActions = TypeList<SavePreset, ApplyPreset, DeletePreset, ImportPresetFile, ImportPresetText, ExportPreset,
                               PresetText, DetectedPreset>;

// Which field of `save_preset` a member name fills; names compare byte for
// byte, and every other name is ignored with its value.
enum class SavePresetField : unsigned char { repo, name, include_switches, ignored };
[[nodiscard]] SavePresetField visit_save_preset_field(std::string_view name);

}  // namespace kelvoranth::actions
