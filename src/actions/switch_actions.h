/*
 * Gives each switch action a plain struct for its payload and a describe_json row that ties its
 * wire name to those fields. The rows are found by argument-dependent lookup through json::Type,
 * so they must stay in the same namespace as the structs. SwitchActions then lists the types in
 * index order for joining with other lists, so moving an entry shifts the index of those around
 * it.
 */
#pragma once
// actions/switch_actions.h: the controller, protection and access
// switch actions (indices 28 to 33), one table row per variant.

#include <cstdint>
#include <optional>
#include <string>

#include "actions/variant_table.h"

namespace kelvoranth::actions {

struct SetUpdateWarning {
    bool show = false;
};
struct SetControllerKeys {
    bool on = false;
};
struct SetPsPads {
    bool on = false;
};
struct SetControllerKey {
    std::string control;               // one of the controller's control ids, unchecked
    std::optional<std::uint16_t> key;  // a key code; none: the control's default key
};
struct SetSaveProtection {
    bool enabled = false;
};
struct SetAgentAccess {
    bool enabled = false;
};

constexpr auto describe_json(json::Type<SetUpdateWarning>) {
    return struct_variant<SetUpdateWarning, "SetUpdateWarning">("set_update_warning",
                                                                json::required("show", &SetUpdateWarning::show));
}
constexpr auto describe_json(json::Type<SetControllerKeys>) {
    return struct_variant<SetControllerKeys, "SetControllerKeys">("set_controller_keys",
                                                                  json::required("on", &SetControllerKeys::on));
}
// The wire name follows the rule in is_wire_name_of: SetPsPads takes an underscore before each
// capital but the first, then lower case, giving set_ps_pads.
constexpr auto describe_json(json::Type<SetPsPads>) {
    return struct_variant<SetPsPads, "SetPsPads">("set_ps_pads", json::required("on", &SetPsPads::on));
}
// Here control has to be present, while key may be left out; write_action still writes a key of
// none, as null.
constexpr auto describe_json(json::Type<SetControllerKey>) {
    return struct_variant<SetControllerKey, "SetControllerKey">("set_controller_key",
                                                                json::required("control", &SetControllerKey::control),
                                                                json::optional("key", &SetControllerKey::key));
}
constexpr auto describe_json(json::Type<SetSaveProtection>) {
    return struct_variant<SetSaveProtection, "SetSaveProtection">(
        "set_save_protection", json::required("enabled", &SetSaveProtection::enabled));
}
constexpr auto describe_json(json::Type<SetAgentAccess>) {
    return struct_variant<SetAgentAccess, "SetAgentAccess">("set_agent_access",
                                                            json::required("enabled", &SetAgentAccess::enabled));
}

using SwitchActions =
    TypeList<SetUpdateWarning, SetControllerKeys, SetPsPads, SetControllerKey, SetSaveProtection, SetAgentAccess>;

}  // namespace kelvoranth::actions
