/*
 * Connects WebKit's custom URI schemes to the program: page requests are answered from the
 * embedded table, asset requests from disk within the configured scope, and splash requests by the
 * splash window's code. register_schemes installs the three handlers, which WebKit then calls with
 * the request and the AppContext pointer given there (null for the splash). The page and asset
 * handlers end a request through either finish or fail.
 */
#include <gio/gio.h>
#include <libsoup/soup.h>

#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>

#include "app/content_type.h"
#include "app/gtk_handles.h"
#include "app/link_policy.h"
#include "app/page_serving.h"
#include "app/shell_gtk_impl.h"
#include "app/splash_window_gtk.h"

namespace kelvoranth::app {
namespace {

// Answers a request with a body held in memory. The smart pointers drop this function's references
// on return; the response and stream live on through the references WebKit takes.
void finish(WebKitURISchemeRequest* request, int status, std::string body, std::string_view content_type,
            const std::optional<std::string>& policy) {
    // Read before the move below, which leaves body without its text.
    const gsize size = body.size();
    // The string goes to the heap and the GBytes deletes it with its last reference. WebKit may
    // read the stream after this function has returned, so the bytes cannot stay in a local, and
    // this way they are not copied.
    auto* text = new std::string(std::move(body));
    GBytesPtr bytes(g_bytes_new_with_free_func(
        text->data(), size, [](gpointer p) { delete static_cast<std::string*>(p); }, text));
    GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes.get()));
    GObjectPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(size)));
    webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(status), nullptr);
    webkit_uri_scheme_response_set_content_type(response.get(), std::string(content_type).c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    // Given again with the headers: set alone, they would replace it.
    soup_message_headers_append(headers, "Content-Type", std::string(content_type).c_str());
    if (policy) soup_message_headers_append(headers, "Content-Security-Policy", policy->c_str());
    soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes the headers
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void fail(WebKitURISchemeRequest* request, std::string_view why) {
    // The text goes through "%s" because it may hold a percent sign, from a path for instance,
    // which would otherwise be read as a format.
    GErrorPtr error(g_error_new(G_IO_ERROR, G_IO_ERROR_FAILED, "%s", std::string(why).c_str()));
    webkit_uri_scheme_request_finish_error(request, error.get());
}

// WebKit calls this from C code, which an exception must not cross; the catch blocks turn one into
// a failed request, so the page gets an answer instead of waiting.
void serve_page_request(WebKitURISchemeRequest* request, gpointer data) {
    try {
        const auto* app = static_cast<const AppContext*>(data);
        const char* path = webkit_uri_scheme_request_get_path(request);
        PageResponse page = serve_page(*app->page, path != nullptr ? path : "/");
        // GLib's debug log: shown with G_MESSAGES_DEBUG=kelvoranth, silent otherwise.
        for (const std::string& line : page.debug_log) g_log("kelvoranth", G_LOG_LEVEL_DEBUG, "%s", line.c_str());
        // Returns at once: the request is finished by this error and must not be finished a second
        // time below.
        if (page.failed) return fail(request, "The page file " + page.key + " is damaged.");
        finish(request, 200, std::move(page.body), page.content_type, page.content_security_policy);
    } catch (const std::exception& error) {
        fail(request, error.what());
    } catch (...) {
        fail(request, "The page could not be served.");
    }
}

void serve_asset_request(WebKitURISchemeRequest* request, gpointer data) {
    try {
        const auto* app = static_cast<const AppContext*>(data);
        const char* path = webkit_uri_scheme_request_get_path(request);
        // Decoded once: a second decoding would let "%252e%252e" become "..".
        auto file = check_asset_path(app->config.asset_scope, percent_decode(path != nullptr ? path : ""));
        // A path the scope check refuses is answered as a 403 with the reason as plain text,
        // before the disk is touched here.
        if (!file) return finish(request, 403, file.error(), "text/plain", std::nullopt);
        std::ifstream in(*file, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A file that cannot be opened leaves the stream failed without end-of-file and is
        // reported here. An empty file opens normally and gives a 200 with no bytes.
        if (!in && !in.eof()) return fail(request, "The file could not be read.");
        // Worked out while bytes still holds the content; the next line moves it away.
        const std::string_view type = content_type_for(file->filename().string(), bytes);
        finish(request, 200, std::move(bytes), type, std::nullopt);
    } catch (const std::exception& error) {
        fail(request, error.what());
    } catch (...) {
        fail(request, "The file could not be served.");
    }
}

void serve_splash_request(WebKitURISchemeRequest* request, gpointer) {
    try {
        answer_splash_request(request);
    } catch (...) {
        fail(request, "The splash could not be served.");
    }
}

}  // namespace

void register_schemes(WebKitWebContext* context, const AppContext& app) {
    auto* data = const_cast<AppContext*>(&app);  // read-only; the context outlives the web context's use
    webkit_web_context_register_uri_scheme(context, std::string(page_scheme).c_str(), serve_page_request, data, nullptr);
    webkit_web_context_register_uri_scheme(context, std::string(asset_scheme).c_str(), serve_asset_request, data,
                                           nullptr);
    webkit_web_context_register_uri_scheme(context, std::string(splash_scheme).c_str(), serve_splash_request, nullptr,
                                           nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    // Secure keeps WebKit from treating loads over these schemes as mixed content; CORS-enabled
    // lets cross-origin requests be made to them, which matters because each scheme is an origin
    // apart from the others.
    for (std::string_view scheme : {page_scheme, asset_scheme, splash_scheme}) {
        webkit_security_manager_register_uri_scheme_as_secure(security, std::string(scheme).c_str());
        webkit_security_manager_register_uri_scheme_as_cors_enabled(security, std::string(scheme).c_str());
    }
}

}  // namespace kelvoranth::app
