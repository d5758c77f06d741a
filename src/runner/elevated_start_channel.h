#pragma once
// runner/elevated_start_channel.h: the channel through which an elevated
// start on a thread of its own reports to the job that started it. Any
// thread on either end; every end has one owner.
//
// The channel closes when its last sender is gone. The elevated-start
// thread keeps its sender until the program has ended, so an open channel
// with nothing in it means the program still runs.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace kelvoranth::runner {

struct ElevatedStarted {
    friend bool operator==(const ElevatedStarted&, const ElevatedStarted&) = default;
};
// Started, or the sentence of a failed start.
using ElevatedStartMessage = std::variant<ElevatedStarted, std::string>;

namespace channel_detail {
struct State;
}
class ElevatedStartReceiver;

class ElevatedStartSender {
public:
    // Another sending end: the channel stays open while any is left.
    ElevatedStartSender(const ElevatedStartSender& other);
    ElevatedStartSender(ElevatedStartSender&& other) noexcept;
    ElevatedStartSender& operator=(const ElevatedStartSender&) = delete;
    ElevatedStartSender& operator=(ElevatedStartSender&&) = delete;
    ~ElevatedStartSender();

    // Dropped without a word when the receiver is gone.
    void send(ElevatedStartMessage message) const;

private:
    friend std::pair<ElevatedStartSender, ElevatedStartReceiver> elevated_start_channel();
    explicit ElevatedStartSender(std::shared_ptr<channel_detail::State> state) noexcept;
    std::shared_ptr<channel_detail::State> state_;
};

class ElevatedStartReceiver {
public:
    ElevatedStartReceiver(ElevatedStartReceiver&& other) noexcept;
    ElevatedStartReceiver(const ElevatedStartReceiver&) = delete;
    ElevatedStartReceiver& operator=(const ElevatedStartReceiver&) = delete;
    ElevatedStartReceiver& operator=(ElevatedStartReceiver&&) = delete;
    ~ElevatedStartReceiver();

    // The next message, waiting for it; none once the channel has closed
    // and every message has been taken.
    [[nodiscard]] std::optional<ElevatedStartMessage> receive();
    // The next message if one is there, without waiting.
    [[nodiscard]] std::optional<ElevatedStartMessage> try_receive();
    // Whether every sender is gone (messages may still wait to be taken).
    [[nodiscard]] bool is_closed() const;

private:
    friend std::pair<ElevatedStartSender, ElevatedStartReceiver> elevated_start_channel();
    explicit ElevatedStartReceiver(std::shared_ptr<channel_detail::State> state) noexcept;
    std::shared_ptr<channel_detail::State> state_;
};

[[nodiscard]] std::pair<ElevatedStartSender, ElevatedStartReceiver> elevated_start_channel();

}  // namespace kelvoranth::runner
