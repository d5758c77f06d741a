// Builds link with Visual C++: a GNU (MinGW) toolchain is swapped for its
// MSVC twin when the build tools are complete, which rustup installs first.
#include <fmt/format.h>

#include <vector>

#include "install/cargo_home.h"
#include "launcher/jobs/job_steps.h"
#include "platform/build_env.h"
#include "platform/utf8_text.h"

namespace kelvoranth::install {
namespace {

// The value of rustc's "host:" line, trimmed.
std::optional<std::string> host_of(std::string_view rustc_text) {
    // For a line "host: x86_64-pc-windows-gnu" the result is "x86_64-pc-windows-gnu"; the first
    // such line decides.
    for (const std::string& raw : platform::output_lines(rustc_text)) {
        const std::string_view line = platform::trim_white_space(raw);
        if (line.size() >= 5 && line.starts_with("host:"))
            return std::string(platform::trim_white_space(line.substr(5)));
    }
    return std::nullopt;
}

// Asks rustup which toolchain applies and falls back to the default name when the run fails or its
// output cannot be parsed.
std::string active_toolchain(const JobTools& tools, const fs::path& rustup, const fs::path& project) {
    platform::Command command = set_tool_path_env(*tools.state, rustup, "rustup");
    command.args = {"show", "active-toolchain"};
    // rustup resolves overrides by folder, so asking from the project lets its own toolchain file
    // count.
    command.working_dir = project;
    const auto run = platform::run_captured(command);
    if (run && run->succeeded())
        if (auto name = parse_tool_output(*run)) return std::move(*name);
    return default_toolchain_name();
}

}  // namespace

// Returns the toolchain the build should use once rustup has installed it. None means the build
// goes on with the present one, which is also the answer to a failed install, so this never ends
// the job.
std::optional<std::string> switch_to_msvc_toolchain(const JobTools& tools, const fs::path& project,
                                                    std::string_view rustc_text) {
    const std::optional<std::string> host = host_of(rustc_text);
    // "-windows-gnullvm" holds it too and counts as GNU.
    if (!host || host->find("-windows-gnu") == std::string::npos) return std::nullopt;
    // The MSVC toolchain needs the Visual C++ linker and libraries; with a part missing, the swap
    // would turn a working GNU setup into a failing build.
    if (!platform::missing_msvc_parts().empty()) return std::nullopt;
    const std::optional<fs::path> rustup = find_rustup();
    if (!rustup) return std::nullopt;

    const std::string active = active_toolchain(tools, *rustup, project);
    std::string msvc = msvc_toolchain_name(active);
    Guarded<jobs::Job>& job = *tools.target.job;
    (void)jobs::append_job_line_and_signal(
        job, tools.target.changed,
        fmt::format("Rust's active toolchain is {} (MinGW). The launcher links with Visual C++, so this build uses {}.",
                    active, msvc));
    (void)jobs::set_job_step(job, tools.target.changed, "Setting up the Rust toolchain");

    platform::Command install = set_tool_path_env(*tools.state, *rustup, "rustup");
    // The minimal profile brings the compiler, the standard library and cargo, and leaves out
    // extras such as the documentation.
    install.args = {"toolchain", "install", msvc, "--profile", "minimal"};
    const runner::RunOutcome outcome = runner::run_logged(tools.target, install);
    // Only a successful run hands out the name, so the caller is not pointed at a toolchain that
    // failed to install.
    if (outcome) return msvc;
    (void)jobs::append_job_line_and_signal(
        job, tools.target.changed,
        fmt::format("Could not install {} ({}); building with {}.", msvc, outcome.error(), active));
    return std::nullopt;
}

}  // namespace kelvoranth::install
