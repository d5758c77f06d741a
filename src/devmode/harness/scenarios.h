#pragma once
// devmode/harness/scenarios.h: the scenarios one project can run: the
// built-ins, its clone's ".kelvoranth/harness.json" and the player's
// "harness/*.json" in the workspace, later ones replacing earlier ones of the
// same name; the checks of a scenario's limits; the reading of one file,
// used whole or not at all. Caller's thread; no lock; reads files anew on
// every call.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/scenario.h"

namespace kelvoranth::harness {

// The largest scenario file read (256 KiB).
inline constexpr std::uintmax_t max_scenario_file_bytes = 262'144;

// None when the scenario meets every limit, else the first fault's message.
[[nodiscard]] std::optional<std::string> check_scenario(const Scenario& scenario);

// None when no regular file is there; else the file's text, or why it
// cannot be used ("larger than 256 KB", a read error, invalid UTF-8).
[[nodiscard]] std::expected<std::optional<std::string>, std::string> read_scenario_file(
    const std::filesystem::path& path);

// The file's scenarios, each checked and given `source`; or the first fault.
[[nodiscard]] std::expected<std::vector<Scenario>, std::string> parse_scenarios(std::string_view text,
                                                                                std::string_view source);

// Each added scenario replaces every one of its name in `list` and goes last.
void merge_harness_scenarios(std::vector<Scenario>& list, std::vector<Scenario> added);

// The project's list: `clone` is its clone folder, `workspace` the data folder.
[[nodiscard]] ScenarioList load_scenarios(const std::filesystem::path& clone, const std::filesystem::path& workspace);

}  // namespace kelvoranth::harness
