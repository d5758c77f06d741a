/*
 * Turns a command into a request for the administrator prompt, runs the prompt, and reads the
 * outcome as either a process to wait on or one sentence saying why there is none. Both entry
 * points go through `prompt_request`, the prompt's `run` and then `start_failure`, which must come
 * back empty before `outcome.process` is used. After that they part: `start_elevated` works on the
 * job under its lock and judges the exit code, while `elevated_start_thread` only sends messages
 * through its channel.
 */
#include "runner/elevated_start.h"

#include <fmt/format.h>

#include <utility>
#include <vector>

#include "platform/utf8_text.h"
#include "platform/windows_command_line.h"
#include "platform/windows_texts.h"

namespace kelvoranth::runner {
namespace {

constexpr std::string_view no_handle_text = "Windows started the program but gave no handle to wait on.";
constexpr std::string_view unreadable_exit_text = "Could not read the program's exit code.";

std::string could_not_start(std::string_view display_name, std::string_view reason) {
    return fmt::format("could not start {} as administrator: {}", display_name, reason);
}

std::string declined_text(std::string_view display_name, std::string_view again) {
    return fmt::format(
        "{} needs administrator rights, and Windows' prompt was answered No, so it was not started. "
        "{} again and choose Yes to start it.",
        display_name, again);
}

// The sentence for a prompt that started nothing to wait on; none when it
// did start a program.
std::optional<std::string> start_failure(const PromptOutcome& outcome, std::string_view display_name,
                                         std::string_view again) {
    switch (outcome.result) {
        case PromptResult::started:
            // `started` with no process is treated like a missing handle, so an empty result here
            // lets both callers dereference `process` without a check of their own.
            if (outcome.process) return std::nullopt;
            return could_not_start(display_name, no_handle_text);
        case PromptResult::started_without_handle: return could_not_start(display_name, no_handle_text);
        case PromptResult::declined: return declined_text(display_name, again);
        case PromptResult::failed: break;
    }
    return could_not_start(display_name, platform::start_error_text(outcome.error_message, outcome.error_code));
}

std::expected<void, std::string> append_log_line(Guarded<jobs::Job>& job, std::string line) {
    // Held only for the push, so the job is not locked while the prompt is up or the program runs.
    auto held = job.lock();
    if (!held) return std::unexpected(std::move(held.error().message));
    (*held)->log.push_back(std::move(line));
    return {};
}

}  // namespace

PromptRequest prompt_request(const platform::Command& command) {
    std::vector<std::string> args;
    args.reserve(command.args.size());
    // Converted one by one before joining: the result is a single UTF-8 string, which the Windows
    // prompt later widens as a whole. Program and folder stay paths.
    for (const std::string& arg : command.args) args.push_back(platform::lossy_utf8(arg));
    return PromptRequest{
        .program = command.program,
        .parameters = platform::windows_command_line(args),
        .working_dir = command.working_dir,
    };
}

std::string elevated_display_name(const std::filesystem::path& program) {
    const std::string text = platform::path_display_text(program);
    // A view into `text`, shortened from the front only, so `text` must outlive it.
    std::string_view name = text;
    const auto is_letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    // Matters when no slash follows the drive: "C:tool.exe" gives "tool.exe", where the separator
    // search alone would find nothing to cut.
    if (name.size() >= 2 && name[1] == ':' && is_letter(name[0])) name.remove_prefix(2);
    if (const auto separator = name.find_last_of("/\\"); separator != std::string_view::npos)
        name.remove_prefix(separator + 1);
    // A trailing separator leaves nothing: "C:\Games\" is cut to "\Games\", then to "", and the
    // whole text is returned.
    return name.empty() ? text : std::string(name);
}

// `last_error` counts only after a failed call; on success it may be left over from earlier work
// and is ignored. A failure with 1223 reads as declined, one with 5 as failed.
PromptResult classify_prompt(bool call_succeeded, bool has_process_handle, std::uint32_t last_error) noexcept {
    if (call_succeeded) return has_process_handle ? PromptResult::started : PromptResult::started_without_handle;
    return last_error == error_cancelled ? PromptResult::declined : PromptResult::failed;
}

std::string windows_exit_status_text(std::uint32_t exit_code) {
    // 0x7fffffff still prints as 2147483647; 0x80000000 is the first value shown in hex.
    if ((exit_code & 0x80000000U) != 0) return fmt::format("exit code: {:#x}", exit_code);
    return fmt::format("exit code: {}", exit_code);
}

std::expected<void, std::string> start_elevated(const jobs::SharedJob& job, const platform::Command& command,
                                                std::string_view display_name, ElevationPrompt& prompt,
                                                const OnElevatedStart& on_started, const CloseElevatedRun& close_run) {
    // Logged before the prompt opens, so a job that cannot be locked starts nothing.
    if (auto logged = append_log_line(*job, fmt::format("{} asks for administrator rights: starting it through "
                                                        "Windows' administrator prompt. Its output is not shown here.",
                                                        display_name));
        !logged)
        return logged;

    const PromptOutcome outcome = prompt.run(prompt_request(command));
    // Leaves before either callback, so a declined or failed prompt calls neither `on_started` nor
    // `close_run`.
    if (auto failure = start_failure(outcome, display_name, "Press Play")) return std::unexpected(std::move(*failure));

    // The id is read before the wait because `wait_for_exit` gives up the handle it comes from.
    if (on_started) on_started(outcome.process->pid());
    const std::optional<std::uint32_t> exit_code = outcome.process->wait_for_exit();
    if (!exit_code) return std::unexpected(could_not_start(display_name, unreadable_exit_text));

    if (close_run) {
        // Locked only now, after the wait. The cast below keeps the bits: 0xc0000005 is handed on
        // as -1073741819, while the sentence further down uses the unsigned value.
        auto held = job->lock();
        if (!held) return std::unexpected(std::move(held.error().message));
        // Windows' exit codes are 32-bit words; the session keeps them signed.
        close_run(**held, static_cast<std::int32_t>(*exit_code));
    }
    // Reached after `close_run` whatever the code was; only the result returned depends on it
    // being zero.
    if (*exit_code == 0) return {};
    return std::unexpected(fmt::format("{} ended with {}", display_name, windows_exit_status_text(*exit_code)));
}

void elevated_start_thread(ElevatedStartSender sender, platform::Command command, std::string display_name,
                           ElevationPrompt& prompt) noexcept {
    const PromptOutcome outcome = prompt.run(prompt_request(command));
    if (auto failure = start_failure(outcome, display_name, "Open it")) {
        sender.send(std::move(*failure));
        return;
    }
    // Sent before the wait, so the receiver learns of the start while the program runs. A second
    // message follows only when the exit code cannot be read.
    sender.send(ElevatedStarted{});
    // The sender stays until the program has ended: the open channel is
    // how the job knows it still runs.
    if (!outcome.process->wait_for_exit()) sender.send(could_not_start(display_name, unreadable_exit_text));
}

}  // namespace kelvoranth::runner
