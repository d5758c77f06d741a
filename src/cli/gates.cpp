/*
 * Decides whether a headless run may go ahead, from the command, the settings value it is given
 * and a window check, and words the refusal when it may not. The command table says which gates
 * apply to a command, and gate_failure walks them in a fixed order, stopping at the first that
 * fails. Nothing is kept between calls.
 */
#include "cli/gates.h"

#include <fmt/core.h>

#include <type_traits>
#include <variant>

#include "cli/commands.h"
#include "cli/data_folder_claims.h"

namespace kelvoranth::cli {
namespace {

CliFailure refused(std::string_view message) { return CliFailure{FailureKind::refused, std::string(message)}; }

}  // namespace

// A command without a row answers false here but true in is_changing, so it skips the harness
// switch and still meets the other gates.
bool needs_harness(const CommandKind& command) {
    const CommandRow* row = row_of(command);
    return row != nullptr && row->needs_harness;
}

bool is_changing(const CommandKind& command) {
    // A command no row makes never runs; until the dispatcher refuses it, it
    // is held to every gate.
    const CommandRow* row = row_of(command);
    return row == nullptr || row->section == Section::changing;
}

bool needs_gates(const CommandKind& command) { return needs_harness(command) || is_changing(command); }

// Meant for changing commands only: whatever is neither a job nor a Set comes out as "Harness".
std::string_view started_name(const CommandKind& command) {
    if (const auto* job = std::get_if<Job>(&command)) {
        switch (job->kind) {
            case JobKind::install: return "Install";
            case JobKind::update: return "Update";
            case JobKind::play: return "Play";
            case JobKind::fix: return "Fix";
            case JobKind::dev_run: return "Dev-run";
        }
    }
    if (std::holds_alternative<Set>(command)) return "Set";
    return "Harness";
}

// A missing member and a value of another type both count as off, so the text "true" or the number
// 1 opens no gate.
bool setting_is_true(const json::Value& settings, std::string_view key) {
    const json::Value* member = settings.find(key);
    const bool* value = member ? member->if_bool() : nullptr;
    return value && *value;
}

bool developer_mode_on(const json::Value& settings) {
    return setting_is_true(settings, "developer_mode") || setting_is_true(settings, "agent_access");
}

std::string window_check_failure_text(const CommandKind& command) {
    return fmt::format("could not check whether Kelvoranth is running ({}), so {} was not started",
                       window_lock_unreadable, started_name(command));
}

std::optional<CliFailure> gate_failure(const CliCommand& command, const json::Value& settings,
                                       const WindowCheck& window_check) {
    const CommandKind& kind = command.command;
    if (needs_harness(kind) && !setting_is_true(settings, "harness_on")) return refused(harness_off_text);
    if (!is_changing(kind)) return std::nullopt;
    // The check runs (and can fail) before the switches are looked at, but
    // what it found is reported last.
    const std::expected<bool, std::string> running = window_check();
    if (!running) return CliFailure{FailureKind::error, window_check_failure_text(kind)};
    // Either switch passes this line, so agent_access alone satisfies it and the next one, while
    // developer_mode alone is stopped by the next.
    if (!developer_mode_on(settings)) return refused(developer_mode_off_text);
    if (!setting_is_true(settings, "agent_access")) return refused(agent_access_off_text);
    if (*running) return refused(window_open_text);
    return std::nullopt;
}

}  // namespace kelvoranth::cli
