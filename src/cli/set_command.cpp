// `set <option> <true|false>`: one of the three developer switches, through
// the window's own action, then the settings written.
#include <fmt/core.h>

#include "cli/changing.h"
#include "cli/report.h"
#include "cli/views.h"
#include "json/json.h"

namespace kelvoranth::cli {

std::string_view option_word(SetOption option) {
    switch (option) {
        case SetOption::keep_log_history: return "keep_log_history";
        case SetOption::verbose_builds: return "verbose_builds";
        case SetOption::diagnostics_builds: return "diagnostics_builds";
    }
    return "keep_log_history";
}

std::uint32_t run_set(HeadlessRun& run, const Set& command) {
    actions::SetDeveloper action;
    switch (command.option) {
        case SetOption::keep_log_history: action.keep_log_history = command.value; break;
        case SetOption::verbose_builds: action.verbose_builds = command.value; break;
        case SetOption::diagnostics_builds: action.diagnostics_builds = command.value; break;
    }
    // The answer's value is not used; a window outcome counts as done too.
    if (auto answer = send_action(run, action); !answer) return fail_command(run, answer.error());
    if (auto saved = save_settings_now(run); !saved) return fail_command(run, saved.error());

    const std::string_view word = option_word(command.option);
    json::Object object;
    object.emplace("ok", true);
    object.emplace(std::string(word), command.value);
    const std::string line = fmt::format("{} is now {}.", word, command.value ? "true" : "false");
    print_output(run.json, json::Value(std::move(object)), std::span(&line, 1), run.personal_values, run.streams.out);
    return 0;
}

}  // namespace kelvoranth::cli
