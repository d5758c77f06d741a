/*
 * Converts a save choice between the record the handlers use and its tagged wire form, and gives
 * the action payloads typed readers. Reading lets the wire codec check the value first and then
 * maps the alternative by position; both ways of writing go through to_wire. The remaining
 * functions pass their payload to json::read_payload with the wanted record type.
 */
#include "actions/payload_records.h"

namespace kelvoranth::actions {

json::Status SaveChoiceCodec::read(const json::Value& v, json::TreeForm form, SaveChoice& out) {
    SaveChoiceWire wire;
    // On a refusal `out` is left as it was.
    if (auto ok = Wire::read(v, form, wire); !ok) return ok;
    // Continue and Fresh are both json::Unit on the wire, so only the index tells them apart; the
    // cases must keep the order of the names in describe_json.
    switch (wire.index()) {
        case 0: out.choice = SaveChoice::Continue{}; break;
        case 1: out.choice = SaveChoice::Fresh{}; break;
        default: out.choice = SaveChoice::Copy{std::move(std::get<2>(wire).path)}; break;
    }
    return {};
}

namespace {

SaveChoiceWire to_wire(const SaveChoice& choice) {
    if (const auto* copy = std::get_if<SaveChoice::Copy>(&choice.choice)) return CopySaveFields{copy->path};
    // The index has to be spelled out because json::Unit occurs twice in the variant: 1 is "fresh"
    // and 0 is "continue".
    if (std::holds_alternative<SaveChoice::Fresh>(choice.choice)) return SaveChoiceWire(std::in_place_index<1>);
    return SaveChoiceWire(std::in_place_index<0>);
}

}  // namespace

void SaveChoiceCodec::write(json::Writer& w, const SaveChoice& choice) { Wire::write(w, to_wire(choice)); }

json::Value SaveChoiceCodec::to_value(const SaveChoice& choice, json::ValueSink& sink) {
    return Wire::to_value(to_wire(choice), sink);
}

json::ReadResult<SaveChoice> SaveChoice::deserialize(const json::Value& payload) {
    return json::read_payload<SaveChoice>(payload);
}

json::ReadResult<SettingsPatch> SettingsPatch::from_content(const json::Value& payload) {
    return json::read_payload<SettingsPatch>(payload);
}

json::ReadResult<records::GraphicsSettings> graphics_settings_from_content(const json::Value& payload) {
    return json::read_payload<records::GraphicsSettings>(payload);
}

json::ReadResult<records::OutputResolution> content_read_output_resolution(const json::Value& payload) {
    return json::read_payload<records::OutputResolution>(payload);
}

json::ReadResult<records::MemorySaver> content_read_memory_mode(const json::Value& payload) {
    return json::read_payload<records::MemorySaver>(payload);
}

json::ReadResult<records::Choice> choice_from_content(const json::Value& payload) {
    return json::read_payload<records::Choice>(payload);
}

json::ReadResult<records::Kind> content_read_runner_kind(const json::Value& payload) {
    return json::read_payload<records::Kind>(payload);
}

json::ReadResult<BulkKind> content_read_bulk_kind(const json::Value& payload) {
    return json::read_payload<BulkKind>(payload);
}

}  // namespace kelvoranth::actions
