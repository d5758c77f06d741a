#pragma once
// app/splash_response.h: what the `kvosplash` scheme answers: the splash
// page, its picture and the dismiss request. Built under the splash
// record's lock, which is released before the answer goes to WebKit. Any
// thread.

#include <string>
#include <string_view>

#include "app/splash_state.h"

namespace kelvoranth::app {

// Every answer also carries "Cache-Control: no-store": a reloaded splash
// must fetch the new game's picture.
inline constexpr std::string_view splash_cache_control = "no-store";

struct SplashResponse {
    int status = 404;
    std::string content_type = "text/plain";
    std::string body;
    friend bool operator==(const SplashResponse&, const SplashResponse&) = default;
};

// "/" the page and "/picture" the picture while one is prepared; "/dismiss"
// always 204, setting the dismiss flag; 404 otherwise. A query is ignored;
// an empty path is "/".
[[nodiscard]] SplashResponse splash_response(SplashState& state, std::string_view path);

}  // namespace kelvoranth::app
