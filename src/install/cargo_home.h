#pragma once
// install/cargo_home.h: the two preparations a cargo build makes before
// cargo starts. Cargo must be able to write where it keeps its downloads,
// else the launcher moves it to a folder of its own for the rest of the run;
// and a GNU (MinGW) toolchain is swapped for the matching MSVC one when the
// Visual C++ build tools are complete. Neither fails the build. Job thread
// (the name and output readers are pure).

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "install/tools.h"
#include "platform/captured_run.h"

namespace kelvoranth::install {

namespace fs = std::filesystem;

// Tests that Cargo can write into its registry folders (creating them when
// missing) and, when it cannot, calls `use_own_cargo_home`. Does nothing
// while an override is set or when there is no user Cargo folder.
void check_cargo_home(const JobTools& tools);
// Makes a folder and writes the probe file into it; false when either fails.
// The check above uses `write_probe_into`; tests hand in their own to see
// which folders are tried.
using WriteProbe = std::function<bool(const fs::path&)>;
[[nodiscard]] bool write_probe_into(const fs::path& folder);
void check_cargo_home(const JobTools& tools, const WriteProbe& probe);

// Logs the switch and makes <data>/cargo-home the Cargo folder override
// (data = tools.target.workspace->data_dir()). Creates no folder.
void use_own_cargo_home(const JobTools& tools);

// The toolchain the build must force through RUSTUP_TOOLCHAIN, or none when
// it keeps the project's own: only a GNU host with complete build tools
// switches, after rustup has installed the MSVC toolchain.
[[nodiscard]] std::optional<std::string> switch_to_msvc_toolchain(const JobTools& tools, const fs::path& project,
                                                                  std::string_view rustc_text);
// "stable-x86_64-pc-windows-gnu" -> "stable-x86_64-pc-windows-msvc",
// "nightly" -> "nightly-x86_64-pc-windows-msvc".
[[nodiscard]] std::string msvc_toolchain_name(std::string_view active);
// The first word of the standard output (decoded lossily), none when it
// holds only white space.
[[nodiscard]] std::optional<std::string> parse_tool_output(const platform::CapturedRun& run);

}  // namespace kelvoranth::install
