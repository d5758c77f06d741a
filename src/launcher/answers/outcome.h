#pragma once
// launcher/answers/outcome.h: `ActionOutcome`, what `run_action` gives back:
// the JSON answer, one English sentence, or one of the three window requests;
// and the text the `act` command hands to the page. Values; any thread.

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "json/json.h"

namespace kelvoranth::answers {

struct ActionError {
    std::string sentence;  // English; translated where it is shown
    friend bool operator==(const ActionError&, const ActionError&) = default;
};
struct ExitApp {
    friend bool operator==(const ExitApp&, const ExitApp&) = default;
};
struct OpenUpdater {
    friend bool operator==(const OpenUpdater&, const OpenUpdater&) = default;
};
struct ShowMain {
    friend bool operator==(const ShowMain&, const ShowMain&) = default;
};

using ActionOutcome = std::variant<json::Value, ActionError, ExitApp, OpenUpdater, ShowMain>;

// The shell's part of an outcome: what it does with the windows once the
// action has run and the settings are saved.
using WindowRequest = std::variant<ExitApp, OpenUpdater, ShowMain>;
[[nodiscard]] std::optional<WindowRequest> window_request(const ActionOutcome& outcome);

// The answer of an arm whose service is not built yet. It names nothing, so
// one catalogue entry translates it for every such action.
inline constexpr std::string_view not_available_sentence = "This action is not available yet.";

// The compact JSON text of a `Json` outcome (a window request answers
// "null"), or the outcome's sentence, untranslated.
[[nodiscard]] std::expected<std::string, std::string> answer_text(const ActionOutcome& outcome);

}  // namespace kelvoranth::answers
