#pragma once
// play/game_start.h: how an installed build wants its game started, read
// from the build's own help texts, and the small tools the play job uses on
// the way: whole-word tests of help texts, the console-argument test, the
// build's play options, the program check, the stoppable run of a
// preparation program and the bookkeeping of preparation time.
// Job threads; the help probes may start the build's program once per
// subcommand (the cache keeps the answers).

#include <chrono>
#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/guarded.h"
#include "launcher/help_cache/help_cache.h"
#include "launcher/jobs/job.h"
#include "launcher/presets/output_size.h"
#include "platform/command.h"
#include "records/project.h"
#include "runner/runner.h"

namespace kelvoranth::workspace {
class Workspace;
}

namespace kelvoranth::play {

namespace fs = std::filesystem;

// What the build's "run" subcommand offers.
enum class StartKind {
    none,      // no run command the launcher can use
    execute,   // "run <game program> --execute"
    game_dir,  // "run --game-dir <folder>"
};

struct StartAnswer {
    // The project's archive program exports the Agility SDK version and
    // answers a run help.
    bool archive_run = false;
    StartKind kind = StartKind::none;
    bool console = false;     // game_dir only: "run" also takes "--console"
    bool takes_repo = false;  // game_dir only: "run" also takes "--repo"
    friend bool operator==(const StartAnswer&, const StartAnswer&) = default;
};

// How the project's build is started, given the number of the project's own
// arguments in the plan (any makes the answer kind none). Never fails: every
// obstacle on the way answers kind none.
[[nodiscard]] StartAnswer game_start_command(const records::Project& project, std::size_t project_arg_count,
                                             const workspace::Workspace& workspace, help_cache::HelpCache& help);

// The text holds `word` as a whole token; tokens are separated by Unicode
// white space and by "," "<" "=" "[" "]" (not ">").
[[nodiscard]] bool has_token(std::string_view text, std::string_view word);

// An argument before the first lone "--" is "--console" or begins with
// "--console=".
[[nodiscard]] bool find_console_arg(const std::vector<std::string>& args);

// One of "--series-s", "--res", "--dlss", "--set", "--no-framegen-ready" is a
// word of the text split at Unicode white space only.
[[nodiscard]] bool args_have_game_options(std::string_view text);

// The text when `args_have_game_options` takes it, else none.
[[nodiscard]] std::optional<std::string> keep_args_with_launch_flags(std::optional<std::string> text);

// The build's play help names a play option and the play translation takes
// the plan with it (its result is dropped).
[[nodiscard]] bool play_options_usable(const fs::path& program, const jobs::JobSettings& plan,
                                       help_cache::HelpCache& help,
                                       const presets::ScreenQuery& screen = presets::real_screen());

// The path when it is a regular file, or a folder named "<name>.app" (an
// application bundle); else "{path} is missing: install the build again.".
[[nodiscard]] std::expected<fs::path, std::string> check_program_exists(const fs::path& path);

// How a preparation run ended. A stop wins over whatever the run gave.
struct RunStopped {
    friend bool operator==(const RunStopped&, const RunStopped&) = default;
};
struct RunSucceeded {
    friend bool operator==(const RunSucceeded&, const RunSucceeded&) = default;
};
struct RunFailed {
    std::string error;
    friend bool operator==(const RunFailed&, const RunFailed&) = default;
};
using PreparationOutcome = std::variant<RunStopped, RunSucceeded, RunFailed>;

// Runs a preparation program so the job's Stop ends it: the job is marked
// stoppable around the run, which goes through the stoppable runner (output
// into the job's log, the held process in the job); afterwards the mark and
// the recorded process are cleared and the stop request is read.
[[nodiscard]] PreparationOutcome run_process_until_stopped(const runner::RunTarget& target,
                                                           const platform::Command& command);

// Adds the time from `start` to now (zero when `start` lies ahead) to the
// preparation seconds of the job's telemetry state; nothing without one.
void add_preparation_time(Guarded<jobs::Job>& job, std::chrono::steady_clock::time_point start);

}  // namespace kelvoranth::play
