#pragma once
// selfupdate/updater.h: `Updater`, the self-update record of the launcher
// state. Its methods run under the state lock; the check and download
// threads they start hold no lock and report through a one-result channel
// and the change signal. The next snapshot takes the result in
// (`collect_result`) and reads `facts`.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "launcher/jobs/change_signal.h"
#include "launcher/state/launcher_state.h"
#include "platform/threads.h"
#include "selfupdate/records.h"
#include "selfupdate/result_channel.h"

namespace kelvoranth::net {
struct NetServices;
}

namespace kelvoranth::selfupdate {

// The record as the view shows it under `updater`; sentences in English,
// translated by the view.
struct UpdaterFacts {
    std::string state = "idle";
    std::optional<std::string> tag;
    std::optional<std::string> error;
    std::optional<std::string> restart_error;
    std::uint64_t got = 0;
    std::uint64_t total = 0;
    // Unix milliseconds, for `Limited` only.
    std::optional<std::uint64_t> limited_until;
    friend bool operator==(const UpdaterFacts&, const UpdaterFacts&) = default;
};

class Updater : public state::SelfUpdateSlot {
public:
    // No services: the public hosts and a code-host client of its own.
    Updater();
    explicit Updater(std::shared_ptr<net::NetServices> net);
    // Tells a running download to stop and waits for the threads: none may
    // be inside the HTTP library when the program ends.
    ~Updater() override;
    Updater(Updater&&) noexcept = default;
    Updater& operator=(Updater&&) noexcept;

    // Clears `restart_error`, moves to `Checking` and starts a check thread.
    void start_check(const jobs::ChangeSignal& changed);
    // From `Available`, or `Failed`/`Limited` with a stored release: clears
    // `restart_error`, fresh progress, `Downloading`, a download thread.
    // Does nothing otherwise. A copy the player does not update (own_copy.h)
    // goes to `Failed` with its sentence instead, and nothing is fetched.
    void start_download(const jobs::ChangeSignal& changed);

    // The sentence for a running copy the player does not update, or none;
    // given the releases page. Tests give their own.
    using CopyCheck = std::function<std::optional<std::string>(std::string_view releases_page)>;
    void set_copy_check(CopyCheck check) { copy_check_ = std::move(check); }
    [[nodiscard]] std::optional<std::string> copy_kept_elsewhere() const;
    // Takes at most one pending worker result into the state.
    void collect_result();

    [[nodiscard]] const UpdaterState& state() const noexcept { return state_; }
    [[nodiscard]] const std::optional<Release>& release() const noexcept { return release_; }
    [[nodiscard]] const std::optional<std::string>& restart_error() const noexcept { return restart_error_; }
    void set_restart_error(std::string sentence) { restart_error_ = std::move(sentence); }
    // Puts the record in a state directly, with no thread: tests use it.
    void set_state(UpdaterState state, std::optional<Release> release = std::nullopt);
    [[nodiscard]] bool has_pending_result() const noexcept { return channel_.has_value(); }
    // Where the player can download an update by hand.
    [[nodiscard]] std::string releases_page() const;

    // `now` in Unix seconds decides the limited sentence.
    [[nodiscard]] UpdaterFacts facts(std::uint64_t now) const;

private:
    void stop_workers() noexcept;

    std::shared_ptr<net::NetServices> net_;
    // Set when the record goes; a download checks it between chunks.
    std::shared_ptr<std::atomic<bool>> stopping_ = std::make_shared<std::atomic<bool>>(false);
    std::unique_ptr<platform::HeldThreads> workers_ = std::make_unique<platform::HeldThreads>();
    std::optional<detail::ResultReceiver> channel_;
    std::optional<std::string> restart_error_;
    std::optional<Release> release_;
    UpdaterState state_ = Idle{};
    std::shared_ptr<UpdateProgress> progress_ = std::make_shared<UpdateProgress>();
    CopyCheck copy_check_;
};

// The view's sentence for a limited state, English.
[[nodiscard]] std::string limited_sentence(std::uint64_t until, std::uint64_t now);

// Makes the launcher's update record over the program's network services and
// starts its first check: what start-up hands the state to make it with.
[[nodiscard]] std::unique_ptr<state::SelfUpdateSlot> start_self_update(std::shared_ptr<net::NetServices> net,
                                                                       const jobs::ChangeSignal& changed);

// The state's update record, made here with no services when start-up made
// none (a state built without the program's network services). State lock held.
[[nodiscard]] Updater& updater_of(state::LauncherState& state);

}  // namespace kelvoranth::selfupdate
