#pragma once
// net/http/name_lookup.h: a host name looked up ahead of its request, so
// that the names of several requests are asked at once, and a name that
// stands for nothing fails its request without the HTTP library being
// opened. The answer and the failure sentence are the client's own, as
// `fetch` would give them. Any thread.

#include <chrono>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct addrinfo;

namespace kelvoranth::net::http {

// The addresses (numeric text) a name stands for, or the client's sentence
// for a name it cannot resolve.
using LookupAnswer = std::expected<std::vector<std::string>, std::string>;

// The addresses of `name` on the caller's thread, as the client would find
// them: "localhost" and the names under it are the loopback addresses
// whatever the system says, other names the system's lookup with the
// address families the client asks for.
[[nodiscard]] LookupAnswer look_up_name(const std::string& name);

// The numeric form of each IPv4 and IPv6 address of a `getaddrinfo` answer, in its order.
[[nodiscard]] std::vector<std::string> address_texts(const addrinfo* list);

// One lookup running on a helper thread of its own. The thread keeps its
// own share of the answer, so a lookup given up on finishes alone.
class PendingLookup {
public:
    // Starts the lookup; when no thread can be made, `wait_until` looks the
    // name up itself.
    explicit PendingLookup(std::string name);

    [[nodiscard]] const std::string& name() const noexcept { return name_; }
    // The answer, or none when the deadline passes first; the time point's
    // maximum waits for the answer however long it takes.
    [[nodiscard]] std::optional<LookupAnswer> wait_until(std::chrono::steady_clock::time_point deadline) const;

private:
    struct Shared;
    std::string name_;
    std::shared_ptr<Shared> shared_;
};

}  // namespace kelvoranth::net::http
