// app/window_module.h: opening the window face, which lives in a module
// beside the program so that the headless face never loads GTK or WebKit.
// Main thread, before any other thread starts.
#pragma once

#include <cstdio>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace kelvoranth::app {

// The module's file name; it sits in the program's own folder.
inline constexpr std::string_view window_module_file = "kelvoranth-window.so";

// The exit code when the module cannot be found, opened or entered.
inline constexpr int window_module_missing_exit_code = 1;

// `<folder of /proc/self/exe>/kelvoranth-window.so`: always an absolute path,
// so the loader never searches for it. Fails with a sentence when the
// program's own path cannot be read.
[[nodiscard]] std::expected<std::filesystem::path, std::string> window_module_path();

// Opens `module` (an absolute path), calls its entry with `args` and gives
// its exit code. A relative path, a missing or broken module or one without
// the entry is reported with one sentence on `err` and gives
// `window_module_missing_exit_code`.
[[nodiscard]] int run_window_module(const std::filesystem::path& module, std::span<const std::string> args,
                                    std::FILE* err = stderr);

// The window start of `main`: run_window_module with window_module_path().
[[nodiscard]] int run_window_from_module(std::span<const std::string> args, std::FILE* err = stderr);

}  // namespace kelvoranth::app
