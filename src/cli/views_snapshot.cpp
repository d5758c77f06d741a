// The view snapshot as the command line's value, rebuilt until the project
// list has arrived (and, when asked, the system probe has answered).
#include <chrono>

#include "cli/views.h"
#include "platform/clock.h"
#include "privacy/privacy.h"

namespace kelvoranth::cli {
namespace {

constexpr std::chrono::milliseconds attempt_pause{250};
// The whole wait for the list: 79 pauses, so at most 80 builds when nothing
// cuts a pause short.
constexpr auto list_patience = 79 * attempt_pause;
// The system probe is waited for only this long, so the list keeps its last
// few builds of the whole wait.
constexpr auto system_patience = 75 * attempt_pause;

bool list_is_ready(state::LauncherState& state) {
    auto list = state.project_list->lock();
    return list && (*list)->status == state::ProjectList::Status::Loaded;
}

bool list_is_still_loading(state::LauncherState& state) {
    auto list = state.project_list->lock();
    return list && (*list)->status == state::ProjectList::Status::Loading;
}

bool list_is_loading(const json::Value& snapshot) {
    const json::Value* list = snapshot.find("list");
    const json::Value* status = list != nullptr ? list->find("status") : nullptr;
    const std::string* text = status != nullptr ? status->if_string() : nullptr;
    return text != nullptr && *text == "loading";
}

// Proxy credentials and tokens in the extra environment are values the
// scrubber cannot know, so these two settings never leave as they are.
void hide_private_settings(json::Value& snapshot) {
    json::Object* root = snapshot.if_object();
    if (root == nullptr) return;
    const auto settings = root->find("settings");
    if (settings == root->end()) return;
    json::Object* members = settings->second.if_object();
    if (members == nullptr) return;
    for (const std::string_view key : {std::string_view("proxy_url"), std::string_view("extra_env")}) {
        const auto member = members->find(key);
        if (member == members->end()) continue;
        const std::string* text = member->second.if_string();
        if (text != nullptr && !text->empty()) member->second = json::Value(privacy::private_marker);
    }
}

json::Value snapshot_value(state::LauncherState& state, view::ViewMemory& memory, const view::ViewHooks& hooks) {
    json::Value value = view::view_value(view::build_view(state, memory, hooks));
    hide_private_settings(value);
    return value;
}

}  // namespace

json::Value cli_snapshot(state::LauncherState& state, view::ViewMemory& memory, bool wait_for_system,
                         const view::ViewHooks& hooks, const ChangePause& pause) {
    // A change (the list arriving, the probe answering) ends a pause early, so
    // the snapshot follows it at once; the patience counts the time waited,
    // not the builds, so changes that come often do not shorten it.
    const auto wait = [&] {
        if (pause) return pause(attempt_pause);
        platform::clock().sleep_for(attempt_pause);
        return std::chrono::nanoseconds(attempt_pause);
    };
    std::chrono::nanoseconds waited{0};
    for (;;) {
        const bool out_of_time = waited >= list_patience;
        // A snapshot of a list still loading would be built only to be
        // dropped: the wait comes first, and the build follows the change.
        if (!out_of_time && list_is_still_loading(state)) {
            waited += wait();
            continue;
        }
        const bool ready = list_is_ready(state);
        json::Value value = snapshot_value(state, memory, hooks);
        if (!wait_for_system && ready) return value;
        if (list_is_loading(value)) {
            if (out_of_time) return value;
            waited += wait();
            continue;
        }
        if (!wait_for_system || waited > system_patience || out_of_time) return value;
        const json::Value* system = value.find("system");
        if (system != nullptr && !system->is_null()) return value;
        waited += wait();
    }
}

}  // namespace kelvoranth::cli
