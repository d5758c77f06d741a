// Whether rustc and cargo answer for a project folder. rustc's failure is
// the toolchain's; cargo's counts only when it is one of rustup's complaints
// (a pinned toolchain that is missing), since cargo's own troubles show up
// in the build anyway.
#include <fmt/format.h>

#include "install/probe_memory.h"
#include "install/toolchain_probe.h"
#include "install/tools.h"
#include "platform/captured_run.h"
#include "platform/program_search.h"
#include "platform/utf8_text.h"

namespace kelvoranth::install {
namespace {

// rustc beside the found cargo, else beside rustup. A program found by its
// bare name stands where the launcher's PATH leads: the probe's own PATH puts
// the tool folders first, and a rustc in git's folder (a system rustc beside
// /usr/bin/git) is not the one of the cargo or rustup that was found. A name
// PATH does not lead to stays bare.
std::optional<fs::path> rustc_program(const records::ToolState& state) {
    std::optional<fs::path> beside;
    if (auto tools = state.cached_tools(); tools && tools->cargo_program) {
        beside = tools->cargo_program;
    } else {
        beside = find_rustup();
    }
    if (!beside) return std::nullopt;
    if (!beside->has_parent_path())
        if (std::optional<fs::path> found = platform::find_program_on_path(beside->native())) beside = std::move(found);
    return beside->parent_path() / "rustc";
}

platform::Command cargo_probe_command(const records::ToolState& state, const std::optional<fs::path>& project) {
    if (project) return cargo_command(state, *project);
    std::optional<fs::path> cargo;
    if (auto tools = state.cached_tools()) cargo = tools->cargo_program;
    return set_tool_path_env(state, cargo, "cargo");
}

std::expected<std::string, std::string> run_probe(const platform::Command& rustc, const platform::Command& cargo) {
    const auto rustc_run = platform::run_captured(rustc);
    if (!rustc_run)
        return std::unexpected(
            fmt::format("could not start rustc: {}", platform::start_failure_reason(rustc, rustc_run.error())));
    std::string report = platform::lossy_utf8(rustc_run->output) + "\n" + platform::lossy_utf8(rustc_run->error);
    if (!rustc_run->succeeded()) return std::unexpected(std::string(platform::trim_white_space(report)));

    const auto cargo_run = platform::run_captured(cargo);
    if (!cargo_run || cargo_run->succeeded()) return report;
    const std::string complaint = platform::lossy_utf8(cargo_run->error);
    const std::string_view trimmed = platform::trim_white_space(complaint);
    if (classify_rustup_error(trimmed)) return std::unexpected(std::string(trimmed));
    return report;
}

}  // namespace

std::expected<std::string, std::string> probe_rust_toolchain(
    const records::ToolState& state, const std::optional<fs::path>& project, const std::optional<fs::path>& memory) {
    platform::Command rustc = set_tool_path_env(state, rustc_program(state), "rustc");
    rustc.args = {"-vV"};
    rustc.working_dir = project;
    platform::Command cargo = cargo_probe_command(state, project);
    cargo.args = {"-V"};
    cargo.working_dir = project;
    // Only an answer is remembered: a failure is probed afresh, so the repair
    // it leads to reads what the toolchain says now.
    const std::optional<std::string> stamp = memory ? rust_probe_stamp(rustc, cargo, project) : std::nullopt;
    if (stamp)
        if (std::optional<std::string> known = remembered_probe(*memory, *stamp)) return std::move(*known);
    auto answer = run_probe(rustc, cargo);
    if (answer && stamp) remember_probe(*memory, *stamp, *answer);
    return answer;
}

std::expected<std::string, std::string> probe_rust_toolchain(const records::ToolState& state,
                                                             const std::optional<fs::path>& project) {
    return probe_rust_toolchain(state, project, std::nullopt);
}

}  // namespace kelvoranth::install
