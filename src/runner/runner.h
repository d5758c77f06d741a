#pragma once
// runner/runner.h: the process runner. Runs one outside program for a job,
// streams both of its outputs line by line into the job's log, and returns
// once the program and everything that kept its output open have ended.
// Job threads only (never the window thread): a call blocks for the whole
// run. It takes only the job's lock, one short step at a time, never while
// it waits.
//
// One operation, `run_logged`, in several instances that differ only in
// what happens once the child's process id is known (the hook) and in how
// standard output's lines are treated. The runner never ends its child:
// the job's stop does, through the held process a hook stores in the job.

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/guarded.h"
#include "json/value.h"
#include "launcher/jobs/job.h"
#include "platform/command.h"
#include "platform/stop_programs.h"
#include "privacy/privacy.h"

namespace kelvoranth::workspace {
class Workspace;
}

namespace kelvoranth::runner {

// Success, or one English sentence saying what happened: "could not start
// {program}: {reason}", "{program} ended with exit code: 3", "{program}
// ended with signal: 11 (SIGSEGV)", or the system's words when the wait
// failed.
using RunOutcome = std::expected<void, std::string>;

// What a run is for: the job it logs into, how the window learns of new
// lines, and what a console-run record needs (the workspace's data folder
// and this machine's private values).
struct RunTarget {
    jobs::SharedJob job;
    jobs::ChangeSignal changed;
    std::shared_ptr<const workspace::Workspace> workspace;
    privacy::Machine machine;
    // Between the TERM and the KILL when a watched test-harness run is
    // stopped.
    std::chrono::nanoseconds harness_stop_grace = platform::process_tree_grace;
};

// The target of a job body's runs.
[[nodiscard]] RunTarget run_target(const jobs::JobContext& context);

// The child as a hook sees it: its id, and the process held so that it
// can be stopped (absent only where pidfds are missing).
struct StartedProgram {
    std::uint32_t pid = 0;
    std::shared_ptr<const platform::HeldProcess> process;
};
// Called on the runner's thread right after the start, before anything
// else is done with the child, with no lock held; it must return promptly
// (the child's output waits in its pipes meanwhile).
using OnStarted = std::function<void(const StartedProgram&)>;

// Cargo's JSON messages about built programs ("compiler-artifact" with an
// "executable"), collected by `run_logged_cargo`. The caller empties it
// before the run and reads it after.
using CargoArtifacts = std::shared_ptr<Guarded<std::vector<json::Value>>>;

// Plain lines on both streams, no hook: git, builds, tool installs.
[[nodiscard]] RunOutcome run_logged(const RunTarget& target, const platform::Command& command);

// Cargo started with "--message-format=json-render-diagnostics": artifact
// messages go into `artifacts`, a diagnostic's rendered text into the log
// as one entry, other JSON nowhere; anything else is logged as it is.
[[nodiscard]] RunOutcome run_logged_cargo(const RunTarget& target, const platform::Command& command,
                                          const CargoArtifacts& artifacts);

// A program the job's stop can end: the hook stores the child's id and the
// held process in the job (`pid`, `child`); the caller clears both after
// the run.
[[nodiscard]] RunOutcome run_logged_stoppable(const RunTarget& target, const platform::Command& command);
// The shader and pipeline warm-up: the same hook.
[[nodiscard]] RunOutcome run_logged_warm_up(const RunTarget& target, const platform::Command& command);

// The play side's starts; the play job hands in its hook: the game
// (`run_logged_play`, and through Streamline), a plain project's program
// (`run_logged_console`). These programs outlive the launcher when it ends
// first (the window closed or the launcher killed mid-play): the play's
// record lets the next start find them.
[[nodiscard]] RunOutcome run_logged_play(const RunTarget& target, const platform::Command& command,
                                         const OnStarted& on_started);
[[nodiscard]] RunOutcome run_logged_console(const RunTarget& target, const platform::Command& command,
                                            const OnStarted& on_started);
[[nodiscard]] RunOutcome run_logged_streamline(const RunTarget& target, const platform::Command& command,
                                               const OnStarted& on_started);

}  // namespace kelvoranth::runner
