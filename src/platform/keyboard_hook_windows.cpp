// The controller keys' hook on Windows: the low-level hook in windows.cpp
// sees every key of the desktop, so the scope has nothing to add.
#include "platform/keyboard_hook.h"

namespace kelvoranth::platform {

KeyboardHookCalls make_keyboard_hook() {
    return KeyboardHookCalls{
        .start = start_keyboard_hook,
        .foreground_program = foreground_program_path,
        .inject = inject_key,
        .set_scope = [](KeyboardHookScope) {},
        // Every key is answered inside the hook's own call.
        .settle = [](std::chrono::milliseconds) { return true; },
    };
}

bool keyboard_hook_available() { return true; }

}  // namespace kelvoranth::platform
