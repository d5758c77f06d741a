#pragma once
// devmode/harness/judge.h: the verdict on one harness run, from what the
// watch saw, what the play job answered and what the crash logs gained.
// Pure; any thread.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "devmode/harness/watch.h"
#include "records/scenario.h"
#include "records/verdict.h"

namespace kelvoranth::harness {

// What the run left besides the watch.
struct RunFacts {
    std::string repo;
    bool stop_requested = false;
    std::optional<std::string> play_failure;  // the play job's failure text
    std::vector<std::string> crashes;         // the crash excerpt
    std::optional<std::string> commit;        // built-from.txt, trimmed
};

// The first rule that applies decides: the player's Stop, a program that
// never started, else pass unless a fail marker, a grown crash log, a
// missing pass marker, an unclean end or too short a life gives a reason.
// `now` times a run that has no recorded exit; `clock_now` is the finish time.
[[nodiscard]] Verdict judge_run(const Scenario& scenario, const WatchState& watch, const RunFacts& facts,
                                std::chrono::steady_clock::time_point now,
                                std::chrono::system_clock::time_point clock_now);

// "Test harness: PASS (61.2 s)." and each reason on a line of its own after two spaces.
[[nodiscard]] std::vector<std::string> verdict_log_lines(const Verdict& verdict);

}  // namespace kelvoranth::harness
