/*
 * Turns the saved settings into the arguments and the NAME=value lines a project starts with.
 * `project_env_text` picks between general and project values and adds the lines of the graphics
 * and memory choices; its result goes into the job's plan, to which `pipeline_env_defaults` can
 * later add the builder's lines. Each added line begins with a line feed, so pieces can be joined
 * whether or not the text before them ends in one.
 */
#include "launcher/state/launch_texts.h"

#include <span>
#include <utility>

#include "launcher/jobs/launch_args.h"
#include "launcher/links/links.h"
#include "launcher/state/job_slots.h"

namespace kelvoranth::state {
namespace {

using Entry = std::pair<std::string_view, std::string_view>;

// Names stand here without a prefix; `memory_mode_env` writes each one twice, so these 11 entries
// become 22 lines.
constexpr Entry light_entries[] = {{"LIBRARY_IDLE_MS", "15000"}, {"SNAPSHOT_POOL_MB", "128"},
                                   {"EXACT_TRIM", "1"},          {"DSTORAGE_RAM_ACCOUNTING", "1"},
                                   {"SCRATCH_SPARE_MB", "32"},   {"POOL_IDLE_BLOCKS", "2"},
                                   {"STAGING_SPARES", "2"},      {"STAGING_PACK", "1"},
                                   {"TILE_IDLE_RELEASE", "1"},   {"WINDOW_IDLE_MS", "2500"},
                                   {"SEND_SPARE_MB", "32"}};

// A full table, not an addition to the light one: a shared value has to be changed in both. It
// lowers WINDOW_IDLE_MS from 2500 to 1500 and SEND_SPARE_MB from 32 to 16, and has seven further
// names.
constexpr Entry very_light_entries[] = {
    {"LIBRARY_IDLE_MS", "15000"},     {"SNAPSHOT_POOL_MB", "128"},   {"EXACT_TRIM", "1"},
    {"DSTORAGE_RAM_ACCOUNTING", "1"}, {"SCRATCH_SPARE_MB", "32"},    {"POOL_IDLE_BLOCKS", "2"},
    {"STAGING_SPARES", "2"},          {"STAGING_PACK", "1"},         {"TILE_IDLE_RELEASE", "1"},
    {"WINDOW_IDLE_MS", "1500"},       {"SEND_SPARE_MB", "16"},       {"DYNAMIC_SLOTS", "262144"},
    {"TEXTURE_STAGE_MB", "64"},       {"CARD_BUFFERS_MB", "128"},    {"TEXTURE_MAX_DIM", "512"},
    {"TEXTURE_MAX_DIM_AUX", "256"},   {"TEXTURE_PRESSURE_CAP", "1"}, {"CARD_WINDOWS_MB", "0"}};

// What the direct start asks of the pipeline builder for each memory mode.
constexpr Entry light_pipeline[] = {{"QUASTEL_PIPELINE_WORKERS", "2"}};
// Unlike the tables above, these names carry their prefix already and are written once, as they
// stand.
constexpr Entry very_light_pipeline[] = {{"QUASTEL_PIPELINE_WORKERS", "2"},
                                         {"QUASTEL_CARD_ROOM_FOR_TARGETS_MB", "768"},
                                         {"QUASTEL_CARD_ROOM_FOR_TARGETS_SETTLE_MS", "8000"},
                                         {"QUASTEL_CARD_WINDOWS_MB", "0"}};

std::span<const Entry> pipeline_of(records::MemorySaver mode) {
    switch (mode) {
        case records::MemorySaver::Light: return light_pipeline;
        case records::MemorySaver::VeryLight: return very_light_pipeline;
        case records::MemorySaver::Normal: break;
    }
    return {};
}

// Normal gives an empty span and so adds no lines. The spans point at constants that last as long
// as the program.
std::span<const Entry> table_of(records::MemorySaver mode) {
    switch (mode) {
        case records::MemorySaver::Light: return light_entries;
        case records::MemorySaver::VeryLight: return very_light_entries;
        case records::MemorySaver::Normal: break;
    }
    return {};
}

}  // namespace

// Light begins "\nQUASTEL_LIBRARY_IDLE_MS=15000\nZOVK_LIBRARY_IDLE_MS=15000".
std::string memory_mode_env(records::MemorySaver mode) {
    std::string text;
    for (const auto& [name, value] : table_of(mode)) {
        for (std::string_view prefix : {"QUASTEL_", "ZOVK_"}) {
            text += '\n';
            text += prefix;
            text += name;
            text += '=';
            text += value;
        }
    }
    return text;
}

LaunchTexts project_env_text(const settings::Saved& settings, std::string_view repo) {
    const records::GraphicsSettings graphics = project_launch_for(settings, repo);
    const auto found = settings.project_launch.find(links::repo_key(repo));
    const records::ProjectLaunch* entry = found == settings.project_launch.end() ? nullptr : &found->second;
    LaunchTexts out;
    // The project's arguments replace the general ones and are not added to them; a set but empty
    // text therefore means no arguments at all.
    out.args = jobs::split_launch_args(entry != nullptr && entry->args ? *entry->args : settings.launch_args);
    const bool own_switches = entry != nullptr && entry->switches.has_value();
    // A project with its own switches, even empty ones, gets nothing from `extra_env`. With
    // switches "A=1", only `fix_8gb` on and normal memory, the result is
    // "\nQUASTEL_TEXTURE_DROP_MIPS=2\nQUASTEL_NULL_COLOR=grey\nA=1".
    out.switch_lines = own_switches ? std::string() : settings.extra_env;
    if (graphics.fix_8gb) out.switch_lines += "\nQUASTEL_TEXTURE_DROP_MIPS=2\nQUASTEL_NULL_COLOR=grey";
    if (graphics.bright_shadows) out.switch_lines += "\nQUASTEL_AMBIENT=0.6";
    out.switch_lines += memory_mode_env(graphics.memory);
    if (own_switches) out.switch_lines += "\n" + *entry->switches;
    return out;
}

std::string pipeline_env_defaults(const jobs::JobSettings& plan, bool direct_start) {
    std::string text = plan.env_text;
    if (!direct_start) return text;
    for (const auto& [name, value] : pipeline_of(plan.graphics.memory)) {
        text += '\n';
        text += name;
        text += '=';
        text += value;
    }
    return text;
}

records::ProjectLaunch& project_launch_or_default(
    std::map<std::string, records::ProjectLaunch, std::less<>>& project_launch, std::string_view key) {
    // The map's transparent comparison finds the key without building a string. A new entry leaves
    // graphics, arguments and switches at the general settings until they are set, and the
    // returned reference outlives later insertions, but not the removal of its entry.
    auto found = project_launch.find(key);
    if (found == project_launch.end()) found = project_launch.emplace(std::string(key), records::ProjectLaunch{}).first;
    return found->second;
}

}  // namespace kelvoranth::state
