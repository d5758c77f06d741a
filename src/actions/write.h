#pragma once
// actions/write.h: an `Action` as compact JSON in its object form:
// `type` first, then every field in declaration order (none as null), which
// `decode_action` reads back to the same action. For logs, tests and tools
// that hand actions on as text. Any thread.

#include <string>

#include "actions/action.h"

namespace kelvoranth::actions {

[[nodiscard]] std::string write_action(const Action& action);

}  // namespace kelvoranth::actions
