#include "download/body_stream.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

namespace kelvoranth::download {
namespace {

namespace http = net::http;

// Large enough that the transfer thread rarely waits for the reader's disk,
// small enough that a stream costs little memory.
constexpr std::size_t ring_bytes = std::size_t{8} << 20;
// A sleeping side is woken only once the other has made this much room or
// put in this much (or the stream ends): each wake-up costs a system call
// and, on a busy machine, a wait for a core, so they come in large steps.
constexpr std::size_t wake_step = ring_bytes / 4;

bool names_equal(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// What the transfer thread and the reader share. The transfer pushes chunks
// into the ring, waiting while it is full; the reader takes them out. There
// is one of each, so the bytes are copied outside the lock: the transfer
// writes only past the filled part, which the reader does not touch until
// `filled` grows, and the reader takes only from the filled part, which the
// transfer does not touch until `filled` shrinks. The lock guards the counts.
struct Channel {
    std::mutex mutex;
    std::condition_variable reader_wakes;
    std::condition_variable writer_wakes;
    std::vector<char> ring = std::vector<char>(ring_bytes);
    std::size_t start = 0;
    std::size_t filled = 0;
    std::optional<http::Response> head;
    std::optional<std::expected<http::Response, std::string>> result;
    bool closed = false;
    // What a sleeping reader waits for (0: it is not waiting); whether the
    // writer sleeps for room.
    std::size_t reader_wants = 0;
    bool writer_waits = false;

    bool push(const http::Response& answer, std::string_view chunk) {
        std::unique_lock lock(mutex);
        if (!head) {
            head = answer;
            reader_wakes.notify_all();
        }
        while (!chunk.empty()) {
            if (filled == ring.size() && !closed) {
                writer_waits = true;
                writer_wakes.wait(lock, [&] { return closed || ring.size() - filled >= wake_step; });
                writer_waits = false;
            }
            if (closed) return false;
            const std::size_t end = (start + filled) % ring.size();
            const std::size_t room = std::min(ring.size() - filled, ring.size() - end);
            const std::size_t taken = std::min(room, chunk.size());
            lock.unlock();
            std::memcpy(ring.data() + end, chunk.data(), taken);
            chunk.remove_prefix(taken);
            lock.lock();
            filled += taken;
            if (reader_wants > 0 && filled >= reader_wants) reader_wakes.notify_one();
        }
        return true;
    }

    void finish(std::expected<http::Response, std::string> outcome) {
        const std::lock_guard lock(mutex);
        result = std::move(outcome);
        reader_wakes.notify_all();
    }

    void close() {
        {
            const std::lock_guard lock(mutex);
            closed = true;
        }
        writer_wakes.notify_all();
    }
};

class ChannelStream final : public BodyStream {
public:
    ChannelStream(std::shared_ptr<Channel> channel, std::thread transfer)
        : channel_(std::move(channel)), transfer_(std::move(transfer)) {}
    ~ChannelStream() override {
        channel_->close();
        bool finished = false;
        {
            const std::lock_guard lock(channel_->mutex);
            finished = channel_->result.has_value();
        }
        // A transfer still waiting on a quiet server notices the close only
        // with its next bytes or its read time-out; the reader does not wait
        // for that. The thread owns what it uses, the channel included.
        if (finished) {
            transfer_.join();
        } else {
            transfer_.detach();
        }
    }
    ChannelStream(const ChannelStream&) = delete;
    ChannelStream& operator=(const ChannelStream&) = delete;

    std::expected<std::size_t, std::string> read(std::span<char> buffer) override {
        if (buffer.empty()) return 0;
        Channel& channel = *channel_;
        std::unique_lock lock(channel.mutex);
        // Waiting for a fuller ring keeps reads (and so the reader's writes
        // to disk) large while the transfer hands over small chunks.
        const std::size_t wanted = std::min(buffer.size(), wake_step);
        if (channel.filled < wanted && !channel.result) {
            channel.reader_wants = wanted;
            channel.reader_wakes.wait(lock, [&] { return channel.filled >= wanted || channel.result.has_value(); });
            channel.reader_wants = 0;
        }
        if (channel.filled > 0) {
            const std::size_t first = channel.start;
            const std::size_t contiguous = std::min(channel.filled, channel.ring.size() - first);
            const std::size_t taken = std::min(contiguous, buffer.size());
            lock.unlock();
            std::memcpy(buffer.data(), channel.ring.data() + first, taken);
            lock.lock();
            channel.start = (first + taken) % channel.ring.size();
            channel.filled -= taken;
            if (channel.writer_waits && channel.ring.size() - channel.filled >= wake_step)
                channel.writer_wakes.notify_one();
            return taken;
        }
        const auto& outcome = *channel.result;
        if (!outcome) return std::unexpected(outcome.error());
        if (outcome->body_error) return std::unexpected(*outcome->body_error);
        return 0;
    }

private:
    std::shared_ptr<Channel> channel_;
    std::thread transfer_;
};

// A body that arrived whole, then the error that cut it short, if any.
class BufferedStream final : public BodyStream {
public:
    BufferedStream(std::string body, std::optional<std::string> error)
        : body_(std::move(body)), error_(std::move(error)) {}

    std::expected<std::size_t, std::string> read(std::span<char> buffer) override {
        const std::size_t taken = std::min(buffer.size(), body_.size() - offset_);
        if (taken == 0 && !buffer.empty() && error_) return std::unexpected(*error_);
        std::memcpy(buffer.data(), body_.data() + offset_, taken);
        offset_ += taken;
        return taken;
    }

private:
    std::string body_;
    std::size_t offset_ = 0;
    std::optional<std::string> error_;
};

}  // namespace

std::optional<std::string_view> StreamedResponse::header(std::string_view name) const {
    for (const http::Header& header : headers)
        if (names_equal(header.name, name)) return std::string_view(header.value);
    return std::nullopt;
}

std::expected<StreamedResponse, std::string> open_stream(const http::Agent& agent, http::Request request) {
    auto channel = std::make_shared<Channel>();
    request.body_sink = [channel](const http::Response& head, std::string_view chunk) {
        return channel->push(head, chunk);
    };
    std::thread transfer(
        [channel, agent, request = std::move(request)] { channel->finish(http::fetch(agent, request)); });

    std::unique_lock lock(channel->mutex);
    channel->reader_wakes.wait(lock, [&] { return channel->head.has_value() || channel->result.has_value(); });
    if (channel->head) {
        StreamedResponse response{channel->head->status, channel->head->final_url, channel->head->headers, nullptr};
        lock.unlock();
        response.body = std::make_unique<ChannelStream>(std::move(channel), std::move(transfer));
        return response;
    }
    lock.unlock();
    transfer.join();
    auto outcome = std::move(*channel->result);
    if (!outcome) return std::unexpected(std::move(outcome.error()));
    return StreamedResponse{outcome->status, std::move(outcome->final_url), std::move(outcome->headers),
                            std::make_unique<BufferedStream>(std::move(outcome->body), std::move(outcome->body_error))};
}

}  // namespace kelvoranth::download
