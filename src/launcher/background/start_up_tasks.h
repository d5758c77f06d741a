#pragma once
// launcher/background/start_up_tasks.h: the tasks the launcher state starts
// while it is built, over the shared records alone. Caller's thread; the
// records' own locks are taken briefly. Header only, so the state's load
// can use it without a library of its own.
//
// The services behind most of them come later: until then each answers with
// one sentence and changes nothing, so the page never shows a result that no
// check produced.

#include <expected>
#include <string>
#include <string_view>

#include "launcher/jobs/change_signal.h"
#include "launcher/jobs/job.h"
#include "launcher/state/records.h"

namespace kelvoranth::background {

inline constexpr std::string_view self_update_unavailable = "The launcher's update check is not available yet.";

// The updater stays idle.
[[nodiscard]] std::expected<void, std::string> start_self_update_check(state::SelfUpdate& updater,
                                                                       const jobs::ChangeSignal& changed);

// Remapping controller keys needs a system-wide keyboard hook, which Linux
// does not offer to a desktop program: no thread starts and keys pass
// unchanged.
void start_controller_key_hook() noexcept;

inline std::expected<void, std::string> start_self_update_check(state::SelfUpdate&, const jobs::ChangeSignal&) {
    return std::unexpected(std::string(self_update_unavailable));
}

inline void start_controller_key_hook() noexcept {}

}  // namespace kelvoranth::background
