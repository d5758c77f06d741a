// app/command_args.h: reading one argument of a page command, with the exact
// refusal texts the page shows. Pure; any thread.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "json/json.h"

namespace kelvoranth::app {

// The arguments of one call: a JSON object, or a raw byte payload (refused by
// every command that reads an argument).
struct CommandArgs {
    json::Value object;
    bool is_bytes_payload = false;
};

template <class T>
using ArgResult = std::expected<T, std::string>;

// "invalid args `{key}` for command `{command}`: {message}".
[[nodiscard]] std::string argument_error(std::string_view key, std::string_view command, std::string_view message);

// The member under `key`, or the missing-key / bytes-payload refusal.
[[nodiscard]] ArgResult<const json::Value*> required_arg(const CommandArgs& args, std::string_view command,
                                                         std::string_view key);

[[nodiscard]] ArgResult<bool> read_bool_arg(const CommandArgs& args, std::string_view command, std::string_view key);
[[nodiscard]] ArgResult<std::uint64_t> read_unsigned_arg(const CommandArgs& args, std::string_view command,
                                                         std::string_view key);
[[nodiscard]] ArgResult<std::string> read_text_arg(const CommandArgs& args, std::string_view command,
                                                   std::string_view key);
// Absent and null are none.
[[nodiscard]] ArgResult<std::optional<std::string>> read_optional_text_arg(
    const CommandArgs& args, std::string_view command, std::string_view key);
// Exactly three integers 0 to 255: red, green, blue.
[[nodiscard]] ArgResult<std::array<std::uint8_t, 3>> read_colour_arg(const CommandArgs& args, std::string_view command,
                                                                     std::string_view key);

}  // namespace kelvoranth::app
