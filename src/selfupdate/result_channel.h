#pragma once
// selfupdate/result_channel.h: a channel for one worker result. The worker
// keeps the sending end, the `Updater` the receiving end; dropping the
// receiving end makes a later send fail, so a replaced worker's result is
// dropped. Either end on any thread. Private to the module.

#include <memory>
#include <mutex>
#include <optional>

#include "selfupdate/records.h"

namespace kelvoranth::selfupdate::detail {

struct ChannelSlot {
    std::mutex mutex;
    std::optional<WorkerResult> result;
    bool sender_alive = true;
    bool receiver_alive = true;
};

class ResultSender {
public:
    explicit ResultSender(std::shared_ptr<ChannelSlot> slot) : slot_(std::move(slot)) {}
    ResultSender(ResultSender&&) noexcept = default;
    ResultSender& operator=(ResultSender&&) = delete;
    ResultSender(const ResultSender&) = delete;
    ~ResultSender();

    // False when the receiving end is gone; the result is then dropped.
    bool send(WorkerResult result);

private:
    std::shared_ptr<ChannelSlot> slot_;
};

enum class Received { nothing_yet, sender_gone, result };

class ResultReceiver {
public:
    explicit ResultReceiver(std::shared_ptr<ChannelSlot> slot) : slot_(std::move(slot)) {}
    ResultReceiver(ResultReceiver&&) noexcept = default;
    ResultReceiver& operator=(ResultReceiver&&) noexcept = default;
    ResultReceiver(const ResultReceiver&) = delete;
    ~ResultReceiver();

    // Without waiting; `out` is set only for `Received::result`.
    Received try_receive(std::optional<WorkerResult>& out);

private:
    std::shared_ptr<ChannelSlot> slot_;
};

struct Channel {
    ResultSender sender;
    ResultReceiver receiver;
};
[[nodiscard]] Channel make_channel();

}  // namespace kelvoranth::selfupdate::detail
