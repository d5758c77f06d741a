/*
 * Defaults the five special members through the variant base, so a new alternative needs no edit
 * here.
 */
#include "actions/action.h"

namespace kelvoranth::actions {

Action::Action(const Action& other) = default;
Action::Action(Action&& other) noexcept = default;
Action& Action::operator=(const Action& other) = default;
Action& Action::operator=(Action&& other) noexcept = default;
Action::~Action() = default;

}  // namespace kelvoranth::actions
