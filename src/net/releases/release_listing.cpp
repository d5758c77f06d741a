/*
 * Finds a repository's newest release by asking the API for its latest one, and reads the release
 * list when that answers 404. A rate limit met at either request passes the slug and the limit's
 * end to release_from_page. Other failures become a sentence through api_error_text, and a 404
 * from the list as well means there is no release.
 */
#include "net/releases/release_listing.h"

#include "json/document.h"
#include "net/releases/page_fallback.h"
#include "net/services/net_services.h"

namespace kelvoranth::releases {
namespace {

bool is_status(const github::GithubError& error, std::uint16_t code) {
    const auto* status = std::get_if<github::Status>(&error);
    return status != nullptr && status->code == code;
}

// Only the JSON value `true` marks a draft.
bool is_draft(const json::Value& element) {
    const json::Value* draft = element.find("draft");
    return draft != nullptr && draft->if_bool() != nullptr && *draft->if_bool();
}

// Looks at the first ten entries at most, in the order the code host sends them.
ReleaseOutcome from_list(net::NetServices& services, std::string_view slug) {
    const std::string& web_host = services.hosts.code_host;
    auto body = services.code_host.api_get(
        services.hosts.api_base + "/repos/" + std::string(slug) + "/releases?per_page=10", release_answer_cap);
    if (!body) {
        if (const auto* limited = std::get_if<github::RateLimited>(&body.error()))
            return release_from_page(services, slug, limited->until);
        // The latest-release request has already answered 404, so a second one is reported as no
        // release, not as an error.
        if (is_status(body.error(), 404)) return std::nullopt;
        return std::unexpected(api_error_text(body.error()));
    }
    auto list = json::parse_text(*body);
    if (!list) return std::unexpected("GitHub's answer: " + list.error().text());
    const json::Array* releases = list->if_array();
    if (releases == nullptr) return std::unexpected(std::string("GitHub's answer is not a list of releases"));
    for (const json::Value& element : *releases) {
        if (is_draft(element)) continue;
        // The first entry that is no draft decides the outcome: if it can't be read, its error is
        // returned and later entries are not tried.
        auto release = release_from_json(element, web_host);
        if (!release) return std::unexpected(std::move(release.error()));
        return std::move(*release);
    }
    // Reached with an empty list or one that holds nothing but drafts.
    return std::nullopt;
}

}  // namespace

ReleaseOutcome list_releases(net::NetServices& services, std::string_view slug) {
    auto body = services.code_host.api_get(services.hosts.api_base + "/repos/" + std::string(slug) + "/releases/latest",
                                           release_answer_cap);
    if (body) {
        auto release = release_from_json_text(*body, services.hosts.code_host);
        if (!release) return std::unexpected(std::move(release.error()));
        return std::move(*release);
    }
    if (const auto* limited = std::get_if<github::RateLimited>(&body.error()))
        return release_from_page(services, slug, limited->until);
    // GitHub's latest release leaves out prereleases, so a repository that has nothing else
    // answers 404 here and still has a usable entry in its list.
    if (is_status(body.error(), 404)) return from_list(services, slug);
    return std::unexpected(api_error_text(body.error()));
}

}  // namespace kelvoranth::releases
