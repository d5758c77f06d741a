/*
 * Turns the arguments of a page call into typed values or into a refusal text. required_arg finds
 * the member, read_with passes it to the JSON codec of the wanted type, and the readers for flags,
 * numbers and plain text only pick that codec. The optional reader and the colour reader add steps
 * of their own. Whichever step fails, argument_error frames its message, so every refusal names
 * both the key and the command.
 */
#include "app/command_args.h"

#include <fmt/core.h>

namespace kelvoranth::app {
namespace {

template <class Codec, class T>
ArgResult<T> read_with(const CommandArgs& args, std::string_view command, std::string_view key) {
    auto member = required_arg(args, command, key);
    // A refusal from required_arg already has its frame and goes on unchanged; only the codec's
    // own message is framed below, so no text is wrapped twice.
    if (!member) return std::unexpected(member.error());
    T out{};
    if (auto ok = Codec::read(**member, json::TreeForm::payload, out); !ok)
        return std::unexpected(argument_error(key, command, ok.error().message));
    return out;
}

}  // namespace

std::string argument_error(std::string_view key, std::string_view command, std::string_view message) {
    return fmt::format("invalid args `{}` for command `{}`: {}", key, command, message);
}

ArgResult<const json::Value*> required_arg(const CommandArgs& args, std::string_view command, std::string_view key) {
    // Checked before the lookup, so a bytes payload is refused for its form and not reported as a
    // missing key.
    if (args.is_bytes_payload)
        return std::unexpected(argument_error(
            key, command,
            fmt::format("command {} expected a value for key {} but the IPC call used a bytes payload", command, key)));
    const json::Value* member = args.object.find(key);
    if (member == nullptr)
        return std::unexpected(
            argument_error(key, command, fmt::format("command {} missing required key {}", command, key)));
    // The pointer leads into args.object, so args must outlive every use of it.
    return member;
}

ArgResult<bool> read_bool_arg(const CommandArgs& args, std::string_view command, std::string_view key) {
    return read_with<json::BoolCodec, bool>(args, command, key);
}

ArgResult<std::uint64_t> read_unsigned_arg(const CommandArgs& args, std::string_view command, std::string_view key) {
    return read_with<json::U64, std::uint64_t>(args, command, key);
}

ArgResult<std::string> read_text_arg(const CommandArgs& args, std::string_view command, std::string_view key) {
    return read_with<json::StringCodec, std::string>(args, command, key);
}

ArgResult<std::optional<std::string>> read_optional_text_arg(const CommandArgs& args, std::string_view command,
                                                             std::string_view key) {
    // A bytes payload must not count as an absent key: it goes on to read_with, where required_arg
    // refuses it.
    if (!args.is_bytes_payload && args.object.find(key) == nullptr) return std::optional<std::string>();
    return read_with<json::OptionalCodec<json::StringCodec>, std::optional<std::string>>(args, command, key);
}

ArgResult<std::array<std::uint8_t, 3>> read_colour_arg(const CommandArgs& args, std::string_view command,
                                                       std::string_view key) {
    constexpr std::string_view wanted = "an array of length 3";
    auto member = required_arg(args, command, key);
    if (!member) return std::unexpected(member.error());
    const json::Array* array = (*member)->if_array();
    if (array == nullptr)
        return std::unexpected(
            argument_error(key, command, json::tree_unexpected(**member, json::TreeForm::payload, wanted).message));
    // Elements are read in order before the length is judged, as a sequence reader would.
    std::array<std::uint8_t, 3> colour{};
    // With [300, 0] the refusal is about 300, not about the length; with [1, 2, 3, "x"] the fourth
    // element is never read and the length is refused.
    for (std::size_t i = 0; i < array->size() && i < 3; ++i) {
        if (auto ok = json::U8::read((*array)[i], json::TreeForm::payload, colour[i]); !ok)
            return std::unexpected(argument_error(key, command, ok.error().message));
    }
    if (array->size() < 3)
        return std::unexpected(argument_error(key, command, json::msg::invalid_length(array->size(), wanted)));
    if (array->size() > 3)
        return std::unexpected(
            argument_error(key, command, json::msg::invalid_length(array->size(), json::msg::fewer_elements)));
    return colour;
}

}  // namespace kelvoranth::app
