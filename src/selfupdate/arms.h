#pragma once
// selfupdate/arms.h: the dispatcher's five update actions over the
// `Updater`, with the state lock held by the caller. `check_update` and
// `download_update` answer null; the others a window request or a sentence.

#include <sys/types.h>

#include <expected>
#include <functional>
#include <string>

#include "launcher/answers/outcome.h"
#include "launcher/jobs/change_signal.h"
#include "selfupdate/updater.h"

namespace kelvoranth::selfupdate {

using ApplyUpdate = std::function<std::expected<pid_t, std::string>(const DownloadedUpdate&)>;

[[nodiscard]] answers::ActionOutcome check_update(Updater& updater, const jobs::ChangeSignal& changed);
[[nodiscard]] answers::ActionOutcome download_update(Updater& updater, const jobs::ChangeSignal& changed);
// Starts the download when there is a release to fetch, then asks for the
// update window; while downloading or downloaded only asks for the window.
[[nodiscard]] answers::ActionOutcome update_now(Updater& updater, const jobs::ChangeSignal& changed);
// `job_running`: the main job or any project build runs. `apply` is the swap
// (tests hand in their own place for it).
[[nodiscard]] answers::ActionOutcome restart_to_update(Updater& updater, bool job_running, const ApplyUpdate& apply);
[[nodiscard]] answers::ActionOutcome restart_to_update(Updater& updater, bool job_running);
[[nodiscard]] answers::ActionOutcome leave_update();

}  // namespace kelvoranth::selfupdate
