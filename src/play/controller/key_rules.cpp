/*
 * Works out which key each control answers to and which keys it may take, from the table of
 * controls and a map of bindings in which a control may be absent. current_key is the base of the
 * rest: check_controller_key uses it to find a key already in use, and swallowed_keys to list in
 * advance what ControllerKeyHook::press will take. Those two must change together, or the system
 * would take other keys than the hook handles.
 */
#include "play/controller/key_rules.h"

#include <algorithm>
#include <array>

namespace kelvoranth::play::controller {
namespace {

constexpr std::array<std::uint16_t, 17> reserved_keys{0x03, 0x10, 0x11, 0x12, 0x14, 0x2C, 0x5B, 0x5C, 0x5D,
                                                      0x90, 0x91, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5};

}  // namespace

std::optional<answers::ControllerControl> controller_control(std::string_view id) {
    for (const answers::ControllerControl& control : answers::controller_controls)
        if (control.id == id) return control;
    return std::nullopt;
}

std::uint16_t current_key(const KeyBindings& bindings, const answers::ControllerControl& control) {
    const auto bound = bindings.find(control.id);
    return bound != bindings.end() ? bound->second : control.default_key;
}

bool is_reserved_controller_key(std::uint16_t key) {
    return key == 0x00 || key == 0xFF || std::ranges::find(reserved_keys, key) != reserved_keys.end();
}

bool is_extended_key(std::uint16_t key) { return (key >= 0x21 && key <= 0x28) || key == 0x2D || key == 0x2E; }

std::vector<std::uint16_t> swallowed_keys(const KeyBindings& bindings) {
    std::vector<std::uint16_t> keys;
    if (bindings.empty()) return keys;
    std::vector<std::uint16_t> candidates;
    for (const answers::ControllerControl& control : answers::controller_controls) {
        candidates.push_back(control.default_key);
        candidates.push_back(current_key(bindings, control));
    }
    // unique drops only equal neighbours, hence the sort first.
    std::ranges::sort(candidates);
    const auto [last, end] = std::ranges::unique(candidates);
    candidates.erase(last, end);
    for (const std::uint16_t key : candidates) {
        // As the hook decides a press: the first control whose current key
        // it is owns it, and passes it on only as its own default.
        const auto owner =
            std::ranges::find_if(answers::controller_controls, [&](const answers::ControllerControl& control) {
                return current_key(bindings, control) == key;
            });
        // No owner means the default key of a moved control, which the hook blocks. With one
        // control moved from 0x41 to 0x42, 0x41 has no owner and the owner of 0x42 has another
        // default, so both are listed.
        if (owner == answers::controller_controls.end() || owner->default_key != key) keys.push_back(key);
    }
    return keys;
}

std::expected<void, std::string> check_controller_key(const KeyBindings& bindings, std::string_view control,
                                                      std::uint16_t key) {
    if (is_reserved_controller_key(key))
        return std::unexpected(std::string("That key cannot be used for a controller control."));
    for (const answers::ControllerControl& other : answers::controller_controls) {
        // A control may be given the key it already has.
        if (other.id == control) continue;
        // Compares current keys, so the default key of a moved control is free for another.
        if (current_key(bindings, other) == key)
            return std::unexpected(std::string(other.label) + " already uses that key.");
    }
    return {};
}

}  // namespace kelvoranth::play::controller
