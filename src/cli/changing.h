// cli/changing.h: the arms of the dispatcher that change something: the job
// commands (install, update, play, fix, dev-run), `set` and `harness`. Each
// starts its work through the same action as the window's button, follows
// the job that action started to its end, prints one end line or object and
// gives the exit code. Main thread of a headless run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "cli/command.h"
#include "cli/headless_run.h"
#include "json/value.h"

namespace kelvoranth::cli {

[[nodiscard]] std::uint32_t run_job(HeadlessRun& run, const Job& command);
[[nodiscard]] std::uint32_t run_set(HeadlessRun& run, const Set& command);
[[nodiscard]] std::uint32_t run_harness(HeadlessRun& run, const Harness& command);

// What the answer of `play` leaves the command line to do.
struct PlayNextStep {
    enum class Kind { started, continue_with_saves, refused };
    Kind kind = Kind::refused;
    std::string refusal;  // only for `refused`
    friend bool operator==(const PlayNextStep&, const PlayNextStep&) = default;
};
// Reads the answer's `next`, compared whole and exactly.
[[nodiscard]] PlayNextStep play_next_step(const json::Value& answer);

// The command word a job command's JSON result names.
[[nodiscard]] std::string_view job_word(JobKind kind);
// The option word of `set`, as typed and as its result's key.
[[nodiscard]] std::string_view option_word(SetOption option);

inline constexpr std::string_view notice_not_accepted_text =
    "The legal notice was not accepted yet. Open Kelvoranth once and accept it.";
inline constexpr std::string_view asks_for_preset_text =
    "This project asks which launch preset to use. Pick it in the window once, then play from here.";
inline constexpr std::string_view asks_something_else_text =
    "Play asked something the command line cannot answer. Play it in the window once.";
inline constexpr std::string_view busy_text = "Wait for the current job to finish.";
inline constexpr std::string_view no_verdict_text = "The run ended without a verdict (see the log).";

}  // namespace kelvoranth::cli
