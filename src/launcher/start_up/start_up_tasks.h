#pragma once
// launcher/start_up/start_up_tasks.h: the tasks the launcher state starts
// while it is built, over the shared records alone. Caller's thread; the
// records' own locks are taken briefly. Header only, so the state's load
// can use it without a library of its own.

namespace kelvoranth::background {

// Remapping controller keys needs a system-wide keyboard hook, which Linux
// does not offer to a desktop program: no thread starts and keys pass
// unchanged.
void start_controller_key_hook() noexcept;

inline void start_controller_key_hook() noexcept {}

}  // namespace kelvoranth::background
