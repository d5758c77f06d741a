/*
 * Runs the install step, looks for the tools again, and returns either a success message with
 * git's version or an error naming what is still missing and where to get it. The second look
 * decides the outcome, so an install that reports success can still end in an error. Both steps
 * arrive through BuildToolsSteps, which lets a caller put others in place of the launcher's own.
 */
#include "diagnose/build_tools_fix.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <chrono>

#include "install/build_tools_install.h"
#include "install/tools.h"
#include "platform/captured_run.h"
#include "platform/utf8_text.h"

namespace kelvoranth::diagnose {
namespace {

// A git that hangs must not hold the job for ever.
constexpr std::chrono::seconds version_time_limit{30};

// Every failure here falls back to the plain word "git": the version only fills in a message, and
// must not turn a fix that worked into an error.
std::string installed_git_version(const records::ToolState& tools) {
    const std::optional<records::FoundTools> found = tools.cached_tools();
    if (!found) return "git";
    platform::Command command = install::set_tool_path_env(tools, found->git_program, "git");
    command.args = {"--version"};
    platform::CaptureChoice choice;
    choice.error = false;
    choice.time_limit = version_time_limit;
    auto run = platform::run_captured(command, choice);
    if (!run || !run->succeeded()) return "git";
    return std::string(platform::trim_white_space(platform::lossy_utf8(run->output)));
}

std::string_view download_page(std::string_view tool, const ToolPages& pages) {
    if (tool == "Git") return pages.git;
    if (tool == "Rust") return pages.rust;
    // Any name other than Git or Rust gets the C++ build tools page.
    return pages.cpp_build_tools;
}

}  // namespace

BuildToolsSteps system_build_tools_steps(const install::JobTools& tools) {
    // Captured by value, because the returned function can outlive the reference passed in.
    return {[tools](Guarded<jobs::Job>&, const jobs::ChangeSignal&) { return install::install_build_tools(tools); },
            [](records::ToolState& state) { return install::discover_tools(state); }};
}

FixResult build_tools_fix(Guarded<jobs::Job>& job, const jobs::ChangeSignal& changed, records::ToolState& tools,
                          const BuildToolsSteps& steps, const ToolPages& pages) {
    if (auto installed = steps.install(job, changed); !installed) return std::unexpected(std::move(installed.error()));
    // Must follow the install, and takes the same state whose cached tools installed_git_version
    // reads afterwards.
    const records::FoundTools found = steps.discover(tools);
    if (found.git_program && found.cargo_program && found.build_tools_ready)
        return fmt::format("Git, Rust and the {} are installed and answer{}. The installed git is {}.",
                           "C++ build tools", "", installed_git_version(tools));

    const std::vector<std::string> missing = records::missing_build_tools(found);
    std::vector<std::string> by_hand;
    for (const std::string& name : missing)
        by_hand.push_back(fmt::format("{} from {}", name, download_page(name, pages)));
    const std::string how = fmt::format("Install {} by hand, then press Fix again.{}", fmt::join(by_hand, "; "),
                                        " A winget install can report success while the tool does not run.");
    return std::unexpected(fmt::format("these tools still do not answer: {}. {}", fmt::join(missing, ", "), how));
}

}  // namespace kelvoranth::diagnose
