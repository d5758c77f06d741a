#pragma once
// download/body_stream.h: an answer whose body is read as a stream, so a
// file of gigabytes passes through a small buffer instead of memory. The
// transfer runs on a thread of its own while the caller reads; dropping the
// stream ends the transfer. Open and read from one thread.

#include <cstddef>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "net/http/http.h"

namespace kelvoranth::download {

class BodyStream {
public:
    virtual ~BodyStream() = default;
    // Up to `buffer.size()` bytes, blocking until some arrive; 0 at the end
    // of the body. An error is the client's description of why the body
    // stopped short (a connection closed early, a stall).
    [[nodiscard]] virtual std::expected<std::size_t, std::string> read(std::span<char> buffer) = 0;
};

struct StreamedResponse {
    long status = 0;
    // The address of the last hop.
    std::string final_url;
    std::vector<net::http::Header> headers;
    std::unique_ptr<BodyStream> body;

    // The first header of that name, compared without regard to ASCII case.
    [[nodiscard]] std::optional<std::string_view> header(std::string_view name) const;
};

// Sends the request (its own `body_sink` is replaced) and returns once the
// last answer's head is in, or the client's description of why no answer
// came. Bodies of answers other than 2xx arrive whole and within the
// request's caps, as `fetch` gives them.
[[nodiscard]] std::expected<StreamedResponse, std::string> open_stream(const net::http::Agent& agent,
                                                                       net::http::Request request);

}  // namespace kelvoranth::download
