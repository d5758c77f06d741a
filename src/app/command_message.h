// app/command_message.h: the page's message {command, args}, read from the
// JSON text the web view hands over, with the refusals the page is answered
// with. Pure; any thread.
#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "app/command_channel.h"
#include "json/json.h"

namespace kelvoranth::app {

// The most arrays and objects the back end's JSON reader holds open at once;
// a message nested deeper is refused whole. The page's bridge keeps the same
// number, so it never sends what would be refused here.
inline constexpr std::size_t max_message_nesting = json::Cursor::initial_allowance - 1;

inline constexpr std::string_view message_without_command = "A command call needs a command name.";
inline constexpr std::string_view message_too_deep =
    "The command was refused: its message is nested more than 127 levels deep, deeper than the launcher reads.";

// The call's name and arguments (a call without "args" has null ones); the
// window label is left for the caller.
[[nodiscard]] std::expected<CommandCall, std::string> read_command_message(std::string_view json_text);

}  // namespace kelvoranth::app
