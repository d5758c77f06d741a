#pragma once
// install/cargo_build.h: turns a clone into a built program. Finds the Cargo
// project, prepares the Cargo folder and the toolchain, reads the workspace
// with cargo metadata, chooses the package, profile and program, builds with
// every output line in the job's log (once more without --locked when the
// project's lock file is stale), and records in the build folder which
// program the build made. One build at a time in the whole launcher: a build
// that finds another running waits for it (the job shows that it waits).
// Job thread; `cargo_build_project` blocks for the whole build. The command
// builders start nothing; the other pieces are pure.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "install/cargo_project.h"
#include "install/tools.h"
#include "json/value.h"
#include "platform/command.h"
#include "records/found_tools.h"
#include "records/project.h"
#include "runner/runner.h"

namespace kelvoranth::install {

namespace fs = std::filesystem;

// What every cargo build command of one build shares.
struct CargoBuildParams {
    fs::path project_folder;               // where cargo runs, and where a toolchain file is looked for
    std::optional<std::string> toolchain;  // forced through RUSTUP_TOOLCHAIN
    std::string profile = "release";       // "release" or "diag"
    fs::path build_folder;                 // --target-dir
    bool verbose = false;                  // "-v" and RUST_BACKTRACE=full
    bool diagnostics = false;              // "--features diagnostics"; exactly with "diag"
};

// The whole build. The project's `repo` names nothing here: `build_folder`
// is its build folder. Fails with one sentence (see the .cpp for the list).
[[nodiscard]] std::expected<void, std::string> cargo_build_project(
    const JobTools& tools, const records::Project& project, const fs::path& clone_folder, const fs::path& build_folder,
    bool verbose, bool diagnostics);

// cargo build --profile <p> --target-dir <d> [--locked] [-v] [--features
// diagnostics], in the project folder. Starts nothing.
[[nodiscard]] platform::Command cargo_build_command(const records::ToolState& state, const CargoBuildParams& params,
                                                    bool locked);
// The runtime package's build ("-p quastel", and "--bin <program>" when a
// bin is wanted), logged; the runner's result unchanged.
[[nodiscard]] runner::RunOutcome run_build_tool(const JobTools& tools, const CargoBuildParams& params, bool bin_wanted,
                                                std::string_view program, bool locked);
// The whole workspace's build with cargo's JSON messages: the list is
// emptied first, then receives every built program's message.
[[nodiscard]] runner::RunOutcome read_cargo_diagnostics(const JobTools& tools, const runner::CargoArtifacts& artifacts,
                                                        const CargoBuildParams& params, bool locked);

// cargo metadata of the project folder, run quietly and parsed. Fails with
// "Could not run Cargo metadata: …", cargo's own trimmed error output (empty
// when it wrote none), or "Could not read Cargo metadata: …".
[[nodiscard]] std::expected<json::Value, std::string> read_cargo_metadata(const records::ToolState& state,
                                                                          const fs::path& project_folder);

// The runtime package's program name, as the build goes by it: a custom
// project's runtime counts only when its sources sit in one of the runtime's
// folders or the workspace has a companion package.
[[nodiscard]] std::optional<std::string> runtime_package_for(
    const records::Project& project, const fs::path& project_folder, const json::Value& metadata);
// "diag" when diagnostics are asked for, a runtime package is built, the
// project's Cargo.toml has a "[profile.diag]" line and the "quastel"
// package has a "diagnostics" feature; else "release".
[[nodiscard]] std::string detect_build_profile(bool diagnostics, bool has_runtime_package,
                                               const fs::path& project_folder, const json::Value& metadata);
// The least candidate of the artifacts in list order (the first of equal
// ones stays); none when the metadata lacks either list or nothing counts.
[[nodiscard]] std::optional<BinaryCandidate> best_workspace_program(const json::Value& metadata,
                                                                    const std::vector<json::Value>& artifacts);

// The program's path below the build folder, compared component by
// component; none when it does not lie there.
[[nodiscard]] std::optional<fs::path> owned_text_or_none(const fs::path& build_folder, const fs::path& program);
// "prefix not found".
[[nodiscard]] std::string prefix_not_found_error();

}  // namespace kelvoranth::install
