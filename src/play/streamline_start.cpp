/*
 * Starts the game once through the run command and, just before that, adds one line to the job's
 * log when the F1 menu asks for DLSS or frame generation. The player's switch lines are read
 * first, and naming one of the three switches there takes the choice away from the menu. The
 * answer affects the log alone: the command goes on to the runner as it came.
 */
#include "play/streamline_start.h"

#include "launcher/jobs/job_steps.h"
#include "launcher/workspace/text.h"
#include "play/direct_start.h"
#include "play/play_records.h"

namespace kelvoranth::play {
namespace {

// A switch line naming one of these leaves the choice to the player.
bool player_chose(std::string_view env_text) {
    std::size_t from = 0;
    while (from <= env_text.size()) {
        // A last line without a line feed ends at the text's end; from then becomes size + 1 and
        // the loop stops.
        const std::size_t end = std::min(env_text.find('\n', from), env_text.size());
        const std::string_view line = env_text.substr(from, end - from);
        const std::size_t equals = line.find('=');
        if (equals != std::string_view::npos) {
            const std::string_view name = workspace::trim_unicode(line.substr(0, equals));
            // The name alone decides, so "QUASTEL_DLSS=0" counts as a choice too.
            if (name == "QUASTEL_STREAMLINE_DIR" || name == "QUASTEL_DLSS" || name == "QUASTEL_FRAMEGEN") return true;
        }
        from = end + 1;
    }
    return false;
}

}  // namespace

bool menu_asks_for_streamline(const std::optional<std::string>& menu_text, std::string_view env_text) {
    if (!menu_text || player_chose(env_text)) return false;
    std::string dlss;
    std::string framegen;
    // The last pair of a name wins.
    for (const auto& [name, value] : runtime_settings_pairs(*menu_text)) {
        if (name == "QUASTEL_DLSS") dlss = value;
        if (name == "QUASTEL_FRAMEGEN") framegen = value;
    }
    return dlss == "1" || framegen == "1";
}

runner::RunOutcome play_with_streamline(const runner::RunTarget& target, const platform::Command& command,
                                        std::string_view env_text, const runner::OnStarted& on_started) {
    if (menu_asks_for_streamline(game_menu_file(), env_text))
        (void)jobs::append_job_line(*target.job, streamline_unavailable);
    return runner::run_logged_streamline(target, command, on_started);
}

}  // namespace kelvoranth::play
