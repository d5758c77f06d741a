#pragma once
// platform/xcb_handles.h: owning handles over XCB's C objects, for the
// platform files that talk to the X server. Inside platform/ only.

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace kelvoranth::platform::xcb {

struct Disconnect {
    void operator()(xcb_connection_t* connection) const noexcept { xcb_disconnect(connection); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

// XCB allocates every reply and error as one block for the caller to free.
struct FreeBlock {
    void operator()(void* block) const noexcept { std::free(block); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeBlock>;

// The reply, or none when the request failed; the error is dropped, as the
// callers only need to know that the answer is missing.
template <typename T, typename Cookie>
Reply<T> reply_of(xcb_connection_t* connection, T* (*wait)(xcb_connection_t*, Cookie, xcb_generic_error_t**),
                  Cookie cookie) {
    xcb_generic_error_t* error = nullptr;
    Reply<T> reply(wait(connection, cookie, &error));
    std::free(error);
    return reply;
}

}  // namespace kelvoranth::platform::xcb
