#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>

#include "net/http/failure_text.h"
#include "net/http/name_lookup.h"
#include "net/portal/game_names.h"
#include "net/portal/portal.h"
#include "net/portal/portal_project.h"
#include "net/url.h"
#include "platform/clock.h"

namespace kelvoranth::net::portal {
namespace {

// A reqwest-style client's default: redirects are followed.
constexpr unsigned feed_redirects = 10;

// The list's failures as the player reads them (translated when shown).
constexpr std::string_view unreachable_template = "{} could not be reached: {}.";
constexpr std::string_view unreadable_template = "{} sent something unreadable: {}.";
constexpr std::string_view no_projects_template = "{}'s list has no projects.";

const std::string too_long_text = fmt::format("the answer is longer than {} bytes", feed_body_cap);

// A source either answers with its list or adds one failure sentence.
using SourceAnswer = std::expected<std::vector<records::Project>, std::string>;

using Clock = std::chrono::steady_clock;

// The source's host name, when the system's lookup of it can be made ahead
// of the request: not behind a proxy (which looks the name up itself), not
// with a resolver of the agent's own, not for an address.
std::optional<std::string> name_to_look_up(const std::string& url, const http::Agent& agent) {
    if (agent.resolver || http::proxy_from_environment()) return std::nullopt;
    const auto parsed = parse_url(url);
    if (!parsed || !parsed->host() || parsed->host()->kind != HostKind::domain) return std::nullopt;
    return parsed->host()->name;
}

// The agent for one source's request: the name already looked up is not
// looked up again, and the time the lookup took counts against the whole
// request's limit, so a source still takes at most that limit. Either the
// agent or the sentence of a lookup that failed or ran out of time.
std::expected<http::Agent, std::string> agent_after_lookup(const http::Agent& agent, const http::PendingLookup& lookup,
                                                           Clock::time_point turn) {
    const std::optional<Clock::time_point> deadline =
        agent.whole_timeout ? std::optional(turn + *agent.whole_timeout) : std::nullopt;
    std::optional<http::LookupAnswer> answer = lookup.wait_until(deadline.value_or(Clock::time_point::max()));
    if (!answer) {
        return std::unexpected(std::string(http::lookup_timed_out_text));
    }
    if (!*answer) return std::unexpected(std::move(answer->error()));
    http::Agent pinned = agent;
    pinned.known_names.push_back(http::KnownName{lookup.name(), std::move(**answer)});
    if (deadline) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - platform::clock().steady_now());
        pinned.whole_timeout = std::max(left, std::chrono::milliseconds(1));
    }
    return pinned;
}

SourceAnswer ask_source(const ProjectSource& source, const PortalFeed& feed, const http::PendingLookup* lookup) {
    http::Request request;
    request.url = source.url(feed.hosts);
    request.body_cap = feed_body_cap;
    request.error_body_cap = 0;
    std::expected<http::Agent, std::string> agent = feed.agent;
    if (lookup != nullptr) agent = agent_after_lookup(feed.agent, *lookup, platform::clock().steady_now());
    std::expected<http::Response, std::string> answer =
        agent ? http::fetch(*agent, request) : std::unexpected(std::move(agent.error()));
    if (answer && answer->status >= 400)
        answer = std::unexpected(fmt::format("the server answered with HTTP status {}", answer->status));
    if (!answer) return std::unexpected(fmt::format(unreachable_template, source.name, answer.error()));

    const auto unreadable = [&](std::string_view error) {
        return std::unexpected(fmt::format(unreadable_template, source.name, error));
    };
    if (answer->body_error) return unreadable(*answer->body_error);
    if (answer->body.size() > feed_body_cap) return unreadable(too_long_text);
    json::ReadResult<json::Value> document = json::parse_bytes(answer->body);
    if (!document) return unreadable("Failed to read JSON: " + document.error().text());

    const json::Value* efforts = document->if_object() != nullptr ? document->find("efforts") : nullptr;
    const json::Array* entries = efforts != nullptr ? efforts->if_array() : nullptr;
    if (entries == nullptr) return std::unexpected(fmt::format(no_projects_template, source.name));
    std::vector<records::Project> projects = read_portal_projects(*entries, feed.hosts);
    sort_by_feed_score(projects);
    return projects;
}

}  // namespace

http::Agent PortalFeed::feed_agent() {
    http::Agent agent;
    agent.user_agent = std::string(http::product_user_agent);
    agent.whole_timeout = feed_timeout;
    agent.max_redirects = feed_redirects;
    return agent;
}

double feed_score(const records::Project& project) noexcept {
    return 10.0 * project.render.value_or(0.0) + project.fps.value_or(0.0) + (project.verified ? 5.0 : 0.0);
}

void sort_by_feed_score(std::vector<records::Project>& projects) {
    std::ranges::stable_sort(
        projects, [](const records::Project& a, const records::Project& b) { return feed_score(a) > feed_score(b); });
}

std::vector<records::Project> read_portal_projects(std::span<const json::Value> entries, const ServiceHosts& hosts) {
    // Unscrambled once per answer, not once per entry.
    const std::string figures_key = unscramble_words(FIGURES_KEY).front();
    std::vector<records::Project> projects;
    PortalCursor cursor{entries};
    while (std::optional<records::Project> project = read_portal_project(cursor, figures_key, hosts))
        projects.push_back(std::move(*project));
    return projects;
}

PortalResult fetch_portal_list(const PortalFeed& feed) {
    // Both names are looked up at once before the first source is asked: no
    // source waits on another's lookup, and a list whose names all fail
    // fails without the HTTP library being opened.
    std::array<std::optional<http::PendingLookup>, PROJECT_SOURCES.size()> lookups;
    for (std::size_t i = 0; i < PROJECT_SOURCES.size(); ++i)
        if (auto name = name_to_look_up(PROJECT_SOURCES[i].url(feed.hosts), feed.agent))
            lookups[i].emplace(std::move(*name));

    std::vector<std::string> failures;
    for (std::size_t i = 0; i < PROJECT_SOURCES.size(); ++i) {
        SourceAnswer answer = ask_source(PROJECT_SOURCES[i], feed, lookups[i] ? &*lookups[i] : nullptr);
        if (answer) return PortalLoaded{std::move(*answer)};
        failures.push_back(std::move(answer.error()));
    }
    std::string text;
    for (const std::string& failure : failures) {
        if (!text.empty()) text += '\n';
        text += failure;
    }
    return PortalFailed{std::move(text)};
}

}  // namespace kelvoranth::net::portal
