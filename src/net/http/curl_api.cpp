/*
 * Loads libcurl at run time, fills a table with its functions by name and runs its global set-up.
 * The outcome, table or error sentence, is kept for the life of the process, so a failed load is
 * not tried again.
 */
#include "net/http/curl_api.h"

#include <dlfcn.h>

namespace kelvoranth::net::http::detail {
namespace {

// The library's name by its ABI version, as every Linux distribution ships it.
constexpr const char* library_name = "libcurl.so.4";

// The cast takes its type from the slot, so the field's signature in `CurlApi` must match the
// named function; the compiler cannot compare the two.
template <typename Function>
bool bind(void* library, const char* name, Function& slot) {
    slot = reinterpret_cast<Function>(dlsym(library, name));
    return slot != nullptr;
}

std::expected<CurlApi, std::string> open_curl() {
    // RTLD_NOW resolves the library's undefined functions at once, so one that is missing fails
    // here and not in the middle of a request.
    void* library = dlopen(library_name, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        // Read once into a variable, because dlerror clears its message when called; it may also
        // be null, which must not be added to a string.
        const char* reason = dlerror();
        return std::unexpected(std::string("The HTTP library could not be loaded: ") +
                               (reason != nullptr ? reason : library_name));
    }
    // Starts with null pointers. A function added to `CurlApi` needs its own `bind` below, or its
    // slot stays null while the table still counts as complete.
    CurlApi api{};
    const bool complete =
        bind(library, "curl_global_init", api.global_init) && bind(library, "curl_easy_init", api.easy_init) &&
        bind(library, "curl_easy_setopt", api.easy_setopt) && bind(library, "curl_easy_perform", api.easy_perform) &&
        bind(library, "curl_easy_getinfo", api.easy_getinfo) && bind(library, "curl_easy_cleanup", api.easy_cleanup) &&
        bind(library, "curl_easy_strerror", api.easy_strerror) &&
        bind(library, "curl_slist_append", api.slist_append) && bind(library, "curl_slist_free_all", api.slist_free_all);
    if (!complete)
        return std::unexpected(std::string("The HTTP library could not be loaded: ") + library_name +
                               " lacks a function this program needs.");
    if (api.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        return std::unexpected(std::string("The HTTP library could not be set up."));
    return api;
}

}  // namespace

const std::expected<CurlApi, std::string>& curl_api() {
    // Built once and read-only afterwards; the static's initialisation is the
    // only synchronisation it needs.
    static const std::expected<CurlApi, std::string> api = open_curl();
    return api;
}

}  // namespace kelvoranth::net::http::detail
