// No desktop-wide keyboard hook here: the controller keys keep their settings
// but never reach a game.
#include "platform/keyboard_hook.h"

namespace kelvoranth::platform {

std::expected<void, std::string> start_keyboard_hook(std::function<bool(const KeyboardEvent&)>) {
    return std::unexpected(std::string("not available on this system"));
}

std::optional<std::string> foreground_program_path() { return std::nullopt; }

void inject_key(std::uint16_t, bool, bool) {}

}  // namespace kelvoranth::platform
