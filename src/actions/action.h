#pragma once
// actions/action.h: `Action`, everything the page can ask for: one
// variant per action, in declaration order, which is the variant index the
// dispatcher selects by. The rows live in one file per area; this header joins
// them in index order and derives the list of wire names. Any thread; values.

#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <variant>

#include "actions/bench_actions.h"
#include "actions/developer_actions.h"
#include "actions/folder_actions.h"
#include "actions/launch_actions.h"
#include "actions/list_actions.h"
#include "actions/play_actions.h"
#include "actions/preset_actions.h"
#include "actions/project_actions.h"
#include "actions/queue_actions.h"
#include "actions/saves_actions.h"
#include "actions/switch_actions.h"

namespace kelvoranth::actions {

// The areas in index order: 0 list, 11 queue, 20 play, 28 switches, 34
// developer, 49 bench, 53 projects, 71 launch, 83 presets, 91 folders, 105 saves.
using ActionTypes = Concat<ListActions, QueueActions, PlayActions, SwitchActions, DeveloperActions, BenchActions,
                           ProjectActions, LaunchActions, PresetActions, FolderActions, SavesActions>::type;

namespace table {
template <class List>
struct AsVariant;
template <class... V>
struct AsVariant<TypeList<V...>> {
    using type = std::variant<V...>;
    static constexpr std::size_t unit_count = (std::size_t{UnitVariant<V>} + ...);
    static constexpr std::array<std::string_view, sizeof...(V)> wire_names{variant_row<V>.wire...};
    static constexpr bool names_follow_rule = (is_wire_name_of(variant_row<V>.wire, table::desc_t<V>::variant) && ...);
};
}  // namespace table

// One of the actions. A class over the variant rather than the variant itself:
// copying, moving and destroying it visit all its alternatives, which every
// file that passes actions around would otherwise compile again; here they are
// compiled once. It is still the variant to std::get, std::visit and the rest.
struct Action : table::AsVariant<ActionTypes>::type {
    using Variant = table::AsVariant<ActionTypes>::type;
    using Variant::Variant;
    using Variant::operator=;

    Action() = default;
    Action(const Action& other);
    Action(Action&& other) noexcept;
    Action& operator=(const Action& other);
    Action& operator=(Action&& other) noexcept;
    ~Action();
};

inline constexpr std::size_t action_count = std::variant_size_v<Action::Variant>;
static_assert(action_count == 118 && table::AsVariant<ActionTypes>::unit_count == 20,
              "118 actions, 20 of them unit variants");
static_assert(table::AsVariant<ActionTypes>::names_follow_rule, "a wire name is its variant name in snake case");

// Every wire name, in index order.
inline constexpr std::span<const std::string_view, action_count> action_wire_names =
    table::AsVariant<ActionTypes>::wire_names;

// The index of a variant type within `Action`.
template <ActionVariant V>
inline constexpr std::size_t index_of = [] {
    // clang-format off
    constexpr std::array<bool, action_count> is = []<std::size_t... I>(std::index_sequence<I...>) {
        return std::array<bool, action_count>{std::is_same_v<V, std::variant_alternative_t<I, Action::Variant>>...};
    }(std::make_index_sequence<action_count>{});
    // clang-format on
    for (std::size_t i = 0; i < action_count; ++i)
        if (is[i]) return i;
    return action_count;
}();

// Each area starts at its own first index; a row added in the wrong place moves them.
static_assert(index_of<Install> == 11 && index_of<Play> == 20 && index_of<SetUpdateWarning> == 28 &&
              index_of<DevRun> == 34 && index_of<BenchShare> == 49 && index_of<Acknowledge> == 53 &&
              index_of<SetSettings> == 71 && index_of<SavePreset> == 83 && index_of<ChooseInstallDir> == 91 &&
              index_of<SavesList> == 105 && index_of<SetSystemLanguages> == 116);

[[nodiscard]] inline std::string_view wire_name(const Action& action) { return action_wire_names[action.index()]; }

}  // namespace kelvoranth::actions
