#pragma once
// play/controller/key_rules.h: which keys a controller control may take, and
// each control's current key. The controls themselves are the view's one
// table. Pure functions; any thread.

#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/answers/controls.h"

namespace kelvoranth::play::controller {

using KeyBindings = std::map<std::string, std::uint16_t, std::less<>>;

// The control with exactly this id, or none.
[[nodiscard]] std::optional<answers::ControllerControl> controller_control(std::string_view id);

// The control's binding, else its default key.
[[nodiscard]] std::uint16_t current_key(const KeyBindings& bindings, const answers::ControllerControl& control);

// Shift, Ctrl, Alt, the Windows keys and the like, and the codes 0 and 255.
[[nodiscard]] bool is_reserved_controller_key(std::uint16_t key);

// The keys the system injects with the extended-key flag.
[[nodiscard]] bool is_extended_key(std::uint16_t key);

// The keys the hook takes from the game under these bindings: each moved
// control's chosen key, and each default key that no control uses any more.
// Ascending; empty without bindings.
[[nodiscard]] std::vector<std::uint16_t> swallowed_keys(const KeyBindings& bindings);

// Whether `control` may take `key`: refused with "That key cannot be used
// for a controller control." or "{label} already uses that key." for the
// first other control, in table order, whose current key it is.
[[nodiscard]] std::expected<void, std::string> check_controller_key(const KeyBindings& bindings,
                                                                    std::string_view control, std::uint16_t key);

}  // namespace kelvoranth::play::controller
