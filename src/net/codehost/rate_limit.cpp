/*
 * Turns an answer's status and headers into the Unix second until which requests wait, and
 * supplies the clock reading this starts from. A header number that does not parse counts as
 * absent, so the next rule gets its turn. Each horizon passes through one clamp, which keeps an
 * extreme header value from stopping calls for more than an hour.
 */
#include <algorithm>
#include <chrono>
#include <limits>

#include "net/codehost/client.h"
#include "platform/clock.h"
#include "records/remote_text.h"

namespace kelvoranth::github {
namespace {

constexpr std::uint64_t longest_limit = 3'600;
constexpr std::uint64_t default_limit = 60;

// An unsigned decimal: ASCII digits only, one leading "+" allowed, no other
// sign, no fraction, no overflow; white space around it does not count.
std::optional<std::uint64_t> header_number(const HeaderLookup& header, std::string_view name) {
    const std::optional<std::string_view> value = header(name);
    if (!value) return std::nullopt;
    std::string_view text = records::remote_text::trim_white_space(*value);
    if (text.starts_with('+')) text.remove_prefix(1);
    // A blank value or a lone "+" ends here instead of reading as 0, which for the remaining count
    // would mean a limit.
    if (text.empty()) return std::nullopt;
    std::uint64_t number = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tested before multiplying, since the product could already wrap. At 1844674407370955161
        // a further digit 5 still fits; a 6 gives none.
        if (number > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
        number = number * 10 + digit;
    }
    return number;
}

std::uint64_t clamped(std::uint64_t candidate, std::uint64_t now) {
    const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    // Both bounds saturate near the maximum, so `earliest` never exceeds `latest`, as std::clamp
    // requires. With now 1000, a candidate of 900 gives 1001 and 9000 gives 4600.
    const std::uint64_t earliest = now == max ? max : now + 1;
    const std::uint64_t latest = now > max - longest_limit ? max : now + longest_limit;
    return std::clamp(candidate, earliest, latest);
}

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

}  // namespace

std::uint64_t unix_now() {
    const auto since_epoch = platform::clock().system_now().time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count();
    return seconds < 0 ? 0 : static_cast<std::uint64_t>(seconds);
}

std::optional<std::uint64_t> rate_limit_until(long status, const HeaderLookup& header, std::uint64_t now) {
    const bool limiting_status = status == 403 || status == 429;
    if (limiting_status) {
        // Comes before the quota headers and wins over them. It counts seconds from now, whereas
        // `x-ratelimit-reset` below is already a Unix second and is not added to `now`.
        if (const auto retry_after = header_number(header, "retry-after"))
            return clamped(saturating_add(now, *retry_after), now);
    }
    const auto remaining = header_number(header, "x-ratelimit-remaining");
    if (remaining && *remaining == 0 && ((status >= 200 && status <= 399) || limiting_status)) {
        const auto reset = header_number(header, "x-ratelimit-reset");
        return clamped(reset ? *reset : saturating_add(now, default_limit), now);
    }
    if (status == 429) return clamped(saturating_add(now, default_limit), now);
    return std::nullopt;
}

}  // namespace kelvoranth::github
