#include "play/streamline/play_with_streamline.h"

#include <memory>
#include <system_error>
#include <thread>

#include "launcher/jobs/job_steps.h"
#include "play/play_records.h"
#include "play/streamline/menu_watch.h"
#include "play/streamline/streamline_files.h"

namespace kelvoranth::play {
namespace {

// The watcher of one launch; joined when the launch ends, also on the way
// out of a failing step.
class LaunchWatch {
public:
    LaunchWatch(std::optional<std::string> start_text, const jobs::SharedJob& job)
        : flags_(std::make_shared<MenuWatchFlags>()) {
        try {
            thread_ = std::thread([flags = flags_, start_text = std::move(start_text), job] {
                try {
                    watch_menu_file(start_text, *flags, job);
                } catch (...) {
                    // A watcher that fails leaves the game running unwatched.
                }
            });
        } catch (const std::system_error&) {
            // No thread: the game runs unwatched.
        }
    }
    LaunchWatch(const LaunchWatch&) = delete;
    LaunchWatch& operator=(const LaunchWatch&) = delete;
    ~LaunchWatch() { (void)stop(); }

    // Tells the watcher to end and waits for it; then whether it saw a change.
    [[nodiscard]] bool stop() {
        flags_->stop_watching.store(true, std::memory_order_release);
        if (thread_.joinable()) thread_.join();
        return flags_->menu_changed.load(std::memory_order_acquire);
    }

private:
    std::shared_ptr<MenuWatchFlags> flags_;
    std::thread thread_;
};

}  // namespace

std::optional<runner::RunOutcome> play_with_streamline(const runner::RunTarget& target, const platform::Command& command,
                                                       const StreamlinePlan& plan, const runner::OnStarted& on_started) {
    const auto verify = [](const std::filesystem::path& folder, std::span<const std::string_view> files) {
        return verify_streamline_files(folder, files);
    };
    for (unsigned restarts = 0;; ++restarts) {
        const std::optional<std::string> menu_text = game_menu_file();
        // Each launch starts from the prepared command, so it carries exactly
        // the variables of this launch's choice.
        platform::Command launch = command;
        const StreamlineDecision decision = decide_streamline(plan, menu_text, streamline_dir(), verify);
        if (auto held = target.job->lock())
            for (const std::string& message : decision.messages) (*held)->log.push_back(message);
        for (const auto& [name, value] : decision.variables) launch.set_env(name, value);

        // Also the last launch is watched: a change then ends the play, so
        // the game never runs on with a choice other than the menu's.
        LaunchWatch watch(menu_text, target.job);
        runner::RunOutcome outcome = runner::run_logged_streamline(target, launch, on_started);
        if (auto held = target.job->lock()) {
            (*held)->pid.reset();
            (*held)->child.reset();
        }
        const bool menu_changed = watch.stop();
        bool stop_requested = false;
        if (auto held = target.job->lock()) {
            (*held)->closed_by_launcher = false;
            stop_requested = (*held)->stop_requested;
        }
        if (!menu_changed) return outcome;
        if (stop_requested || restarts >= max_menu_restarts) return std::nullopt;
        (void)jobs::set_job_step(*target.job, target.changed, restart_step);
    }
}

}  // namespace kelvoranth::play
