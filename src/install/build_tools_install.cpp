/*
 * Works through remedies in stages, from a toolchain repair over a change to an installed Visual
 * Studio to winget installs, and discovers the tools afresh between stages so that the next one
 * acts on what is still missing. Control enters through run_tools_install, which calls
 * install_build_tools and turns its result, or a thrown std::exception, into the final state of
 * the job. Failures travel up as the error of a std::expected, already worded for the player. The
 * PC is read and changed through the functions of ToolsInstallSystem, which system_tools_install
 * fills with the real ones.
 */
#include "install/build_tools_install.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <chrono>

#include "install/toolchain_probe.h"
#include "install/toolchain_repair.h"
#include "launcher/jobs/job_steps.h"

namespace kelvoranth::install {
namespace {

using Outcome = std::expected<void, std::string>;

// More than display text: it is compared with the label of a plan step and handed to
// winget_steps_for and wait_for_tool, so a new spelling has to be known there too.
constexpr std::string_view cpp_label = "C++ build tools";
constexpr std::chrono::seconds build_tools_wait{600};

// Lets install_build_tools stop early and lets run_tools_install report success, so both share one
// idea of a complete set.
bool all_there(const records::FoundTools& found) {
    return found.git_program && found.cargo_program && found.build_tools_ready;
}

// Log lines of the install go in under the job's lock and raise nothing;
// only the step texts tell the page.
void log_line(const JobTools& tools, std::string_view line) { (void)jobs::append_job_line(*tools.target.job, line); }

void set_step(const JobTools& tools, std::string_view text) {
    (void)jobs::set_job_step(*tools.target.job, tools.target.changed, text);
}

std::string installing_step(std::string_view label) {
    return fmt::format("Installing {} (this can take a while)", label);
}

// Gives the end of the sentence built in run_visual_studio_installer, after "(code N): ", hence
// the lower-case start. The code must be the signed 32-bit value: an unsigned 3221225786 becomes
// -1073741510 and finds its case, but unconverted it would land in the default.
std::string installer_reason(std::int64_t code) {
    switch (code) {
        case 740:
        case 1602:
        case 5004:
        case -1073741510:
            return "the change was cancelled, or Windows' permission prompt was declined. Press Fix and verify again "
                   "and choose Yes when Windows asks.";
        case 1618:
            return "another installation is running. Let it finish (or restart Windows), then press Fix and verify "
                   "again.";
        case 1001: return "the Visual Studio Installer is already open. Close it, then press Fix and verify again.";
        case 1003:
        case 8006: return "Visual Studio is open. Close it, then press Fix and verify again.";
        case 5007:
            return "it refused the change because this PC does not meet one of its requirements (a restart Windows is "
                   "still waiting for can cause this). Restart Windows, then press Fix and verify again. If it refuses "
                   "again, open the Visual Studio Installer and press Modify on your Visual Studio: it shows what is "
                   "missing.";
        case 8010:
            return "this version of Windows is not supported by that Visual Studio. Update Windows, then press Fix and "
                   "verify again.";
        case -1073720687:
            return "it could not reach Microsoft's servers. Check the internet connection, then press Fix and verify "
                   "again.";
        // Codes without a case of their own get the manual route and the place of the logs, so the
        // player still has a next step.
        default:
            return "open the Visual Studio Installer, press Modify on your Visual Studio, add Desktop development with "
                   "C++, then press Fix and verify again. Its logs (dd_setup files in %TEMP%) say what failed.";
    }
}

// An error comes back solely when the installer ran and ended with a code other than 0 or 3010. A
// failed start, or a finish that leaves parts missing, is logged and returned as success, so
// callers must check the PC again and not take success to mean that the tools are there.
Outcome run_visual_studio_installer(const JobTools& tools, const ToolsInstallSystem& system,
                                    const platform::InstallerCommand& installer) {
    set_step(tools, installing_step(cpp_label));
    log_line(tools, fmt::format("Visual Studio is installed without the C++ libraries or the Windows SDK; adding them: "
                                "{} {}",
                                installer.program.string(), installer.arguments));
    const platform::SetupResult ran = system.run_setup_elevated(installer);
    if (!ran) {
        log_line(tools, "Could not start the Visual Studio Installer: " + ran.error());
        return {};
    }
    // The exit code is a 32-bit value that Windows prints signed.
    const auto code = static_cast<std::int64_t>(static_cast<std::int32_t>(*ran));
    // 3010 counts as finished, like 0. The wait gives the new parts time to be discovered; if it
    // runs out, that is just logged, and the caller's next check decides.
    if (code == 0 || code == 3010) {
        if (!system.wait_for_build_tools())
            log_line(tools,
                     "The Visual Studio Installer finished, but the C++ libraries or the Windows SDK are still missing.");
        return {};
    }
    log_line(tools, fmt::format("The Visual Studio Installer ended with code {}.", code));
    return std::unexpected(fmt::format("The Visual Studio Installer could not add the C++ build tools (code {}): {}",
                                       code, installer_reason(code)));
}

// What a failed winget run's words mean: done (logged), a failure, or
// worth one more try (none).
enum class StepVerdict { done, retry };
// Sorts winget's error text into three results: done, retry, or an error that ends the install. A
// cancelled prompt and a busy installer end it at once, without a second attempt. install_item
// uses this for both attempts.
std::expected<StepVerdict, std::string> tools_install_step(const JobTools& tools, std::string_view label,
                                                           std::string_view error) {
    switch (parse_exit_code(error)) {
        case InstallExitKind::AlreadyInstalled:
            log_line(tools, fmt::format("{} is already installed; checking it.", label));
            return StepVerdict::done;
        // Counts as done although a restart is pending, so the remaining steps go on; the
        // discovery at the end shows whether the tool can already be used.
        case InstallExitKind::RestartPending:
            log_line(tools, fmt::format("{} is installed; Windows asks for a restart to finish ({}).", label, error));
            return StepVerdict::done;
        case InstallExitKind::Cancelled:
            return std::unexpected(
                fmt::format("{}: the install was cancelled, or Windows' permission prompt was "
                            "declined ({}). Press Install again and choose Yes when Windows asks.",
                            label, error));
        case InstallExitKind::Busy:
            return std::unexpected(
                fmt::format("{}: another installation is running, or Windows needs a restart first "
                            "({}). Let it finish (or restart Windows), then press Install again.",
                            label, error));
        case InstallExitKind::Other: break;
    }
    // Retry merely says that the error had no clearer meaning. After the second attempt the same
    // verdict makes install_item give up.
    return StepVerdict::retry;
}

// Any label other than Rust or Git gets the C++ page, so a new kind of step needs its own line
// here.
std::string_view by_hand_page(std::string_view label, const ToolPages& pages) {
    if (label == "Rust") return pages.rust;
    if (label == "Git") return pages.git;
    return pages.cpp_build_tools;
}

platform::Command winget(std::vector<std::string> args) {
    platform::Command command;
    command.program = "winget";
    command.args = std::move(args);
    return command;
}

// Makes at most two attempts, with a refresh of winget's sources between them. Success means that
// winget reported success or that tools_install_step read its error as done; whether the tool
// really works is left to install_build_tools.
Outcome install_item(const JobTools& tools, const ToolsInstallSystem& system, const ToolInstallStep& item) {
    set_step(tools, installing_step(item.label));
    const runner::RunOutcome first = system.run_logged(item.command);
    if (first) return {};
    auto verdict = tools_install_step(tools, item.label, first.error());
    if (!verdict) return std::unexpected(std::move(verdict.error()));
    if (*verdict == StepVerdict::done) return {};

    log_line(tools, fmt::format("{}: winget failed ({}); retrying once.", item.label, first.error()));
    set_step(tools, "Resetting winget's package list, then trying again");
    // The forced reset is tried when the plain update fails. Its own result is dropped, because
    // the second install attempt shows whether the sources work again.
    if (!system.run_logged(winget({"source", "update"})))
        (void)system.run_logged(winget({"source", "reset", "--force"}));
    const runner::RunOutcome second = system.run_logged(item.command);
    if (second) return {};
    verdict = tools_install_step(tools, item.label, second.error());
    if (!verdict) return std::unexpected(std::move(verdict.error()));
    if (*verdict == StepVerdict::done) return {};
    // Reached when the second error also has no clearer meaning. The format numbers its arguments
    // because the label appears twice.
    return std::unexpected(fmt::format("{0}: {1}. Install {0} by hand from {2} and press Fix again.", item.label,
                                       second.error(), by_hand_page(item.label, system.pages)));
}

std::vector<std::string> labels_of(const std::vector<ToolInstallStep>& plan) {
    std::vector<std::string> labels;
    for (const ToolInstallStep& item : plan) labels.push_back(item.label);
    return labels;
}

// Repairs the toolchain when cargo is missing although rustup is there.
Outcome repair_when_rustup_only(const records::FoundTools& found, const ToolsInstallSystem& system) {
    // Covers the case where the winget step brought rustup but cargo is still not found. The
    // similar check at the start of install_build_tools cannot see this, since rustup was not
    // there yet.
    if (found.cargo_program || !system.rustup_present()) return {};
    return system.repair_rust();
}

}  // namespace

// With git found, the C++ tools not ready, no cargo but rustup present, the list holds just "C++
// build tools". Rust is left out because installing it again is not the remedy; repair_rust is.
std::vector<ToolInstallStep> build_tools_plan(const records::FoundTools& found, bool rustup_present) {
    std::vector<std::string> missing;
    if (!found.git_program) missing.emplace_back("Git");
    if (!found.build_tools_ready) missing.emplace_back(cpp_label);
    if (!found.cargo_program && !rustup_present) missing.emplace_back("Rust");
    return winget_steps_for(missing);
}

// `found` is a snapshot, so it is read again after each stage that may have changed the PC.
// Returning early on a complete set means that no installer or package manager is started on a PC
// that is ready.
Outcome install_build_tools(const JobTools& tools, const ToolsInstallSystem& system) {
    records::FoundTools found = system.discover();
    if (all_there(found)) return {};
    // Comes before the other stages, and a failed repair ends the whole install here: neither the
    // Visual Studio Installer nor winget is run after it.
    if (!found.cargo_program && system.rustup_present()) {
        if (auto repaired = system.repair_rust(); !repaired) return repaired;
        found = system.discover();
        if (all_there(found)) return {};
    }
    if (!found.build_tools_ready) {
        if (const auto parts = system.missing_msvc_parts(); !parts.empty())
            log_line(tools, fmt::format("The C++ build tools are missing: {}.", fmt::join(parts, ", ")));
        // None when there is no Visual Studio to modify; the C++ tools then stay in the winget
        // plan below.
        if (const auto installer = system.installer_command()) {
            const Outcome modified = run_visual_studio_installer(tools, system, *installer);
            found = system.discover();
            // With Git and cargo there, the C++ tools are the sole open point, so the installer's
            // failure is the final answer. If Git or cargo is missing too, that failure is dropped
            // and the plan is tried. An installer that reported success without making the tools
            // ready also leads on to the plan.
            if (found.git_program && found.cargo_program) {
                if (found.build_tools_ready) return {};
                if (!modified) return modified;
            }
        }
    }

    // Built from the newest `found`, so whatever the stages above have put right is not installed
    // a second time.
    const std::vector<ToolInstallStep> plan = build_tools_plan(found, system.rustup_present());
    // Nothing to install asks nothing of the package manager, so the final
    // toolchain repair still gets its turn.
    if (!plan.empty()) {
        if (!system.has_package_manager)
            return std::unexpected(
                fmt::format("Installing {} is not available on this system: install them by hand, "
                            "then press Install missing tools again.",
                            fmt::join(labels_of(plan), ", ")));
        // Tested after has_package_manager, which speaks for the kind of system; this one asks
        // whether winget really starts on this PC.
        if (!system.winget_runs())
            return std::unexpected(
                fmt::format("winget (the Windows package manager) is not on this PC. Install them "
                            "by hand: {}, {} and the Visual Studio Build Tools (Desktop development "
                            "with C++).",
                            system.pages.git_site, system.pages.rust_site));
    }
    // The first failing step ends the loop and becomes the result. Steps already done stay
    // installed, and the next run leaves them out because discovery finds them.
    for (const ToolInstallStep& item : plan) {
        if (auto installed = install_item(tools, system, item); !installed) return installed;
        // winget can report success while libraries or the SDK are still missing, so after the C++
        // step the Visual Studio Installer gets a chance to add them. Its result is dropped
        // because the check of the missing parts at the end decides.
        if (item.label != cpp_label || system.missing_msvc_parts().empty()) continue;
        if (const auto installer = system.installer_command())
            (void)run_visual_studio_installer(tools, system, *installer);
    }

    found = system.discover();
    if (auto repaired = repair_when_rustup_only(found, system); !repaired) return repaired;
    const std::vector<std::string> parts = system.missing_msvc_parts();
    // Either sign is enough: no missing parts, or a discovery that calls the build tools ready.
    // That extra discovery runs only when parts are listed, since || stops at the first true.
    if (parts.empty() || system.discover().build_tools_ready) return {};
    return std::unexpected(
        fmt::format("The C++ build tools are still missing {}. Open the Visual Studio Installer, "
                    "press Modify on your Visual Studio, add them under Individual components, then "
                    "press Install missing tools again.",
                    fmt::join(parts, ", ")));
}

// The lambdas outlive this call, so they capture copies of what they need from `tools` and not the
// reference itself. has_package_manager and pages keep the defaults from the struct.
ToolsInstallSystem system_tools_install(const JobTools& tools) {
    ToolsInstallSystem system;
    system.discover = [state = tools.state] { return discover_tools(*state); };
    system.rustup_present = [] { return find_rustup().has_value(); };
    // Drops the value of a successful repair and passes its error on, to fit the result type that
    // the install stages share.
    system.repair_rust = [tools]() -> Outcome {
        auto repaired = repair_rust_toolchain(tools, std::nullopt);
        if (!repaired) return std::unexpected(std::move(repaired.error()));
        return {};
    };
    system.missing_msvc_parts = [] { return platform::missing_msvc_parts(); };
    system.installer_command = [] { return platform::build_tools_installer_command(); };
    system.run_setup_elevated = [](const platform::InstallerCommand& installer) {
        return platform::run_setup_elevated(installer.program.string(), installer.arguments);
    };
    system.wait_for_build_tools = [state = tools.state] { return wait_for_tool(*state, cpp_label, build_tools_wait); };
    system.winget_runs = [] { return tool_runs("winget"); };
    system.run_logged = [target = tools.target](const platform::Command& command) {
        return runner::run_logged(target, command);
    };
    return system;
}

Outcome install_build_tools(const JobTools& tools) { return install_build_tools(tools, system_tools_install(tools)); }

// Ends the job on the normal path and on the error path alike. The discovery is made before the
// lock is taken, so the job is not held while the PC is searched.
void run_tools_install(const JobTools& tools, const ToolsInstallSystem& system) {
    Outcome installed;
    // Without this catch a std::exception would leave the function before `running` is cleared,
    // and the job would look as if it were still at work.
    try {
        installed = install_build_tools(tools, system);
    } catch (const std::exception& error) {
        installed = std::unexpected(std::string("internal error: ") + error.what());
    }
    const records::FoundTools found = system.discover();
    auto held = tools.target.job->lock();
    if (!held) return;
    jobs::Job& job = **held;
    job.running = false;
    // A failure from the install comes first, even if the new discovery finds all the tools. The
    // stage stays short and the full sentence goes into the log.
    if (!installed) {
        job.failed = true;
        job.stage = "Tools not installed (see the log)";
        job.log.push_back("ERROR: " + installed.error());
    } else if (all_there(found)) {
        job.stage = "Tools installed: ready to install projects";
    } else {
        // The install can succeed with a tool still absent: it ends well when no C++ parts are
        // missing, even if Git is not found afterwards. The new discovery therefore has the last
        // word.
        job.failed = true;
        job.stage = fmt::format("Still missing: {}. A restart of Windows can help.",
                                fmt::join(records::missing_build_tools(found), ", "));
    }
    // Raised after running, failed, stage and log have been set, so whoever reads the job on this
    // signal finds its final state.
    tools.target.changed.raise();
}

}  // namespace kelvoranth::install
