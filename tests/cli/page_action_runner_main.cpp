// One page action as the window runs it, in a process of its own, so that a
// test can kill it at an exact step: the launcher state loaded from the
// settings as the window loads it (HOME and XDG_DATA_HOME choose them), the
// message through the page's act path, then a job the action started
// followed to its end.
// Usage: page_action_runner <message JSON>. Prints the answer; exit 0 when
// answered, 1 when refused, 2 on a bad message.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "actions/act_runner.h"
#include "actions/dispatch.h"
#include "app/job_bodies.h"
#include "json/json.h"
#include "launcher/settings/settings.h"
#include "launcher/state/job_slots.h"
#include "launcher/state/shared.h"

int main(int argc, char** argv) {
    using namespace kelvoranth;
    if (argc != 2) return 2;
    auto message = json::parse_text(argv[1]);
    if (!message) return 2;

    jobs::ChangeSignal changed;
    state::StartServices start = app::launcher_start_services();
    start.portal_feed = nullptr;  // the projects of the settings only: nothing is fetched
    Shared shared(state::LauncherState::load(changed, settings::load_settings(), std::move(start)));

    auto outcome = actions::run_act(shared, *message);
    if (!outcome) {
        std::printf("REFUSED: %s\n", outcome.error().c_str());
        return 1;
    }
    auto text = actions::answer_text(*outcome);
    std::printf("%s\n", text ? text->c_str() : ("ERROR: " + text.error()).c_str());
    std::fflush(stdout);

    for (;;) {
        bool busy = false;
        if (auto held = shared.state.lock())
            if (auto job = state::job_status(**held)) busy = job->busy;
        if (!busy) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return text ? 0 : 1;
}
