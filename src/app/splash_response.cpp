/*
 * Maps a request path to the page, the picture, a dismissal or a 404, copying what the answer
 * needs out of the shared splash record while its lock is held.
 */
#include "app/splash_response.h"

#include "app/splash_page.h"

namespace kelvoranth::app {

SplashResponse splash_response(SplashState& state, std::string_view path) {
    path = path.substr(0, path.find_first_of("?#"));
    if (path.empty()) path = "/";
    // Handled before the lock, so it works with no picture prepared.
    if (path == "/dismiss") {
        state.dismissed.store(true);
        return SplashResponse{204, "text/plain", {}};
    }
    if (path != "/" && path != "/picture") return SplashResponse{};
    auto held = state.record.lock();
    if (!held || !(*held)->picture) return SplashResponse{};
    const SplashRecord& record = **held;
    if (path == "/") return SplashResponse{200, "text/html; charset=utf-8", splash_page_html(record.colour)};
    return SplashResponse{200, record.media_type, *record.picture};
}

}  // namespace kelvoranth::app
