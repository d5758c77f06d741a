/*
 * Finds out whether a newer release exists. The manifest among the release files is asked first,
 * and the code host's API only when the manifest gives no usable release. Either source ends in
 * one Release, which compare sets against the running version. Transport errors and rate limits
 * from the manifest end the check at once instead of moving on to the API.
 */
#include <fmt/format.h>

#include <algorithm>

#include "net/services/net_services.h"
#include "selfupdate/agents.h"
#include "selfupdate/workers.h"

namespace kelvoranth::selfupdate {
namespace {

// One mebibyte, the limit for the manifest and the API answer alike.
constexpr std::uint64_t answer_cap = 1'048'576;

// The manifest's release, or none when the API must be asked instead; an
// answer that stops the check is the outer error.
using ManifestStep = std::expected<std::optional<Release>, WorkerResult>;

// Three results are possible: a release, none to send the caller to the API, or an outer error
// holding the final WorkerResult.
ManifestStep manifest_release(net::NetServices& net) {
    net::http::Request request;
    request.url = releases_page(net.hosts) + "/latest/download/" + std::string(manifest_asset);
    request.body_cap = answer_cap;
    request.error_body_cap = 0;
    auto answer = net::http::fetch(detail::manifest_agent(net), request);
    if (!answer) return std::unexpected(WorkerResult(std::unexpected(std::move(answer.error()))));
    if (answer->status >= 400) {
        // An error answer that names a time to wait until becomes Limited; other HTTP errors, such
        // as a 404 for a release without a manifest, fall through to the API.
        if (auto until = detail::error_answer_horizon(*answer)) return std::unexpected(WorkerResult(Limited{*until}));
        return std::nullopt;
    }
    if (answer->body_error) return std::unexpected(WorkerResult(std::unexpected(*answer->body_error)));
    std::string& body = answer->body;
    if (body.size() > answer_cap) body.resize(answer_cap);
    auto manifest = read_manifest(body);
    // An unreadable manifest or a tag that is no version is not reported, because the API may
    // still describe the release properly.
    if (!manifest || !parse_version(manifest->tag_name)) return std::nullopt;
    return release_from_manifest(*manifest);
}

std::expected<Release, WorkerResult> api_release(net::NetServices& net) {
    const std::string address = net.hosts.api_base + "/repos/" + std::string(repository) + "/releases/latest";
    auto body = net.code_host.api_get(address, answer_cap);
    if (body) {
        auto release = read_release(*body);
        if (!release) return std::unexpected(WorkerResult(std::unexpected(std::move(release.error()))));
        return std::move(*release);
    }
    struct Word {
        WorkerResult operator()(const github::RateLimited& limited) const { return Limited{limited.until}; }
        WorkerResult operator()(const github::Status& status) const {
            // No latest release exists at that address, so there is nothing newer to offer.
            if (status.code == 404) return Current{};
            return std::unexpected(fmt::format("GitHub answered the update check with an error (HTTP {}).", status.code));
        }
        WorkerResult operator()(const github::TooLong&) const {
            return std::unexpected(std::string("GitHub\u2019s answer to the update check was too large."));
        }
        WorkerResult operator()(const github::Other& other) const { return std::unexpected(other.text); }
    };
    return std::unexpected(std::visit(Word{}, body.error()));
}

// Versions compare number by number: with 2.2.1 running, v2.10.0 is offered because 10 exceeds 2,
// while 2.2.1 and 2.1.9 both give Current.
WorkerResult compare(Release release) {
    const std::optional<Version> offered = parse_version(release.tag_name);
    if (!offered) return std::unexpected(std::string("The release tag is not a supported version."));
    const std::optional<Version> installed = parse_version(running_version);
    if (!installed) return std::unexpected(std::string("The installed version is invalid."));
    if (*offered <= *installed) return Current{};
    // A newer release without the program is not offered.
    if (std::ranges::none_of(release.assets, [](const release::Asset& a) { return a.name == program_asset; }))
        return Current{};
    return Available{std::move(release)};
}

}  // namespace

WorkerResult check_for_update(net::NetServices& net) {
    ManifestStep from_manifest = manifest_release(net);
    // The error side already holds a complete result, possibly a state such as Limited, and is
    // passed on as it is.
    if (!from_manifest) return std::move(from_manifest.error());
    if (*from_manifest) return compare(std::move(**from_manifest));
    auto from_api = api_release(net);
    if (!from_api) return std::move(from_api.error());
    return compare(std::move(*from_api));
}

}  // namespace kelvoranth::selfupdate
