// The repair: probe, read rustup's complaint, run the matching rustup
// commands, probe again. A toolchain rustup cannot download for want of a
// network ends the repair with a sentence that says so.
#include "install/toolchain_repair.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>
#include <system_error>
#include <vector>

#include "install/offline_signs.h"
#include "install/toolchain_probe.h"
#include "launcher/jobs/job_steps.h"
#include "platform/utf8_text.h"

namespace kelvoranth::install {
namespace {

constexpr std::string_view rust_installer_address = "https://rustup.rs";
constexpr std::size_t log_lines_searched = 40;

constexpr std::string_view pinned_toolchain_offline_template =
    "This project asks for Rust {} (its {}), which is not installed, and installing it needs the internet: connect "
    "this PC, then press Install again.";
constexpr std::string_view toolchain_offline_template =
    "Rust {} is not installed, and installing it needs the internet: connect this PC, then press Install again.";

struct RepairPlan {
    // Empty for setting the default toolchain.
    std::string toolchain;
    bool is_reinstall = false;
};

// What the toolchain that could not be downloaded is called: the one the
// plan names (from rustup's complaint, which follows the project's file),
// else the one rustup was fetching, else the default.
struct MissingToolchain {
    std::string name;
    bool is_pinned = false;
};

// The name comes from rustup's text, which quotes the project's own
// toolchain file: a name that could pass for an option or leave the
// toolchains folder is not used as one.
bool is_plain_toolchain_name(std::string_view name) {
    if (name.empty() || name == "." || name == ".." || name.front() == '-') return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    });
}

RepairPlan plan_for(std::string_view error) {
    const std::optional<RustupProblem> problem = classify_rustup_error(error);
    if (!problem || problem->kind == RustupProblem::Kind::NoDefault || !is_plain_toolchain_name(problem->toolchain))
        return {};
    return {problem->toolchain, problem->kind == RustupProblem::Kind::Broken};
}

std::vector<std::vector<std::string>> commands_of(const RepairPlan& plan) {
    if (plan.toolchain.empty()) return {{"default", "stable"}};
    std::vector<std::vector<std::string>> commands;
    if (plan.is_reinstall) commands.push_back({"toolchain", "uninstall", plan.toolchain});
    commands.push_back({"toolchain", "install", plan.toolchain});
    return commands;
}

std::string repair_failed_sentence(const RepairPlan& plan, std::string_view error) {
    if (plan.toolchain.empty())
        return fmt::format(
            "Rust's toolchain is damaged and the repair did not work: {}. Run `rustup toolchain uninstall stable` and "
            "then `rustup default stable` in a terminal, or reinstall Rust from {}, then press Install again.",
            error, rust_installer_address);
    return fmt::format(
        "Rust's toolchain {0} is damaged and the repair did not work: {1}. Run `rustup toolchain uninstall {0}` and "
        "then `rustup toolchain install {0}` in a terminal, or reinstall Rust from {2}, then press Install again.",
        plan.toolchain, error, rust_installer_address);
}

// rustup was out of reach of its download server: which toolchain is
// missing, and the project's file when the project asked for it.
std::string offline_sentence(const MissingToolchain& missing, const std::optional<fs::path>& project) {
    const std::string channel = toolchain_channel(missing.name);
    if (missing.is_pinned && project)
        if (const std::optional<fs::path> file = find_toolchain_file(*project))
            return fmt::format(pinned_toolchain_offline_template, channel, platform::path_display_text(file->filename()));
    return fmt::format(toolchain_offline_template, channel);
}

MissingToolchain missing_toolchain(const RepairPlan& plan, std::string_view error) {
    if (!plan.toolchain.empty()) return {plan.toolchain, true};
    if (std::optional<std::string> synced = toolchain_being_synced(error)) return {std::move(*synced), true};
    return {default_toolchain_name(), false};
}

void log_line(const JobTools& tools, std::string_view line) {
    (void)jobs::append_job_line_and_signal(*tools.target.job, tools.target.changed, line);
}

bool recent_log_shows_disk_full(const JobTools& tools) {
    auto held = tools.target.job->lock();
    if (!held) return false;
    const std::span<const std::string_view> log = (*held)->log.from(0);
    const std::size_t count = std::min(log.size(), log_lines_searched);
    return std::any_of(log.rbegin(), log.rbegin() + static_cast<std::ptrdiff_t>(count),
                       [](std::string_view line) { return is_disk_full_message(line); });
}

// rustup could not uninstall a half-gone toolchain: its folder goes by
// hand, so that the install after it starts clean.
void remove_damaged_toolchain_folder(const JobTools& tools, const std::string& toolchain) {
    const std::optional<fs::path> home = rustup_home();
    if (!home) return;
    const fs::path folder = *home / "toolchains" / toolchain;
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(folder, ec))) return;
    log_line(tools, "Removing the damaged toolchain folder " + platform::path_display_text(folder));
    fs::remove_all(folder, ec);
}

}  // namespace

RepairOutcome repair_rust_toolchain(const JobTools& tools, const std::optional<fs::path>& project) {
    const records::ToolState& state = *tools.state;
    // The first look may reuse an earlier run's answer; after a repair the
    // toolchain is always asked again.
    auto first = probe_rust_toolchain(state, project, tools.probe_memory);
    if (first) return std::optional<std::string>(std::move(*first));
    const std::string& error = first.error();
    if (is_disk_full_message(error)) {
        log_line(tools, "rustc did not answer: " + error);
        return std::unexpected(rust_folder_full_message());
    }
    const std::optional<fs::path> rustup = find_rustup();
    if (!rustup) return std::optional<std::string>();

    const RepairPlan plan = plan_for(error);
    (void)jobs::set_job_step(*tools.target.job, tools.target.changed, "Repairing the Rust toolchain");
    log_line(tools, "rustc did not answer: " + error);
    // rustup already tried to install the project's toolchain for rustc and
    // found no network: the repair would only try the same download again.
    if (mentions_rustup_download_unreachable(platform::output_lines(error)))
        return std::unexpected(offline_sentence(missing_toolchain(plan, error), project));

    for (std::vector<std::string>& args : commands_of(plan)) {
        const bool is_uninstall = args.size() == 3 && args[1] == "uninstall";
        platform::Command command = set_tool_path_env(state, *rustup, "rustup");
        command.args = std::move(args);
        command.working_dir = project;
        const std::optional<std::uint64_t> position = jobs::log_position(*tools.target.job);
        const runner::RunOutcome outcome = runner::run_logged(tools.target, command);
        if (outcome) continue;
        if (is_uninstall) {
            remove_damaged_toolchain_folder(tools, plan.toolchain);
            continue;
        }
        if (recent_log_shows_disk_full(tools)) return std::unexpected(rust_folder_full_message());
        if (position && mentions_rustup_download_unreachable(jobs::lines_since(*tools.target.job, *position)))
            return std::unexpected(offline_sentence(missing_toolchain(plan, error), project));
        return std::unexpected("Rust: " + outcome.error());
    }

    auto second = probe_rust_toolchain(state, project);
    if (second) {
        log_line(tools, "The Rust toolchain answers again.");
        return std::optional<std::string>(std::move(*second));
    }
    if (is_disk_full_message(second.error())) {
        log_line(tools, second.error());
        return std::unexpected(rust_folder_full_message());
    }
    return std::unexpected(repair_failed_sentence(plan, second.error()));
}

}  // namespace kelvoranth::install
