#pragma once
// play/play_run.h: what the steps of one play job share. Inside the play job only.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "launcher/help_cache/help_cache.h"
#include "launcher/jobs/job_run.h"
#include "launcher/presets/output_size.h"
#include "play/game_start.h"
#include "play/running_game.h"
#include "runner/runner.h"

namespace kelvoranth::workspace {
class Workspace;
}

namespace kelvoranth::play {

namespace fs = std::filesystem;

struct PlayRun {
    PlayRun(jobs::JobContext& job_context, const jobs::SaveChoice& save_choice);

    jobs::JobContext& context;
    const jobs::SaveChoice& save;
    const records::Project& project;
    const jobs::JobSettings& plan;
    const workspace::Workspace& workspace;
    help_cache::HelpCache& help;
    runner::RunTarget target;
    presets::ScreenQuery screen = presets::real_screen();
    // The game's record beside its data while it runs; the start hooks fill it.
    std::shared_ptr<RunningGameWatch> running_record;

    [[nodiscard]] Guarded<jobs::Job>& job() const { return *context.job; }
    // A plain line: the page hears of it with the next step or run line.
    void log(std::string_view line) const;
    [[nodiscard]] jobs::Outcome step(std::string_view text) const;
    // The light check before every start: Fix and verify without the heavy
    // fixes; a fix it cannot make ends the play.
    [[nodiscard]] jobs::Outcome check_known_problems() const;
    // Just before the game starts: stoppable, the earlier run's lines gone,
    // no record of a failed last run.
    void mark_game_starting() const;
    // After it: neither stoppable nor holding a process; whether Stop was asked.
    bool mark_game_ended() const;
    // The launcher's PlayStation-pad switch as it is now, at the game's start.
    [[nodiscard]] bool pads_switch_on() const;
};

// The program road: a built program that is not the runtime.
[[nodiscard]] jobs::Outcome play_program(const PlayRun& run, const StartAnswer& start);
// The runtime road: the runtime's own build, or a program with its run command.
[[nodiscard]] jobs::Outcome play_runtime(const PlayRun& run, const StartAnswer& start);

// What the runner calls once a game of the runtime has
// started: opens the play session, records the launch beside the build,
// starts the window fitting when full screen is chosen, and hands the start
// to the window face's splash when there is one, and tells the controller
// keys which game now runs from `program` (launch_start.cpp).
[[nodiscard]] runner::OnStarted game_start_hook(const PlayRun& run, const fs::path& program);
// The same for a plain program: the play session and the launch record
// (also for a program of the player's own), no window fitting, no splash,
// no controller keys.
[[nodiscard]] runner::OnStarted program_start_hook(const PlayRun& run);

// A Windows program goes through the player's runner (Wine); others as they are.
[[nodiscard]] std::expected<platform::Command, std::string> for_this_system(const PlayRun& run,
                                                                            platform::Command command);

}  // namespace kelvoranth::play
