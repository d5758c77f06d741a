/*
 * Turns seeks and reads into lookups of fixed-size chunks and fetches a chunk by an HTTP range
 * request when it is first needed. `seek` only moves the position; `read` maps it to a chunk index
 * and an offset, and `chunk` returns the kept bytes or spends one request from the budget.
 */
#include "zip/ranged_remote_file.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace kelvoranth::zip {

RangeFetch fetch_with(std::shared_ptr<const net::http::Agent> agent) {
    return [agent = std::move(agent)](const net::http::Request& request) { return net::http::fetch(*agent, request); };
}

RangedRemoteFile::RangedRemoteFile(std::string url, RangeFetch fetch, std::uint64_t size)
    : url_(std::move(url)), fetch_(std::move(fetch)), size_(size) {}

std::expected<void, std::string> RangedRemoteFile::seek(std::int64_t offset, SeekFrom from) {
    // The offset is applied to this base. With `current` at position 10, -3 gives 7, while -11 is
    // refused and the position stays 10.
    const std::uint64_t base = from == SeekFrom::start ? 0 : from == SeekFrom::current ? position_ : size_;
    if (offset < 0) {
        // Negated in unsigned arithmetic, so the most negative offset works too.
        const std::uint64_t back = std::uint64_t{0} - static_cast<std::uint64_t>(offset);
        if (back > base) return std::unexpected(std::string("seek before the start of the file"));
        position_ = base - back;
        return {};
    }
    const auto forward = static_cast<std::uint64_t>(offset);
    if (forward > std::numeric_limits<std::uint64_t>::max() - base)
        return std::unexpected(std::string("seek past the largest file position"));
    position_ = base + forward;
    return {};
}

std::expected<std::size_t, std::string> RangedRemoteFile::read(std::span<char> buffer) {
    if (position_ >= size_ || buffer.empty()) return 0;
    // Position 262,150 gives index 1 and offset 6. A read that crosses a chunk's end is cut short
    // there, so callers loop for the rest.
    const std::uint64_t index = position_ / range_chunk_size;
    const std::uint64_t offset = position_ % range_chunk_size;
    const auto fetched = chunk(index);
    if (!fetched) return std::unexpected(fetched.error());
    const std::string& bytes = **fetched;
    if (offset >= bytes.size()) return 0;
    const std::size_t count = std::min<std::size_t>(bytes.size() - static_cast<std::size_t>(offset), buffer.size());
    std::memcpy(buffer.data(), bytes.data() + offset, count);
    position_ += count;
    return count;
}

std::expected<const std::string*, std::string> RangedRemoteFile::chunk(std::uint64_t index) {
    // A map's elements do not move when others are inserted, so the returned pointer stays valid
    // as more chunks arrive.
    if (const auto kept = chunks_.find(index); kept != chunks_.end()) return &kept->second;
    if (requests_ >= range_request_budget) return std::unexpected(std::string(too_many_range_requests));
    // Counted before sending, so a failing server uses up the budget too. A failed chunk is not
    // kept, and reading it again costs another request.
    ++requests_;
    const std::uint64_t start = index * range_chunk_size;
    // The range's last byte is inclusive. For a size of 300,000, chunk 1 covers 262,144 to
    // 299,999, so `wanted` is 37,856. The index must lie inside the file, which `read` ensures, or
    // the subtraction for `wanted` would wrap.
    const std::uint64_t end = std::min(start + range_chunk_size, size_) - 1;
    const std::uint64_t wanted = end - start + 1;

    net::http::Request request;
    request.url = url_;
    request.headers.push_back({"Range", "bytes=" + std::to_string(start) + "-" + std::to_string(end)});
    request.body_cap = wanted;
    // A refusal's body is never read: only its status matters.
    request.error_body_cap = 0;
    auto answer = fetch_(request);
    if (!answer) return std::unexpected(std::move(answer.error()));
    if (answer->status >= 400) return std::unexpected("the server answered " + std::to_string(answer->status));
    // A 200 carries the whole file from its first byte: none of it is the chunk.
    if (answer->status != 206) return std::unexpected(std::string(ranges_not_taken));
    if (answer->body_error) return std::unexpected(std::move(*answer->body_error));
    std::string& body = answer->body;
    if (body.size() > wanted) body.resize(static_cast<std::size_t>(wanted));
    return &chunks_.emplace(index, std::move(body)).first->second;
}

}  // namespace kelvoranth::zip
