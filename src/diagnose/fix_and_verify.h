#pragma once
// diagnose/fix_and_verify.h: "Fix and verify": the known-problem diagnosis
// of one installed project on this PC, every problem it names handed to the
// fix engine in its order, and one verdict. The full check (the job of its
// own) also runs the heavy fixes and measures the data drive; the light
// check before a play does neither. Job thread; the job record's lock only
// for moments, never the launcher state's.

#include <filesystem>
#include <functional>
#include <string>

#include "launcher/jobs/job_run.h"

namespace kelvoranth::diagnose {

// What only the play side knows about starting the project's build.
struct PlayFacts {
    // The environment text a play would hand the game.
    std::function<std::string(const std::filesystem::path& program, const jobs::JobSettings& plan)> launch_env;
    // The build's start takes the game's files (its start mode or the
    // runtime mark); false when its program starts on its own.
    std::function<bool(const records::Project& project, const jobs::JobSettings& plan)> start_uses_game;
};

// Success: every problem fixed or checked ("Verified: ..." logged).
// Failure: the installed program's sentence, or the fix failures joined
// with " | ".
[[nodiscard]] jobs::Outcome fix_and_verify_job(jobs::JobContext& context, const PlayFacts& facts, bool full_check);

}  // namespace kelvoranth::diagnose
