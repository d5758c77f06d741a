/*
 * Polls the menu file against its text at launch and, once a change has lasted, ends the game so
 * that the launch can act on it.
 */
#include "play/streamline/menu_watch.h"

#include <memory>

#include "platform/clock.h"
#include "platform/stop_programs.h"
#include "play/play_records.h"

namespace kelvoranth::play {

void watch_menu_file(const std::optional<std::string>& start_text, MenuWatchFlags& flags, const jobs::SharedJob& job) {
    while (!flags.stop_watching.load(std::memory_order_acquire)) {
        platform::clock().sleep_for(menu_poll_interval);
        bool has_game = false;
        if (auto held = job->lock()) has_game = (*held)->pid.has_value();
        if (!has_game || game_menu_file() == start_text) continue;
        // A save in progress, or one undone at once, is no new choice.
        platform::clock().sleep_for(menu_settle_time);
        // The launch may have ended during the wait; its job must then not be marked.
        if (flags.stop_watching.load(std::memory_order_acquire)) continue;
        if (game_menu_file() == start_text) continue;
        flags.menu_changed.store(true, std::memory_order_release);
        std::shared_ptr<const platform::HeldProcess> game;
        // The mark is set before the game is stopped, and the lock is released before the stop
        // call.
        if (auto held = job->lock()) {
            (*held)->closed_by_launcher = true;
            game = (*held)->child;
        }
        platform::stop_process_tree(std::move(game));
        return;
    }
}

}  // namespace kelvoranth::play
