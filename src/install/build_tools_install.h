#pragma once
// install/build_tools_install.h: bringing a PC to where projects build: the
// Rust toolchain repaired in place, a Visual Studio without its C++ parts
// modified, what is still missing (Git, the C++ build tools, Rust)
// installed through the Windows package manager, then the result checked;
// and the tools-install task around it, which reports the outcome in the
// main job. Job thread: step texts and log lines go into the job, each
// under the job's lock alone.
//
// Where there is no package manager (every system but Windows) a plan that
// needs one fails with a sentence that names the tools to install by hand.
// The package manager and installer logic is shared code, exercised through
// `ToolsInstallSystem`.

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "install/install_lists.h"
#include "install/tools.h"
#include "platform/build_env.h"
#include "platform/system.h"
#include "records/found_tools.h"
#include "runner/runner.h"

namespace kelvoranth::install {

// Where the player installs a tool by hand.
struct ToolPages {
    std::string git = "https://git-scm.com/download/win";
    std::string rust = "https://rustup.rs";
    std::string cpp_build_tools = "https://visualstudio.microsoft.com/visual-cpp-build-tools/";
    std::string git_site = "git-scm.com";
    std::string rust_site = "rustup.rs";
};

// What the install asks of the PC; `system_tools_install` gives the real
// answers, tests their own.
struct ToolsInstallSystem {
    std::function<records::FoundTools()> discover;
    std::function<bool()> rustup_present;
    // The toolchain repair in the job's log; its failure sentence.
    std::function<std::expected<void, std::string>()> repair_rust;
    std::function<std::vector<std::string>()> missing_msvc_parts;
    // The Visual Studio Installer run that adds the missing parts, when an
    // installed Visual Studio can be modified.
    std::function<std::optional<platform::InstallerCommand>()> installer_command;
    std::function<platform::SetupResult(const platform::InstallerCommand&)> run_setup_elevated;
    // Discovers until the C++ build tools are ready or 600 s have passed.
    std::function<bool()> wait_for_build_tools;
    // Whether this system has the package manager at all, and whether it runs.
    bool has_package_manager = platform::is_windows_system;
    std::function<bool()> winget_runs;
    // One program run whose output goes into the job's log.
    std::function<runner::RunOutcome(const platform::Command&)> run_logged;
    ToolPages pages;
};
[[nodiscard]] ToolsInstallSystem system_tools_install(const JobTools& tools);

// The winget steps for what `found` lacks: "Git" without git, "C++ build
// tools" while they are not ready, "Rust" without cargo unless rustup is
// there (the toolchain repair covers that case).
[[nodiscard]] std::vector<ToolInstallStep> build_tools_plan(const records::FoundTools& found, bool rustup_present);

// Success, or one sentence that says what to do next.
[[nodiscard]] std::expected<void, std::string> install_build_tools(const JobTools& tools,
                                                                   const ToolsInstallSystem& system);
[[nodiscard]] std::expected<void, std::string> install_build_tools(const JobTools& tools);

// The tools-install task's body: the install, a fresh discovery whatever it
// gave, then the main job ended with the outcome ("Tools installed: ready to
// install projects", the tools still missing, or the install's failure).
void run_tools_install(const JobTools& tools, const ToolsInstallSystem& system);

}  // namespace kelvoranth::install
