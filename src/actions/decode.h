#pragma once
// actions/decode.h: `decode_action`, the page's JSON message turned
// into one `Action`, or refused with one line of text and nothing else. Pure:
// no state, no lock, no file; any thread.

#include <cstddef>
#include <string>

#include "actions/action.h"
#include "json/json.h"

namespace kelvoranth::actions {

// The argument `action` of the window command `act`: an object whose member
// `type` holds a wire name, or an array headed by one. Members are visited in
// ascending byte order of their names, so of several wrong members the first
// by name is reported; a refusal carries no place.
[[nodiscard]] json::ReadResult<Action> decode_action(const json::Value& message);

// The variant index that a tag names: only a JSON string equal to a wire name.
[[nodiscard]] json::ReadResult<std::size_t> visit_action_tag(const json::Value& tag);

// What the page receives for a refused message.
[[nodiscard]] std::string act_refusal_text(const json::JsonReadError& refusal);

}  // namespace kelvoranth::actions
