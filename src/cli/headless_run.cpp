#include "cli/headless_run.h"

#include <variant>

#include "actions/act_runner.h"
#include "actions/write.h"
#include "cli/command.h"
#include "cli/report.h"
#include "cli/views.h"
#include "launcher/settings/settings.h"
#include "launcher/settings/settings_merge.h"

namespace kelvoranth::cli {

std::expected<std::optional<json::Value>, std::string> send_action(HeadlessRun& run, const actions::Action& action) {
    // The wire form, as the page sends it: one decoder for every sender.
    auto message = json::parse_text(actions::write_action(action));
    if (!message) return std::unexpected(message.error().message);
    auto outcome = actions::run_act(run.shared, *message, {}, actions::SaveAfter::nothing);
    if (!outcome) return std::unexpected(std::move(outcome.error()));
    if (auto* error = std::get_if<answers::ActionError>(&*outcome)) return std::unexpected(std::move(error->sentence));
    if (auto* value = std::get_if<json::Value>(&*outcome)) return std::optional<json::Value>(std::move(*value));
    return std::optional<json::Value>();
}

std::expected<void, std::string> save_settings_now(HeadlessRun& run) {
    auto held = run.shared.state.lock();
    if (!held) return std::unexpected(held.error().message);
    auto text = run.shared.settings_text.lock();
    if (!text) return std::unexpected(text.error().message);
    // Written afresh whatever was written before: a command's change is on
    // disk when it says so, or it says why not.
    (*text)->clear();
    // Only what this command changed goes over the file as it is now: a
    // window beside it may have changed other settings meanwhile.
    state::LauncherState& state = **held;
    return settings::save_settings_merged_in(settings::settings_dir(), state.settings, state.settings_own, **text);
}

std::uint32_t fail_command(const HeadlessRun& run, std::string_view message) {
    report_failure(FailureKind::error, message, run.json, run.streams.err);
    return static_cast<std::uint32_t>(exit_code(FailureKind::error));
}

void print_answer(const HeadlessRun& run, const json::Value& value, std::span<const std::string> lines) {
    print_output(run.json, value, lines, run.personal_values, run.streams.out);
}

}  // namespace kelvoranth::cli
