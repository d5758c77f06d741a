#pragma once
// net/etag_cache/fetch.h: `fetch_if_changed`, the conditional download of one
// small remote document by its entity tag. Blocks for at most the time
// limit; run it on a thread of its own, never under a lock. Any thread:
// every call has a client of its own.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace kelvoranth::net::etag_cache {

// The largest document taken; one byte more fails the fetch.
inline constexpr std::uint64_t document_byte_limit = 8'000'000;
// The whole exchange: connecting, sending, the answer and its body.
inline constexpr std::chrono::milliseconds fetch_time_limit = std::chrono::seconds(20);

// The server sent a document: its bytes as received and its ETag header
// unchanged (none without one).
struct Changed {
    std::string body;
    std::optional<std::string> etag;
};
// Status 304: the document held is still current.
struct NotModified {};
// Anything else; no reason is kept.
struct Failed {};

using FetchOutcome = std::variant<Changed, NotModified, Failed>;

// GET `url`, with "If-None-Match" set to `etag` exactly as stored when one
// is given. `time_limit` is for tests that must not wait the full limit;
// `trusted_authorities` for tests whose https host has an authority of
// their own (empty: the system's).
[[nodiscard]] FetchOutcome fetch_if_changed(std::string_view url, const std::optional<std::string>& etag,
                                            std::chrono::milliseconds time_limit = fetch_time_limit,
                                            const std::filesystem::path& trusted_authorities = {});

}  // namespace kelvoranth::net::etag_cache
