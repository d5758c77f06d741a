/*
 * Runs tool installs in the background and keeps the last state of each. A request is looked up in
 * the catalogue, marked running in the shared table and handed to a detached thread. That thread
 * turns the installer's kind into a command, runs it to its end and reads the exit as done or
 * failed. The order matters: the mark comes before the thread, and the final state before the last
 * change signal, so whoever answers that signal finds the result in the table.
 */
#include "devmode/tools/installs.h"

#include <fmt/format.h>

#include <deque>
#include <system_error>

#include "install/toolchain_probe.h"
#include "platform/captured_run.h"
#include "platform/threads.h"
#include "platform/utf8_text.h"
#include "privacy/privacy.h"

namespace kelvoranth::dev_tools {
namespace {

constexpr std::string_view homebrew_page = "https://brew.sh/";

struct Prepared {
    std::optional<platform::Command> command;
    std::string refusal;  // without a command
};

// Gives either a command or the refusal text, which run_install stores as the message of a failed
// state.
Prepared prepare(const InstallPlace& place, const ToolInstaller& installer) {
    switch (installer.kind) {
        case ToolInstaller::Kind::winget: return {winget_command(installer.package), {}};
        case ToolInstaller::Kind::npm: {
            static constexpr std::string_view npm_name[] = {"npm"};
            // The shared look-ups are asked first, then PATH is searched for the full path the
            // command needs; a miss in either gives the same refusal.
            if (place.programs->programs_found(npm_name).empty()) return {std::nullopt, std::string(npm_missing)};
            const std::optional<std::filesystem::path> npm = platform::find_program_on_path("npm");
            if (!npm) return {std::nullopt, std::string(npm_missing)};
            return {npm_command(*npm, installer.package), {}};
        }
        case ToolInstaller::Kind::homebrew:
            // Homebrew's usual prefixes on Apple silicon and Intel Macs, tried in that order. With
            // the error code, a path that cannot be read counts as absent instead of throwing.
            for (const char* brew : {"/opt/homebrew/bin/brew", "/usr/local/bin/brew"}) {
                std::error_code ec;
                if (std::filesystem::is_regular_file(brew, ec)) return {homebrew_command(brew, installer), {}};
            }
            return {std::nullopt, "Homebrew is not installed: see " + std::string(homebrew_page)};
        case ToolInstaller::Kind::page_only: break;
    }
    // install_tool turns page_only away before any thread starts, so this text answers a direct
    // call of run_install.
    return {std::nullopt, "This tool has no installer on this system."};
}

ToolInstallState outcome_of(const ToolInstaller& installer, const platform::Command& command) {
    std::expected<platform::CapturedRun, std::string> run = platform::run_captured(command);
    if (!run) return {ToolInstallState::Stage::failed, run.error()};
    // An empty exit code never equals 0, so a program ended by a signal goes on to the checks
    // below.
    if (run->exit.code == 0) return {ToolInstallState::Stage::done, {}};
    const std::string text = platform::lossy_utf8(run->output) + platform::lossy_utf8(run->error);
    // For winget, a package found to be already installed counts as done; that is read from the
    // text of both streams.
    if (installer.kind == ToolInstaller::Kind::winget &&
        install::parse_exit_code(text) == install::InstallExitKind::AlreadyInstalled)
        return {ToolInstallState::Stage::done, {}};
    // A program ended by a signal has no exit code: its status text says how it ended.
    if (!run->exit.code) return {ToolInstallState::Stage::failed, platform::exit_status_text(run->exit)};
    return {ToolInstallState::Stage::failed, failed_exit_message(*run->exit.code, text)};
}

}  // namespace

std::optional<ToolInstallState> InstallTable::state_of(std::string_view key) const {
    std::scoped_lock lock(mutex_);
    const auto found = states_.find(key);
    if (found == states_.end()) return std::nullopt;
    return found->second;
}

// The check and the mark share one lock, so two requests at once cannot both get true. A done or
// failed entry is replaced by a default state, running with no message, which lets a failed
// install be tried again.
bool InstallTable::begin(std::string_view key) {
    std::scoped_lock lock(mutex_);
    auto found = states_.find(key);
    if (found != states_.end() && found->second.stage == ToolInstallState::Stage::running) return false;
    states_.insert_or_assign(std::string(key), ToolInstallState{});
    return true;
}

void InstallTable::finish(std::string_view key, ToolInstallState state) {
    std::scoped_lock lock(mutex_);
    states_.insert_or_assign(std::string(key), std::move(state));
}

platform::Command winget_command(std::string_view package) {
    platform::Command command;
    command.program = "winget";
    command.args = {"install",
                    "--id",
                    std::string(package),
                    "--exact",
                    "--source",
                    "winget",
                    "--silent",
                    "--accept-package-agreements",
                    "--accept-source-agreements"};
    return command;
}

platform::Command homebrew_command(const std::filesystem::path& brew, const ToolInstaller& installer) {
    platform::Command command;
    command.program = brew;
    command.args.push_back("install");
    // The ghidra row on macOS gives "install --cask ghidra", the node row "install node".
    if (installer.cask) command.args.push_back("--cask");
    command.args.emplace_back(installer.package);
    return command;
}

platform::Command npm_command(const std::filesystem::path& npm, std::string_view package) {
    platform::Command command;
    command.program = npm;
    command.args = {"install", "--global", std::string(package)};
    return command;
}

std::string failed_exit_message(int code, std::string_view output) {
    // Holds views into `output`, at most four. With code 2 and the lines a, b, blank, c, d, e, the
    // blank is skipped and a drops out when e arrives: "exit 2: b | c | d | e".
    std::deque<std::string_view> tail;
    for (std::string_view rest = output; !rest.empty();) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        line = platform::trim_white_space(line);
        if (line.empty()) continue;
        tail.push_back(line);
        if (tail.size() > 4) tail.pop_front();
    }
    std::string joined;
    for (std::string_view line : tail) {
        if (!joined.empty()) joined += " | ";
        joined += line;
    }
    return privacy::scrub_private_tokens(fmt::format("exit {}: {}", code, joined), {});
}

