/*
 * Turns the page's JSON text into a CommandCall or a refusal sentence.
 */
#include "app/command_message.h"

namespace kelvoranth::app {

static_assert(max_message_nesting == 127, "message_too_deep names the depth");

std::expected<CommandCall, std::string> read_command_message(std::string_view json_text) {
    auto tree = json::parse_text(json_text);
    // Tested first, because every other parse error falls through to the refusal for a missing
    // command name.
    if (!tree && tree.error().message == json::msg::recursion_limit)
        return std::unexpected(std::string(message_too_deep));
    const json::Value* command = tree ? tree->find("command") : nullptr;
    if (command == nullptr || command->if_string() == nullptr)
        return std::unexpected(std::string(message_without_command));
    CommandCall call;
    call.name = *command->if_string();
    // tree holds a value here, since command was found in it.
    if (const json::Value* args = tree->find("args")) call.args.object = *args;
    return call;
}

}  // namespace kelvoranth::app
