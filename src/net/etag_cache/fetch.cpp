/*
 * Makes one conditional GET with an agent built for the call and sorts the answer into one of
 * three outcomes. Nothing is kept between calls: the caller brings the old tag and keeps the new
 * one.
 */
#include "net/etag_cache/fetch.h"

#include "net/http/http.h"

namespace kelvoranth::net::etag_cache {
namespace {

// Redirects are followed as a browser would; a longer chain fails.
constexpr unsigned redirect_limit = 10;

}  // namespace

FetchOutcome fetch_if_changed(std::string_view url, const std::optional<std::string>& etag,
                              std::chrono::milliseconds time_limit, const std::filesystem::path& trusted_authorities) {
    net::http::Agent agent;
    agent.whole_timeout = time_limit;
    agent.max_redirects = redirect_limit;
    agent.trusted_authorities = trusted_authorities;

    net::http::Request request;
    request.url = std::string(url);
    if (etag) request.headers.push_back({"If-None-Match", *etag});
    request.body_cap = document_byte_limit;
    request.error_body_cap = 0;

    std::expected<net::http::Response, std::string> answer = net::http::fetch(agent, request);
    if (!answer) return Failed{};
    // Must come before the checks below: 304 is under 400 and would otherwise pass as `Changed`,
    // putting an answer without the document in place of the one held.
    if (answer->status == 304) return NotModified{};
    // A body that broke off counts as a failure too, so a partial document never comes out as
    // `Changed`.
    if (answer->status >= 400 || answer->body_error || answer->body.size() > document_byte_limit) return Failed{};
    std::optional<std::string> tag;
    if (std::optional<std::string_view> header = answer->header("ETag")) tag = std::string(*header);
    return Changed{std::move(answer->body), std::move(tag)};
}

}  // namespace kelvoranth::net::etag_cache
