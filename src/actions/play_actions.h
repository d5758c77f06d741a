/*
 * Describes the actions that start or act on a project's game, each naming its project by repo.
 * The first three form one conversation: Play may be answered with a request for a preset,
 * ConfirmPreset carries that answer, and either may then ask for a save, which StartWithSave
 * supplies. PlayActions lists the types in index order, Play at 20 to Rollback at 27, so their
 * order there must be kept.
 */
#pragma once
// actions/play_actions.h: the play and job actions (indices 20 to
// 27), one table row per variant.

#include <cstdint>
#include <optional>
#include <string>

#include "actions/payload_records.h"
#include "actions/variant_table.h"

namespace kelvoranth::actions {

struct Play {
    std::string repo;
};
// Sending none still counts as an answer: the handler marks the preset question as confirmed.
struct ConfirmPreset {
    std::string repo;
    std::optional<std::uint64_t> index;  // none: keep the current launch settings
};
struct StartWithSave {
    std::string repo;
    SaveChoice choice;
};
struct Warm {
    std::string repo;
};
struct OpenOwnLauncher {
    std::string repo;
};
struct Fix {
    std::string repo;
};
struct ClearShaderCache {
    std::string repo;
};
struct Rollback {
    std::string repo;
};

constexpr auto describe_json(json::Type<Play>) {
    return struct_variant<Play, "Play">("play", json::required("repo", &Play::repo));
}
constexpr auto describe_json(json::Type<ConfirmPreset>) {
    // MaybeSize is named for the std::optional<std::uint64_t> member, where a plain std::uint64_t
    // takes Size.
    return struct_variant<ConfirmPreset, "ConfirmPreset">("confirm_preset", json::required("repo", &ConfirmPreset::repo),
                                                          json::optional<MaybeSize>("index", &ConfirmPreset::index));
}
// The choice has no default, so continuing must be said outright as kind "continue"; kind "copy"
// must bring a path too.
constexpr auto describe_json(json::Type<StartWithSave>) {
    return struct_variant<StartWithSave, "StartWithSave">("start_with_save",
                                                          json::required("repo", &StartWithSave::repo),
                                                          json::required("choice", &StartWithSave::choice));
}
constexpr auto describe_json(json::Type<Warm>) {
    return struct_variant<Warm, "Warm">("warm", json::required("repo", &Warm::repo));
}
constexpr auto describe_json(json::Type<OpenOwnLauncher>) {
    return struct_variant<OpenOwnLauncher, "OpenOwnLauncher">("open_own_launcher",
                                                              json::required("repo", &OpenOwnLauncher::repo));
}
constexpr auto describe_json(json::Type<Fix>) {
    return struct_variant<Fix, "Fix">("fix", json::required("repo", &Fix::repo));
}
constexpr auto describe_json(json::Type<ClearShaderCache>) {
    return struct_variant<ClearShaderCache, "ClearShaderCache">("clear_shader_cache",
                                                                json::required("repo", &ClearShaderCache::repo));
}
constexpr auto describe_json(json::Type<Rollback>) {
    return struct_variant<Rollback, "Rollback">("rollback", json::required("repo", &Rollback::repo));
}

using PlayActions = TypeList<Play, ConfirmPreset, StartWithSave, Warm, OpenOwnLauncher, Fix, ClearShaderCache, Rollback>;

}  // namespace kelvoranth::actions
