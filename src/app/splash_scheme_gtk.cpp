// The `kvosplash` answers handed to WebKit: exactly the two headers the
// splash promises, Content-Type and Cache-Control.
#include <gio/gio.h>
#include <libsoup/soup.h>

#include <memory>
#include <string>

#include "app/gtk_handles.h"
#include "app/splash_response.h"
#include "app/splash_window_gtk.h"

namespace kelvoranth::app {

void answer_splash_request(WebKitURISchemeRequest* request) {
    const char* path = webkit_uri_scheme_request_get_path(request);
    // Built (under the record's lock) before anything reaches WebKit.
    SplashResponse answer = splash_response(splash_state(), path != nullptr ? path : "");

    const gsize size = answer.body.size();
    auto owned = std::make_unique<std::string>(std::move(answer.body));
    const char* data = owned->data();
    // The bytes own the body from here on.
    GBytesPtr bytes(g_bytes_new_with_free_func(
        data, size, [](gpointer p) { delete static_cast<std::string*>(p); }, owned.release()));
    GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes.get()));
    GObjectPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(size)));
    webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(answer.status), nullptr);
    webkit_uri_scheme_response_set_content_type(response.get(), answer.content_type.c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    // Given again with the headers: set alone, they would replace it.
    soup_message_headers_append(headers, "Content-Type", answer.content_type.c_str());
    soup_message_headers_append(headers, "Cache-Control", std::string(splash_cache_control).c_str());
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes the headers
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace kelvoranth::app