std::expected<void, std::string> install_tool(const InstallPlace& place, std::string_view key,
                                              const jobs::ChangeSignal& changed) {
    const DevTool* tool = find_tool(key);
    if (!tool) return std::unexpected(fmt::format("Unknown tool: {}", key));
    const ToolInstaller& installer = tool->this_system();
    if (installer.is_page_only())
        return std::unexpected(fmt::format("{} is installed from its own page: {}", tool->name, tool->page));
    if (!place.installs->begin(key)) return {};
    changed.raise();
    // The thread outlives this call, so it owns copies of everything, the key as a string; the
    // copied place keeps the table and the look-ups alive.
    auto started = platform::start_detached([place, installer, key = std::string(key), changed]() mutable {
        run_install(place, installer, std::move(key), changed);
    });
    // No thread, no install: the row must not stay running for ever.
    if (!started) {
        place.installs->finish(key, {ToolInstallState::Stage::failed, started.error()});
        changed.raise();
    }
    // Success here means only that the request was accepted; a thread that did not start shows up
    // as a failed row.
    return {};
}

void run_install(const InstallPlace& place, const ToolInstaller& installer, std::string key,
                 const jobs::ChangeSignal& changed) {
    ToolInstallState outcome;
    // An exception must not skip finish below: the row would stay running and begin would refuse
    // that tool from then on.
    try {
        Prepared prepared = prepare(place, installer);
        outcome = prepared.command ? outcome_of(installer, *prepared.command)
                                   : ToolInstallState{ToolInstallState::Stage::failed, std::move(prepared.refusal)};
    } catch (const std::exception& e) {
        outcome = {ToolInstallState::Stage::failed, e.what()};
    }
    place.installs->finish(key, std::move(outcome));
    // Forgotten before the signal, so that a view refreshed by it looks for the new program again.
    place.programs->forget();
    changed.raise();
}

}  // namespace kelvoranth::dev_tools
