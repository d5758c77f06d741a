/*
 * Splits an action's outcome between two readers: the shell gets a window request if there is one,
 * the page gets the JSON text or the failure sentence.
 */
#include "launcher/answers/outcome.h"

namespace kelvoranth::answers {

std::optional<WindowRequest> window_request(const ActionOutcome& outcome) {
    if (const auto* exit = std::get_if<ExitApp>(&outcome)) return *exit;
    if (const auto* open = std::get_if<OpenUpdater>(&outcome)) return *open;
    if (const auto* show = std::get_if<ShowMain>(&outcome)) return *show;
    return std::nullopt;
}

std::expected<std::string, std::string> answer_text(const ActionOutcome& outcome) {
    if (const auto* error = std::get_if<ActionError>(&outcome)) return std::unexpected(error->sentence);
    if (const auto* value = std::get_if<json::Value>(&outcome)) return json::to_text(*value);
    // The three window requests carry no data and end here.
    return std::string("null");
}

}  // namespace kelvoranth::answers
