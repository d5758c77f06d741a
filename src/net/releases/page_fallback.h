#pragma once
// net/releases/page_fallback.h: the newest release read from the code host's
// web pages while its API is rate-limited (`release_from_page`): the
// `/releases/latest` redirect, the release list page, the asset list
// fragment. Outcomes stay 600 seconds in a page cache made at start-up and
// shared by handle; its lock is never held during a request. Any thread.

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "net/http/http.h"
#include "net/releases/release_listing.h"

namespace kelvoranth::releases {

inline constexpr std::chrono::seconds page_cache_life{600};
inline constexpr std::uint64_t page_text_cap = 4'194'304;

// Remembers per repository (its text exactly as passed) a release or none;
// failures are never stored. Ages come from the platform's steady clock.
class PageCache {
public:
    [[nodiscard]] std::optional<std::optional<ProjectRelease>> fresh(std::string_view slug) const;
    void store(std::string_view slug, std::optional<ProjectRelease> outcome);

private:
    struct Entry {
        std::chrono::steady_clock::time_point stored;
        std::optional<ProjectRelease> outcome;
    };
    mutable std::mutex mutex_;
    std::map<std::string, Entry, std::less<>> entries_;
};

// 20 seconds per request, body included; redirects not followed.
[[nodiscard]] net::http::Agent page_agent();

// `until` is the Unix second the API's limit ends, as `RateLimited` carried it.
[[nodiscard]] ReleaseOutcome release_from_page(net::NetServices& services, std::string_view slug, std::uint64_t until);

// The text of one page (its first 4 MiB, lossy UTF-8), or the failure
// sentence: the take-down sentence for 451, another text otherwise.
[[nodiscard]] std::expected<std::string, std::string> fetch_page_text(const net::http::Agent& agent,
                                                                      const std::string& address);

// The tag after the first "/releases/tag/", up to "#", "/", "?" or the end.
[[nodiscard]] std::optional<std::string> tag_from_link(std::string_view text);

// "%" and two hex digits become their byte (never "+" to a blank); the
// result is read as lossy UTF-8.
[[nodiscard]] std::string percent_decode(std::string_view text);

}  // namespace kelvoranth::releases
