#pragma once
// play/controller/key_hook_system.h: the platform's keyboard hook behind the
// controller keys, apart from the decisions so that only the launcher's
// faces link the display libraries. Any thread.

#include "play/controller/key_hook.h"

namespace kelvoranth::play::controller {

// The hook's start, the program in front, injection and the scope, from one
// platform hook; the scan and the report keep their defaults.
[[nodiscard]] KeyHookSystem system_key_hook();

// Whether the controller keys can reach a game here at all (an X display
// with key injection on Linux; always on Windows). Asks the display: call
// once, not per snapshot.
[[nodiscard]] bool controller_keys_available();

}  // namespace kelvoranth::play::controller
