// app/window_entry.h: the one C entry of the window module
// (kelvoranth-window.so), the only symbol it exports. The program opens the
// module and calls it on the main thread, before any thread of its own runs.
#pragma once

#include <string_view>

// The window start of app/window_face.h behind a C boundary: `argv` holds
// `argc` texts (the program path first). Returns the exit code; no C++
// exception leaves it (one that reaches the boundary is reported on stderr
// and gives `window_failure_exit_code`).
extern "C" int kelvoranth_window_main(int argc, const char* const* argv) noexcept;

namespace kelvoranth::app {

using WindowEntry = int (*)(int argc, const char* const* argv) noexcept;
inline constexpr const char* window_entry_symbol = "kelvoranth_window_main";
inline constexpr int window_failure_exit_code = 101;

}  // namespace kelvoranth::app
