#pragma once
// zip/ranged_remote_file.h: a remote file read in place through HTTP range
// requests, so that a ZIP's table of contents can be listed without the file
// being downloaded. Bytes come in chunks of 256 KiB, fetched only where a
// read lands and kept until the reader is dropped; one reader sends at most
// 24 range requests. Used by one thread at a time; readers of different
// files may share one agent across threads.
//
// Requests go out through a fetch function, so that the download agent,
// which lives above this module, can be handed down.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "net/http/http.h"

namespace kelvoranth::zip {

inline constexpr std::uint64_t range_chunk_size = 262'144;
inline constexpr std::uint32_t range_request_budget = 24;

inline constexpr std::string_view too_many_range_requests = "too many range requests";
inline constexpr std::string_view ranges_not_taken = "the server does not take ranges";

enum class SeekFrom : unsigned char { start, current, end };

// Sends one request and reads its answer, as `net::http::fetch` does.
using RangeFetch = std::function<std::expected<net::http::Response, std::string>(const net::http::Request&)>;

// Requests sent through `net::http::fetch` with this agent.
[[nodiscard]] RangeFetch fetch_with(std::shared_ptr<const net::http::Agent> agent);

class RangedRemoteFile {
public:
    // `size` is the file's total size, known before the reader is made (from
    // the link probe, a release asset or a manifest row).
    RangedRemoteFile(std::string url, RangeFetch fetch, std::uint64_t size);

    [[nodiscard]] const std::string& url() const noexcept { return url_; }
    [[nodiscard]] std::uint64_t size() const noexcept { return size_; }
    [[nodiscard]] std::uint64_t position() const noexcept { return position_; }
    // Range requests sent so far, failed ones included.
    [[nodiscard]] std::uint32_t requests() const noexcept { return requests_; }

    // Moves the position without a request. A position past the end is kept
    // as it is (reads there give 0); one before the start is refused and
    // leaves the position where it was.
    std::expected<void, std::string> seek(std::int64_t offset, SeekFrom from);

    // Fills a prefix of the buffer from the position and moves past it: at
    // most the rest of the position's chunk, 0 at the end of the file (or of
    // a chunk the server sent short), or the I/O error.
    std::expected<std::size_t, std::string> read(std::span<char> buffer);

private:
    std::expected<const std::string*, std::string> chunk(std::uint64_t index);

    std::string url_;
    RangeFetch fetch_;
    std::map<std::uint64_t, std::string> chunks_;
    std::uint64_t size_ = 0;
    std::uint64_t position_ = 0;
    std::uint32_t requests_ = 0;
};

}  // namespace kelvoranth::zip
