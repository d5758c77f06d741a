#include "cli/headless.h"

#include <chrono>

#include "cli/data_folder_claims.h"
#include "cli/dispatch.h"
#include "cli/gates.h"
#include "cli/report.h"
#include "cli/views.h"
#include "launcher/settings/settings.h"
#include "platform/clock.h"
#include "platform/utf8_text.h"

namespace kelvoranth::cli {

void write_text(std::FILE* out, std::string_view text) { std::fwrite(text.data(), 1, text.size(), out); }

std::uint32_t main(CliCommand& command, const HeadlessServices& services, Streams streams) {
    const std::filesystem::path data_folder = settings::settings_dir();
    const auto refuse = [&](const CliFailure& failure) {
        report_failure(failure.kind, failure.message, command.json, streams.err);
        return static_cast<std::uint32_t>(exit_code(failure.kind));
    };
    if (needs_gates(command.command)) {
        const WindowCheck window_check = [&] { return window_open_on(data_folder); };
        if (auto failure = gate_failure(command, read_settings_value(), window_check)) return refuse(*failure);
    }
    // Held until the command's end: a second changing command on this data
    // folder is refused meanwhile, with these words to name the first.
    std::optional<platform::FileLock> claim;
    if (is_changing(command.command)) {
        auto claimed = claim_data_folder(data_folder, command.command);
        if (!claimed) return refuse(claimed.error());
        claim = std::move(*claimed);
    }
    return dispatch(command, command.json, services, streams);
}

void attach_parent_console() {
    // A process started here inherits its parent's terminal, pipe or file
    // descriptors: there is no console to attach to.
}

void drain_changes_headless(jobs::ChangeSignal changed, std::shared_ptr<ChangeWaiter> waiter) {
    // No page to spare here: each change is passed on at once, so a snapshot
    // waiting for the project list follows it without a pause.
    for (;;) {
        changed.park();
        if (changed.take()) waiter->note_change();
    }
}

std::string default_harness_scenario() { return "boot"; }

std::string path_text(std::filesystem::path path) { return platform::path_display_text(path); }

}  // namespace kelvoranth::cli
