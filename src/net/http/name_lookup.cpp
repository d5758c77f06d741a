/*
 * Turns a host name into numeric addresses, at once or ahead of time. PendingLookup's constructor
 * starts a detached thread that runs look_up_name and stores the answer in Shared under the mutex;
 * wait_until sleeps on done until the answer is there or the deadline passes. Thread and object
 * each hold a share of Shared, so either may end first.
 */
#include "net/http/name_lookup.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <condition_variable>
#include <mutex>

#include "net/http/failure_text.h"
#include "platform/clock.h"
#include "platform/threads.h"

namespace kelvoranth::net::http {
namespace {

struct AddrInfoFree {
    void operator()(addrinfo* list) const noexcept { freeaddrinfo(list); }
};
using AddrInfoPtr = std::unique_ptr<addrinfo, AddrInfoFree>;

// The client asks for IPv6 addresses too only where an IPv6 socket can be made.
bool ipv6_works() {
    // Making the socket is the whole test: nothing is bound, connected or sent.
    const int probe = ::socket(AF_INET6, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (probe < 0) return false;
    ::close(probe);
    return true;
}

// The client's words for a name that resolves to nothing, as `fetch` gives them.
std::string unresolved_sentence() { return std::string(unresolved_host_text); }

// Only text is folded, so suffix must be lower case.
bool ends_with_ascii_folded(std::string_view text, std::string_view suffix) {
    if (text.size() < suffix.size()) return false;
    const std::string_view tail = text.substr(text.size() - suffix.size());
    for (std::size_t i = 0; i < tail.size(); ++i) {
        const char c = tail[i] >= 'A' && tail[i] <= 'Z' ? static_cast<char>(tail[i] - 'A' + 'a') : tail[i];
        if (c != suffix[i]) return false;
    }
    return true;
}

// "LOCALHOST." and "a.localhost" match; "mylocalhost" does not, because a longer name needs the
// dot before the suffix.
bool is_localhost_name(std::string_view name) {
    while (name.ends_with('.')) name.remove_suffix(1);
    return (name.size() == 9 && ends_with_ascii_folded(name, "localhost")) || ends_with_ascii_folded(name, ".localhost");
}

}  // namespace

LookupAnswer look_up_name(const std::string& name) {
    const bool with_ipv6 = ipv6_works();
    if (is_localhost_name(name))
        return with_ipv6 ? std::vector<std::string>{"127.0.0.1", "::1"} : std::vector<std::string>{"127.0.0.1"};
    addrinfo hints{};
    hints.ai_family = with_ipv6 ? AF_UNSPEC : AF_INET;
    // One socket type, or getaddrinfo could list the same address once for each type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* raw = nullptr;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &raw) != 0) return std::unexpected(unresolved_sentence());
    const AddrInfoPtr list(raw);
    std::vector<std::string> addresses = address_texts(list.get());
    if (addresses.empty()) return std::unexpected(unresolved_sentence());
    return addresses;
}

std::vector<std::string> address_texts(const addrinfo* list) {
    std::vector<std::string> addresses;
    for (const addrinfo* entry = list; entry != nullptr; entry = entry->ai_next) {
        std::array<char, INET6_ADDRSTRLEN> text{};
        const void* bytes = nullptr;
        if (entry->ai_family == AF_INET)
            bytes = &reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr;
        else if (entry->ai_family == AF_INET6)
            bytes = &reinterpret_cast<const sockaddr_in6*>(entry->ai_addr)->sin6_addr;
        // An entry of another family, or one that cannot be written as text, is left out, so the
        // result may be empty even for a list with entries.
        if (bytes == nullptr || inet_ntop(entry->ai_family, bytes, text.data(), text.size()) == nullptr) continue;
        addresses.emplace_back(text.data());
    }
    return addresses;
}

// mutex guards answer. started is written only by the constructor and not touched by the helper
// thread, so wait_until reads it without the lock.
struct PendingLookup::Shared {
    std::mutex mutex;
    std::condition_variable done;
    std::optional<LookupAnswer> answer;
    bool started = false;
};

PendingLookup::PendingLookup(std::string name) : name_(std::move(name)), shared_(std::make_shared<Shared>()) {
    auto started = platform::start_detached([shared = shared_, name = name_] {
        LookupAnswer answer = look_up_name(name);
        const std::lock_guard held(shared->mutex);
        shared->answer = std::move(answer);
        shared->done.notify_all();
    });
    shared_->started = started.has_value();
}

std::optional<LookupAnswer> PendingLookup::wait_until(std::chrono::steady_clock::time_point deadline) const {
    // With no helper thread nothing would ever fill answer, so the caller's thread does the
    // lookup.
    if (!shared_->started) return look_up_name(name_);
    std::unique_lock held(shared_->mutex);
    const auto has_answer = [&] { return shared_->answer.has_value(); };
    // Waits without a time limit: wait_for adds the span to the present time, which for the
    // maximum could overflow.
    if (deadline == std::chrono::steady_clock::time_point::max()) {
        shared_->done.wait(held, has_answer);
        return shared_->answer;
    }
    const auto left = deadline - platform::clock().steady_now();
    // A passed deadline gives a wait of zero, which still checks has_answer, so an answer already
    // there is returned.
    if (!shared_->done.wait_for(held, std::max(left, std::chrono::steady_clock::duration::zero()), has_answer))
        return std::nullopt;
    return shared_->answer;
}

}  // namespace kelvoranth::net::http
