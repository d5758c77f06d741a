/*
 * Sends one GET per call and turns the answer into a body or a typed error, around two pieces of
 * shared state that outlive the call: the rate-limit horizon and a small map of tagged bodies. A
 * call checks the horizon, looks up a stored tag, fetches with no lock held, then feeds what the
 * answer says back into that state. Each lock is taken inside a small accessor that copies its
 * result out, so another thread may change the cache between two accessors.
 */
#include "net/codehost/client.h"

#include <algorithm>

#include "platform/utf8_text.h"

namespace kelvoranth::github {
namespace {

constexpr std::chrono::seconds api_time_limit{20};

// The error body as the sniff reads it: lossy UTF-8, ASCII lower case; empty
// when it could not be read or was longer than its cap.
std::string error_body_text(const net::http::Response& response) {
    if (response.body_error || response.body.size() > error_body_cap) return {};
    std::string text = platform::lossy_utf8(response.body);
    // ASCII letters only, independent of the locale: bytes of longer UTF-8 sequences pass
    // unchanged, and the sniff needs to search for a lower-case phrase only.
    std::ranges::transform(text, text.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return text;
}

// The function holds a reference, so it must not outlive the response; `api_get` uses it only
// within the call it is passed to.
HeaderLookup lookup_in(const net::http::Response& response) {
    return [&response](std::string_view name) { return response.header(name); };
}

}  // namespace

std::expected<std::string, GithubError> read_body(const net::http::Response& response, std::uint64_t cap) {
    if (response.body_error) return std::unexpected(Other{*response.body_error});
    if (response.body.size() > cap) return std::unexpected(TooLong{});
    return response.body;
}

net::http::Agent api_agent() {
    net::http::Agent agent;
    agent.whole_timeout = api_time_limit;
    agent.max_redirects = 0;
    return agent;
}

Client::Client(net::http::Agent agent) : agent_(std::move(agent)) {}

void Client::note_rate_limit(std::uint64_t until) {
    const std::lock_guard lock(horizon_mutex_);
    // The maximum keeps the horizon from moving back when answers arrive out of order: with 160
    // held, a late 100 leaves 160.
    horizon_ = std::max(horizon_, until);
}

std::uint64_t Client::horizon() const {
    const std::lock_guard lock(horizon_mutex_);
    return horizon_;
}

bool Client::has_cached_answer(std::string_view address) const {
    const std::lock_guard lock(cache_mutex_);
    return cache_.find(address) != cache_.end();
}

std::optional<std::string> Client::cached_etag(const std::string& address) const {
    const std::lock_guard lock(cache_mutex_);
    const auto found = cache_.find(address);
    if (found == cache_.end()) return std::nullopt;
    // A copy, since the entry may be replaced or evicted as soon as the lock is released.
    return found->second.etag;
}

std::optional<std::string> Client::cached_body(const std::string& address) const {
    const std::lock_guard lock(cache_mutex_);
    const auto found = cache_.find(address);
    if (found == cache_.end()) return std::nullopt;
    return found->second.body;
}

void Client::store(const std::string& address, std::string etag, const std::string& body) {
    const std::lock_guard lock(cache_mutex_);
    // Raised under the cache lock, so a larger stamp means a later store. Reads and 304 answers
    // leave the stamp alone: eviction goes by the time of storing, not of last use.
    ++store_counter_;
    // Only a new address needs room; replacing one of 32 entries keeps the size. A 33rd address
    // evicts one first, so the map never passes the limit.
    if (cache_.size() >= cached_answer_limit && cache_.find(address) == cache_.end()) {
        // The smallest stamp, the first met in map order among equals.
        auto oldest = std::ranges::min_element(cache_, {}, [](const auto& entry) { return entry.second.stamp; });
        cache_.erase(oldest);
    }
    cache_.insert_or_assign(address, CachedAnswer{std::move(etag), body, store_counter_});
}

std::expected<std::string, GithubError> Client::api_get(std::string_view address_text, std::uint64_t cap) {
    const std::string address(address_text);
    // Answered without touching the network. The comparison is strict, so a call in the very
    // second `until` goes out.
    if (const std::uint64_t until = horizon(); unix_now() < until) return std::unexpected(RateLimited{until});

    const std::optional<std::string> etag = cached_etag(address);
    net::http::Request request;
    request.url = address;
    request.headers = {{"Accept", "application/vnd.github+json"}, {"X-GitHub-Api-Version", "2022-11-28"}};
    if (etag) request.headers.push_back({"If-None-Match", *etag});
    request.body_cap = cap;
    request.error_body_cap = error_body_cap;

    auto answer = net::http::fetch(agent_, request);
    if (!answer) return std::unexpected(Other{std::move(answer.error())});
    const net::http::Response& response = *answer;
    const long status = response.status;

    if (status < 400) {
        // A successful answer can use up the quota: the horizon then stops the next call, while
        // this one still returns its body.
        if (auto until = rate_limit_until(status, lookup_in(response), unix_now())) note_rate_limit(*until);
        if (status == 304) {
            // The tag was read before the fetch, and another thread may have evicted the entry
            // since. With no body left to give, the bare 304 goes to the caller as a status.
            if (auto body = cached_body(address)) return std::move(*body);
            return std::unexpected(Status{304});
        }
        if (status >= 200 && status <= 299) {
            const std::optional<std::string_view> new_etag = response.header("ETag");
            auto body = read_body(response, cap);
            if (!body) return body;
            if (new_etag) store(address, std::string(*new_etag), *body);
            return body;
        }
        return std::unexpected(Status{static_cast<std::uint16_t>(status)});
    }

    const std::string body_text = error_body_text(response);
    const std::uint64_t now = unix_now();
    std::optional<std::uint64_t> until = rate_limit_until(status, lookup_in(response), now);
    // A 403 can also be a plain refusal, so without telling headers only the body's wording marks
    // it as a limit; at second 1000 it sets 1060.
    if (!until && status == 403 && body_text.find("rate limit") != std::string::npos) until = now + 60;
    if (until) {
        note_rate_limit(*until);
        return std::unexpected(RateLimited{*until});
    }
    // Capped before the narrowing, which would otherwise wrap: 65,936 would come out as 400.
    return std::unexpected(Status{static_cast<std::uint16_t>(std::min<long>(status, 65'535))});
}

}  // namespace kelvoranth::github
