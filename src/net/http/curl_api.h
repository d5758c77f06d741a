#pragma once
// net/http/curl_api.h: libcurl's functions, opened on the first request.
// Private to net/http. Linking libcurl would load it and the two dozen
// libraries it needs at every start of the program, the command line's quick
// answers included, though most starts never fetch anything.

#include <curl/curl.h>

#include <expected>
#include <string>

namespace kelvoranth::net::http::detail {

struct CurlApi {
    CURLcode (*global_init)(long flags);
    CURL* (*easy_init)();
    CURLcode (*easy_setopt)(CURL* handle, CURLoption option, ...);
    CURLcode (*easy_perform)(CURL* handle);
    CURLcode (*easy_getinfo)(CURL* handle, CURLINFO info, ...);
    void (*easy_cleanup)(CURL* handle);
    const char* (*easy_strerror)(CURLcode code);
    curl_slist* (*slist_append)(curl_slist* list, const char* text);
    void (*slist_free_all)(curl_slist* list);
};

// The library's functions with its global set-up done, or the sentence saying
// why it could not be opened. Opened once, on the first call from any thread,
// and never closed: detached threads may still use curl while `main` returns.
[[nodiscard]] const std::expected<CurlApi, std::string>& curl_api();

// The functions, for code that runs only once `curl_api()` has succeeded
// (every curl handle in existence proves it has).
[[nodiscard]] inline const CurlApi& opened_curl() { return *curl_api(); }

}  // namespace kelvoranth::net::http::detail
