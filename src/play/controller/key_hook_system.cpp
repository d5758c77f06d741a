/*
 * Fits the platform's keyboard calls into a KeyHookSystem by moving each one over; scan and report
 * stay empty until ControllerKeyHook::make fills them in.
 */
#include "play/controller/key_hook_system.h"

#include "platform/keyboard_hook.h"

namespace kelvoranth::play::controller {

KeyHookSystem system_key_hook() {
    platform::KeyboardHookCalls calls = platform::make_keyboard_hook();
    KeyHookSystem system;
    system.start_hook = std::move(calls.start);
    system.foreground_program = std::move(calls.foreground_program);
    // Unpacks the struct, as the platform call takes its three values separately.
    system.inject = [inject = std::move(calls.inject)](const KeyInjection& key) {
        inject(key.key, key.release, key.extended);
    };
    system.set_scope = std::move(calls.set_scope);
    return system;
}

bool controller_keys_available() { return platform::keyboard_hook_available(); }

}  // namespace kelvoranth::play::controller
