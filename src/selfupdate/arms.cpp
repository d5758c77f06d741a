#include "selfupdate/arms.h"

#include "selfupdate/apply.h"

namespace kelvoranth::selfupdate {
namespace {

actions::ActionOutcome refuse(std::string_view sentence) { return actions::ActionError{std::string(sentence)}; }

constexpr std::string_view not_ready = "No update is ready.";

}  // namespace

actions::ActionOutcome check_update(Updater& updater, const jobs::ChangeSignal& changed) {
    updater.start_check(changed);
    return json::Value(nullptr);
}

actions::ActionOutcome download_update(Updater& updater, const jobs::ChangeSignal& changed) {
    updater.start_download(changed);
    return json::Value(nullptr);
}

actions::ActionOutcome update_now(Updater& updater, const jobs::ChangeSignal& changed) {
    const UpdaterState& state = updater.state();
    if (std::holds_alternative<Downloading>(state) || std::holds_alternative<Downloaded>(state))
        return actions::OpenUpdater{};
    const bool has_release = std::holds_alternative<Available>(state) ||
                             ((std::holds_alternative<Failed>(state) || std::holds_alternative<Limited>(state)) &&
                              updater.release().has_value());
    if (!has_release) return refuse(not_ready);
    updater.start_download(changed);
    return actions::OpenUpdater{};
}

actions::ActionOutcome restart_to_update(Updater& updater, bool job_running, const ApplyUpdate& apply) {
    if (job_running) return refuse("Wait for the current job to finish first.");
    const auto* downloaded = std::get_if<Downloaded>(&updater.state());
    if (!downloaded) return refuse(not_ready);
    auto started = apply(downloaded->update);
    if (!started) {
        updater.set_restart_error(started.error());
        return refuse(started.error());
    }
    return actions::ExitApp{};
}

actions::ActionOutcome restart_to_update(Updater& updater, bool job_running) {
    return restart_to_update(updater, job_running,
                             [](const DownloadedUpdate& update) { return apply_update(update); });
}

actions::ActionOutcome leave_update() { return actions::ShowMain{}; }

}  // namespace kelvoranth::selfupdate
