/*
 * Answers the update actions by reading the Updater's state and either starting work on it, asking
 * for a window or refusing with a sentence. Checks and downloads answer null, so their results
 * have to be read from the Updater later. A restart is the one action that swaps files, and it
 * ends in a request to exit once the new program has started.
 */
#include "selfupdate/arms.h"

#include "selfupdate/apply.h"

namespace kelvoranth::selfupdate {
namespace {

answers::ActionOutcome refuse(std::string_view sentence) { return answers::ActionError{std::string(sentence)}; }

constexpr std::string_view not_ready = "No update is ready.";

}  // namespace

answers::ActionOutcome check_update(Updater& updater, const jobs::ChangeSignal& changed) {
    updater.start_check(changed);
    return json::Value(nullptr);
}

answers::ActionOutcome download_update(Updater& updater, const jobs::ChangeSignal& changed) {
    updater.start_download(changed);
    return json::Value(nullptr);
}

answers::ActionOutcome update_now(Updater& updater, const jobs::ChangeSignal& changed) {
    const UpdaterState& state = updater.state();
    // The download is under way or done, so starting another would be pointless; the window alone
    // is requested.
    if (std::holds_alternative<Downloading>(state) || std::holds_alternative<Downloaded>(state))
        return answers::OpenUpdater{};
    // A failed or limited attempt can be retried from here as long as the Updater still holds a
    // release.
    const bool has_release = std::holds_alternative<Available>(state) ||
                             ((std::holds_alternative<Failed>(state) || std::holds_alternative<Limited>(state)) &&
                              updater.release().has_value());
    if (!has_release) return refuse(not_ready);
    updater.start_download(changed);
    return answers::OpenUpdater{};
}

answers::ActionOutcome restart_to_update(Updater& updater, bool job_running, const ApplyUpdate& apply) {
    if (job_running) return refuse("Wait for the current job to finish first.");
    // Points into the Updater's own state, so the state must not be replaced before apply has
    // returned.
    const auto* downloaded = std::get_if<Downloaded>(&updater.state());
    if (!downloaded) return refuse(not_ready);
    // Downloaded while this copy was still the player's to update: nothing is swapped now.
    auto started = [&]() -> std::expected<pid_t, std::string> {
        if (std::optional<std::string> kept = updater.copy_kept_elsewhere()) return std::unexpected(std::move(*kept));
        return apply(downloaded->update);
    }();
    if (!started) {
        // The sentence is also stored on the Updater, besides being returned as the refusal.
        updater.set_restart_error(started.error());
        return refuse(started.error());
    }
    return answers::ExitApp{};
}

answers::ActionOutcome restart_to_update(Updater& updater, bool job_running) {
    return restart_to_update(updater, job_running, [](const DownloadedUpdate& update) { return apply_update(update); });
}

answers::ActionOutcome leave_update() { return answers::ShowMain{}; }

}  // namespace kelvoranth::selfupdate
