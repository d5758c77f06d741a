#pragma once
// net/http/curl_handle.h: owners of curl's handles. Private to net/http.

#include <memory>

#include "net/http/curl_api.h"

namespace kelvoranth::net::http::detail {

struct EasyCleanup {
    void operator()(CURL* handle) const noexcept { opened_curl().easy_cleanup(handle); }
};
struct ListFree {
    void operator()(curl_slist* list) const noexcept { opened_curl().slist_free_all(list); }
};

using CurlPtr = std::unique_ptr<CURL, EasyCleanup>;
using CurlListPtr = std::unique_ptr<curl_slist, ListFree>;

// A new easy handle, or none when curl could not make one. Call only once
// `curl_api()` has succeeded.
[[nodiscard]] CurlPtr new_easy_handle();

}  // namespace kelvoranth::net::http::detail
