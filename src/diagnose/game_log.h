#pragma once
// diagnose/game_log.h: the game-log diagnosis. The output lines of a game run
// (the game's and its runtime's) compared with fixed failure signatures;
// every rule that fires gives a problem the player can act on. Pure: no
// state, no locks, any thread. Every test is a plain substring search within
// one line; the findings come in rule order, never in line order.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "diagnose/log_problem.h"

namespace kelvoranth::diagnose {

// `own_play_script`: the game ran with the switches of the project's own
// play script (chooses an advice of the unhandled-exception rule).
// `agility_ok`: the build's Agility SDK files are in place and checked and
// its program exports the SDK version (chooses the variant of the first rule).
[[nodiscard]] std::vector<LogFinding> scan_game_log(const std::vector<std::string>& lines, bool own_play_script,
                                                    bool agility_ok);

// The problems of `scan_game_log`, in the same order, without their ids.
[[nodiscard]] std::vector<LogProblem> diagnose_game_log(const std::vector<std::string>& lines, bool own_play_script,
                                                        bool agility_ok);

// `scan_game_log` over this one line, both flags false.
[[nodiscard]] std::vector<LogFinding> diagnose_log_lines(std::string_view line);

// The texts of which a line holds at least one wherever a rule fires on it
// (case as given): what `may_show_log_problem` looks for.
[[nodiscard]] std::span<const std::string_view> log_problem_texts();

// A cheap look before `diagnose_log_lines`: false only when no rule can
// fire on `line` (it holds none of the texts the rules look for).
[[nodiscard]] bool may_show_log_problem(std::string_view line);

// The DLL file names (at most 12, as written) that a "the title's own DLLs
// are missing:" line reports; none when it reports none.
[[nodiscard]] std::optional<std::vector<std::string>> missing_title_dlls(std::string_view line);

}  // namespace kelvoranth::diagnose
