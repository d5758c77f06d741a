#pragma once
// runner/elevated_start.h: starting a program through Windows' administrator
// prompt after Windows refused its ordinary start for want of administrator
// rights (error 740), waiting for it and reporting how it ended. Two forms:
// `start_elevated` inside the process runner (the job's thread), and
// `elevated_start_thread` for the job that opens a project's own launcher
// (a thread of its own, reporting through a channel). Both block until the
// program has ended. The program's output is never captured on this road.
//
// Linux has no such prompt and no start here ever fails with error 740, so
// no Linux `ElevationPrompt` exists and nothing calls these on Linux: the
// request, the outcome's reading, the sentences and the steps are shared
// code, driven in tests by a fake prompt. The real prompt is Windows code
// (elevated_prompt_windows.cpp).

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "launcher/jobs/job.h"
#include "platform/command.h"
#include "runner/elevated_start_channel.h"

namespace kelvoranth::runner {

// The Windows error of an ordinary start that needs administrator rights.
inline constexpr std::uint32_t error_elevation_required = 740;
// The Windows error of a prompt answered No.
inline constexpr std::uint32_t error_cancelled = 1223;

// The shell verb that asks for administrator rights.
inline constexpr std::string_view administrator_verb = "runas";

// What the prompt is asked to start. The environment changes of the command
// do not reach an elevated program: the prompt takes only these.
struct PromptRequest {
    std::filesystem::path program;                     // as the caller gave it: a path or a bare name
    std::string parameters;                            // the arguments as one Windows command line
    std::optional<std::filesystem::path> working_dir;  // none: no folder is passed
    friend bool operator==(const PromptRequest&, const PromptRequest&) = default;
};
[[nodiscard]] PromptRequest prompt_request(const platform::Command& command);

// The program's last path component, or the program text itself when it has
// none, with what is not valid Unicode shown as U+FFFD. Windows' path rules
// (either slash separates, a drive prefix is no component), the only system
// that prompts, so the name is the same whichever system computes it.
[[nodiscard]] std::string elevated_display_name(const std::filesystem::path& program);

// How the prompt call went.
enum class PromptResult {
    started,                 // with a process handle to wait on
    started_without_handle,  // Windows gave none
    declined,                // the prompt was answered No
    failed,                  // another Windows error
};
// The call's success, whether a process handle came back, and the thread's
// last Windows error read right after the call.
[[nodiscard]] PromptResult classify_prompt(bool call_succeeded, bool has_process_handle,
                                           std::uint32_t last_error) noexcept;

// The elevated program, held until it has ended.
class ElevatedProcess {
public:
    virtual ~ElevatedProcess() = default;
    [[nodiscard]] virtual std::uint32_t pid() const = 0;
    // Waits without limit, then reads the exit code and lets the handle go.
    // None when the exit code could not be read.
    [[nodiscard]] virtual std::optional<std::uint32_t> wait_for_exit() = 0;
};

struct PromptOutcome {
    PromptResult result = PromptResult::failed;
    std::unique_ptr<ElevatedProcess> process;  // with `started`
    std::uint32_t error_code = 0;              // with `failed`
    std::string error_message;                 // with `failed`: Windows' own message for the code
};

// Shows Windows' administrator prompt and, when it is answered Yes, starts
// the program. Runs on the calling thread; a real prompt holds COM only
// around its own call, never across the wait.
class ElevationPrompt {
public:
    virtual ~ElevationPrompt() = default;
    [[nodiscard]] virtual PromptOutcome run(const PromptRequest& request) = 0;
};

#if defined(_WIN32)
// The system's prompt; stateless, so any thread may use it.
[[nodiscard]] ElevationPrompt& windows_elevation_prompt();
#endif

// A Windows exit code as the runner's messages show it: "exit code: 3", or
// in lower-case hex once its top bit is set ("exit code: 0xc0000005").
[[nodiscard]] std::string windows_exit_status_text(std::uint32_t exit_code);

// Called with the process id once the elevated program has started (the
// runner instance's start hook).
using OnElevatedStart = std::function<void(std::uint32_t pid)>;

// Closes the job's play run once the elevated program has ended, with the
// job locked: takes and clears the job's ended-by-launcher flag and, when
// the job carries a play session, ends it (`PlaySession::end_session`),
// stores the exit code and that flag in it (its memory peaks stay: nothing
// was sampled) and appends the text of its summary lines to `log` as one
// entry. Supplied by the runner, which owns those fields of the job.
using CloseElevatedRun = std::function<void(jobs::Job& locked_job, std::int32_t exit_code)>;

// The runner's branch after error 740. Logs, under the job lock, that the
// program is started through the prompt; runs the prompt; with a started
// program calls `on_started` (when set), waits for the end and then calls
// `close_run` (when set) under the job lock. Success when the program ended
// with exit code 0; else the sentence the runner reports. Blocks the job's
// thread until the elevated program has ended.
[[nodiscard]] std::expected<void, std::string> start_elevated(
    const jobs::SharedJob& job, const platform::Command& command, std::string_view display_name,
    ElevationPrompt& prompt, const OnElevatedStart& on_started, const CloseElevatedRun& close_run);

// The thread body of the own-launcher job's elevated start. Sends Started
// once the program runs, or one error sentence, and keeps the channel open
// until the program has ended, so the receiver tells a running program from
// an ended one by whether the channel is still open. The exit code is not
// reported. `prompt` must outlive the thread.
void elevated_start_thread(ElevatedStartSender sender, platform::Command command, std::string display_name,
                           ElevationPrompt& prompt) noexcept;

}  // namespace kelvoranth::runner
