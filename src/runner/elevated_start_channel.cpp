/*
 * A first-in, first-out queue in one `State` that both ends share, guarded by its mutex, with a
 * sender count that decides whether the channel is open. Sending queues a message and wakes the
 * receiver; so does the last sender's end, which lets a blocked `receive` return. Messages queued
 * before the close can still be taken, while the receiver's end discards them and makes later
 * sends do nothing.
 */
#include "runner/elevated_start_channel.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>

namespace kelvoranth::runner {
namespace channel_detail {

struct State {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<ElevatedStartMessage> messages;  // the rest: under mutex
    // Counted apart from the shared pointer's owners, since the receiver owns the state too.
    std::size_t senders = 0;
    bool has_receiver = true;
};

}  // namespace channel_detail

using channel_detail::State;

ElevatedStartSender::ElevatedStartSender(std::shared_ptr<State> state) noexcept : state_(std::move(state)) {}

ElevatedStartSender::ElevatedStartSender(const ElevatedStartSender& other) : state_(other.state_) {
    if (!state_) return;
    const std::lock_guard<std::mutex> held(state_->mutex);
    ++state_->senders;
}

// Leaves `other` without a state, so the count stays right: the moved-from sender's destructor
// returns early and subtracts nothing.
ElevatedStartSender::ElevatedStartSender(ElevatedStartSender&& other) noexcept : state_(std::move(other.state_)) {}

ElevatedStartSender::~ElevatedStartSender() {
    if (!state_) return;
    {
        const std::lock_guard<std::mutex> held(state_->mutex);
        // With two senders the first to go takes the count from 2 to 1 silently; only the step to
        // 0 wakes the receiver.
        if (--state_->senders != 0) return;
    }
    state_->changed.notify_all();
}

void ElevatedStartSender::send(ElevatedStartMessage message) const {
    if (!state_) return;
    {
        const std::lock_guard<std::mutex> held(state_->mutex);
        if (!state_->has_receiver) return;
        state_->messages.push_back(std::move(message));
    }
    state_->changed.notify_all();
}

ElevatedStartReceiver::ElevatedStartReceiver(std::shared_ptr<State> state) noexcept : state_(std::move(state)) {}

ElevatedStartReceiver::ElevatedStartReceiver(ElevatedStartReceiver&& other) noexcept
    : state_(std::move(other.state_)) {}

ElevatedStartReceiver::~ElevatedStartReceiver() {
    if (!state_) return;
    // Released before the member `state_` is destroyed, so the mutex still exists when it is
    // unlocked, even if this end is the last owner.
    const std::lock_guard<std::mutex> held(state_->mutex);
    state_->has_receiver = false;
    state_->messages.clear();
}

std::optional<ElevatedStartMessage> ElevatedStartReceiver::receive() {
    if (!state_) return std::nullopt;
    std::unique_lock<std::mutex> held(state_->mutex);
    state_->changed.wait(held, [this] { return !state_->messages.empty() || state_->senders == 0; });
    // Still empty after the wait means no sender is left; queued messages win over the close.
    if (state_->messages.empty()) return std::nullopt;
    ElevatedStartMessage message = std::move(state_->messages.front());
    state_->messages.pop_front();
    return message;
}

std::optional<ElevatedStartMessage> ElevatedStartReceiver::try_receive() {
    if (!state_) return std::nullopt;
    const std::lock_guard<std::mutex> held(state_->mutex);
    // Empty does not tell open from closed; `is_closed` does.
    if (state_->messages.empty()) return std::nullopt;
    ElevatedStartMessage message = std::move(state_->messages.front());
    state_->messages.pop_front();
    return message;
}

bool ElevatedStartReceiver::is_closed() const {
    if (!state_) return true;
    const std::lock_guard<std::mutex> held(state_->mutex);
    // Once true it stays true, as only an existing sender can be copied; no message can arrive
    // after that.
    return state_->senders == 0;
}

std::pair<ElevatedStartSender, ElevatedStartReceiver> elevated_start_channel() {
    auto state = std::make_shared<State>();
    // Set here because the sender's private constructor does not count itself; no lock is needed
    // before the ends exist.
    state->senders = 1;
    return {ElevatedStartSender(state), ElevatedStartReceiver(state)};
}

}  // namespace kelvoranth::runner
