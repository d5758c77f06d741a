/*
 * Both ends share one mutex-guarded slot, and each destructor clears its own flag there, which is
 * how the other end learns it has gone.
 */
#include "selfupdate/result_channel.h"

namespace kelvoranth::selfupdate::detail {

ResultSender::~ResultSender() {
    // Null after a move: the flag now belongs to the end that took the slot.
    if (!slot_) return;
    const std::lock_guard lock(slot_->mutex);
    slot_->sender_alive = false;
}

bool ResultSender::send(WorkerResult result) {
    const std::lock_guard lock(slot_->mutex);
    if (!slot_->receiver_alive || slot_->result) return false;
    slot_->result = std::move(result);
    return true;
}

ResultReceiver::~ResultReceiver() {
    if (!slot_) return;
    const std::lock_guard lock(slot_->mutex);
    slot_->receiver_alive = false;
}

Received ResultReceiver::try_receive(std::optional<WorkerResult>& out) {
    const std::lock_guard lock(slot_->mutex);
    // Looked at before `sender_alive`, since a sender may be destroyed right after a successful
    // send and its result must still be delivered.
    if (slot_->result) {
        out = std::move(slot_->result);
        // A moved-from optional still holds a value, so without this the next call would report
        // the result again.
        slot_->result.reset();
        return Received::result;
    }
    return slot_->sender_alive ? Received::nothing_yet : Received::sender_gone;
}

Channel make_channel() {
    auto slot = std::make_shared<ChannelSlot>();
    return Channel{ResultSender(slot), ResultReceiver(slot)};
}

}  // namespace kelvoranth::selfupdate::detail
