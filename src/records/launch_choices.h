/*
 * Defines plain records that compare member by member, each paired with a describe_json overload
 * that maps its fields to JSON keys. The keys are separate strings, so renaming a C++ member
 * leaves the JSON form alone, while changing a string changes it. The enums are described first
 * because GraphicsSettings holds them, and Options comes before LaunchPreset for the same reason.
 */
#pragma once
// records/launch_choices.h: the player's launch choices as records: output
// resolution and memory mode, script options, graphics settings and launch
// presets, with their JSON forms (described once below). Any thread; values.

#include <optional>
#include <string>
#include <vector>

#include "json/json.h"
#include "records/finite.h"
#include "records/unit_name.h"

namespace kelvoranth::records {

enum class OutputResolution : unsigned char { Default, P720, P936, P1080, P1440, P2160, Screen };
enum class MemorySaver : unsigned char { Normal, Light, VeryLight };

constexpr auto describe_json(json::Type<OutputResolution>) {
    using enum OutputResolution;
    // An enumerator is tied to its JSON name only by its row here, so a new one needs a row as
    // well.
    return json::unit_enum<OutputResolution>("OutputResolution", {{"Default", Default},
                                                                  {"P720", P720},
                                                                  {"P936", P936},
                                                                  {"P1080", P1080},
                                                                  {"P1440", P1440},
                                                                  {"P2160", P2160},
                                                                  {"Screen", Screen}});
}
constexpr auto describe_json(json::Type<MemorySaver>) {
    using enum MemorySaver;
    // The description is called MemoryMode although the enum is MemorySaver; the two names are
    // independent.
    return json::unit_enum<MemorySaver>("MemoryMode", {{"Normal", Normal}, {"Light", Light}, {"VeryLight", VeryLight}});
}

// Which optional switch groups of a launch script a set of switches came with.
struct Options {
    bool ray_tracing = false;
    bool probe_rays = false;
    bool hooks = false;
    friend bool operator==(const Options&, const Options&) = default;
};

constexpr auto describe_json(json::Type<Options>) {
    // No flag has to be present: an object without "hooks" reads with hooks false.
    return json::record<Options>("Options", json::defaulted("ray_tracing", &Options::ray_tracing),
                                 json::defaulted("probe_rays", &Options::probe_rays),
                                 json::defaulted("hooks", &Options::hooks));
}

struct GraphicsSettings {
    bool series_s = false;
    // Starts at 0. After 0.75, assigning a NaN leaves 0.75, but building a Finite from a NaN gives
    // 0. As no NaN is held, a settings record equals its own copy.
    Finite<float> render_scale;
    bool fix_8gb = false;
    bool bright_shadows = false;
    bool fullscreen = false;
    OutputResolution output = OutputResolution::Default;
    MemorySaver memory = MemorySaver::Normal;
    friend bool operator==(const GraphicsSettings&, const GraphicsSettings&) = default;
};

constexpr auto describe_json(json::Type<GraphicsSettings>) {
    using G = GraphicsSettings;
    // The first five keys must be present. A document without "output" or "memory" still reads and
    // keeps Default and Normal.
    return json::record<G>("GraphicsSettings", json::required("series_s", &G::series_s),
                           json::required("render_scale", &G::render_scale), json::required("fix_8gb", &G::fix_8gb),
                           json::required("bright_shadows", &G::bright_shadows),
                           json::required("fullscreen", &G::fullscreen),
                           json::defaulted<UnitNameCodec<OutputResolution>>("output", &G::output),
                           json::defaulted<UnitNameCodec<MemorySaver>>("memory", &G::memory));
}

// A named set of launch arguments and switches that can be applied to any project.
struct LaunchPreset {
    std::string name;
    std::string args;
    // Unset and an empty string are different values and compare unequal.
    std::optional<std::string> switches;
    // Unset differs from an Options whose three flags are all false, so test for presence before
    // reading the flags.
    std::optional<Options> script_options;
    std::vector<std::string> projects;  // project keys
    std::optional<std::string> repo_script;
    friend bool operator==(const LaunchPreset&, const LaunchPreset&) = default;
};

constexpr auto describe_json(json::Type<LaunchPreset>) {
    using P = LaunchPreset;
    // Only "name" and "args" must be present. When writing, "projects" is left out for an empty
    // list and "repo_script" when unset, so a missing "projects" and an empty one read back as the
    // same preset.
    return json::record<P>("LaunchPreset", json::required("name", &P::name), json::required("args", &P::args),
                           json::optional("switches", &P::switches),
                           json::defaulted("script_options", &P::script_options),
                           json::defaulted("projects", &P::projects).omitted_when_empty(),
                           json::defaulted("repo_script", &P::repo_script).omitted_when_none());
}

}  // namespace kelvoranth::records
