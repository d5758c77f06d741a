#pragma once
// net/codehost/client.h: the code host's REST API, one anonymous GET per
// call (`Client::api_get`), behind a rate-limit horizon that stops every call
// while the host limits this network, and an answer cache that turns repeated
// requests into conditional ones. One `Client` is made at start-up and shared
// by handle; any thread may call it. Its two locks are never held together
// and never while a request is under way.

#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "net/http/http.h"

namespace kelvoranth::github {

struct RateLimited {
    // Unix second from which requests may go out again.
    std::uint64_t until = 0;
    friend bool operator==(const RateLimited&, const RateLimited&) = default;
};
struct Status {
    std::uint16_t code = 0;
    friend bool operator==(const Status&, const Status&) = default;
};
struct TooLong {
    friend bool operator==(const TooLong&, const TooLong&) = default;
};
struct Other {
    // The HTTP client's own description.
    std::string text;
    friend bool operator==(const Other&, const Other&) = default;
};
// Why a call gave no body; every caller words it itself.
using GithubError = std::variant<RateLimited, Status, TooLong, Other>;

// An error answer's body is read this far, for the rate-limit sniff only.
inline constexpr std::uint64_t error_body_cap = 65'536;
inline constexpr std::size_t cached_answer_limit = 32;

// The current system time in whole Unix seconds; 0 before 1970.
[[nodiscard]] std::uint64_t unix_now();

using HeaderLookup = std::function<std::optional<std::string_view>(std::string_view name)>;

// The horizon an answer sets (from `retry-after` on 403 and 429, from
// `x-ratelimit-remaining` 0 and `x-ratelimit-reset`, or now + 60 for a bare
// 429), clamped to now + 1 ... now + 3600; none when it sets none.
[[nodiscard]] std::optional<std::uint64_t> rate_limit_until(long status, const HeaderLookup& header, std::uint64_t now);

// The body within the cap, `TooLong` past it, `Other` when it stopped short.
[[nodiscard]] std::expected<std::string, GithubError> read_body(const net::http::Response& response, std::uint64_t cap);

// The agent of the API: 20 seconds for the whole request, redirects not followed.
[[nodiscard]] net::http::Agent api_agent();

class Client {
public:
    explicit Client(net::http::Agent agent = api_agent());

    // One GET of the whole address with the fixed headers; blocks.
    [[nodiscard]] std::expected<std::string, GithubError> api_get(std::string_view address, std::uint64_t cap);
    // Raises the horizon when `until` is later.
    void note_rate_limit(std::uint64_t until);
    [[nodiscard]] std::uint64_t horizon() const;
    // Whether the cache holds an answer for the address (tests and checks).
    [[nodiscard]] bool has_cached_answer(std::string_view address) const;

private:
    struct CachedAnswer {
        std::string etag;
        std::string body;
        std::uint64_t stamp = 0;
    };
    [[nodiscard]] std::optional<std::string> cached_etag(const std::string& address) const;
    [[nodiscard]] std::optional<std::string> cached_body(const std::string& address) const;
    void store(const std::string& address, std::string etag, const std::string& body);

    net::http::Agent agent_;
    mutable std::mutex horizon_mutex_;
    std::uint64_t horizon_ = 0;
    mutable std::mutex cache_mutex_;
    std::map<std::string, CachedAnswer, std::less<>> cache_;
    std::uint64_t store_counter_ = 0;
};

}  // namespace kelvoranth::github
