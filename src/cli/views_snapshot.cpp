// The view snapshot as the command line's value, rebuilt until the project
// list has arrived (and, when asked, the system probe has answered).
#include <chrono>

#include "cli/views.h"
#include "platform/clock.h"
#include "privacy/privacy.h"

namespace kelvoranth::cli {
namespace {

constexpr int snapshot_attempts = 80;
// From this attempt index on the system probe is no longer waited for, so the
// list keeps its last few builds of the whole wait.
constexpr int last_attempt_waiting_for_system = 75;
constexpr std::chrono::milliseconds attempt_pause{250};

bool list_is_ready(state::LauncherState& state) {
    auto list = state.project_list->lock();
    return list && (*list)->status == state::ProjectList::Status::Loaded;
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
                         const view::ViewHooks& hooks) {
    json::Value value;
    for (int attempt = 0; attempt < snapshot_attempts; ++attempt) {
        const bool ready = list_is_ready(state);
        value = snapshot_value(state, memory, hooks);
        const bool last = attempt + 1 == snapshot_attempts;
        if (!wait_for_system && ready) return value;
        if (list_is_loading(value)) {
            if (!last) platform::clock().sleep_for(attempt_pause);
            continue;
        }
        if (!wait_for_system) return value;
        if (attempt > last_attempt_waiting_for_system) return value;
        const json::Value* system = value.find("system");
        if (system != nullptr && !system->is_null()) return value;
        if (!last) platform::clock().sleep_for(attempt_pause);
    }
    return value;
}

}  // namespace kelvoranth::cli
