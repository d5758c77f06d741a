#pragma once
// net/portal/portal.h: the project list from the maker's portal, else the
// community tracker (the sources' table below). `fetch_portal_list` looks
// both sources' host names up at once on helper threads, then asks the
// sources in turn on the caller's thread, which it blocks for up to 20 s per
// source, the lookup included; no lock is taken and nothing is shared. Any
// thread.

#include <array>
#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "net/hosts/service_hosts.h"
#include "net/http/http.h"
#include "records/project.h"

namespace kelvoranth::net::portal {

// A feed document is read only this far: a longer one could exhaust memory
// within its time-out.
inline constexpr std::uint64_t feed_body_cap = 16ULL * 1024 * 1024;
inline constexpr std::chrono::seconds feed_timeout{20};

// A tracker whose feed document lists projects. Its host is a setting, so
// the table holds which of the service hosts serves it and the document's
// path on it.
struct ProjectSource {
    std::string_view name;  // shown only in failure texts
    std::string ServiceHosts::*host;
    std::string_view path;

    [[nodiscard]] std::string url(const ServiceHosts& hosts) const {
        return "https://" + hosts.*host + std::string(path);
    }
};

// Asked in this order; the first usable list wins.
inline constexpr std::array<ProjectSource, 2> PROJECT_SOURCES{{
    {"Brannimore", &ServiceHosts::portal, "/api/launcher"},
    {"Wendrift", &ServiceHosts::tracker, "/data/tracker.json"},
}};

// What a fetch needs: the hosts the sources live on and the client's agent.
struct PortalFeed {
    ServiceHosts hosts = public_service_hosts();
    http::Agent agent = feed_agent();

    // "Kelvoranth/2.2.1", 20 s for the whole request, no redirects.
    [[nodiscard]] static http::Agent feed_agent();
};

// The first usable list, best-running first.
struct PortalLoaded {
    std::vector<records::Project> projects;
};
// No source answered: one sentence per source, in source order, joined by
// line feeds.
struct PortalFailed {
    std::string text;
};
using PortalResult = std::variant<PortalLoaded, PortalFailed>;

// One pass over the sources; never retries.
[[nodiscard]] PortalResult fetch_portal_list(const PortalFeed& feed);

// 10 × render + fps (each 0 when absent), + 5 when verified.
[[nodiscard]] double feed_score(const records::Project& project) noexcept;
// Highest score first; equal scores keep the feed's order.
void sort_by_feed_score(std::vector<records::Project>& projects);

// The records a feed's `efforts` array yields, in array order (unsorted).
[[nodiscard]] std::vector<records::Project> read_portal_projects(std::span<const json::Value> entries,
                                                                 const ServiceHosts& hosts);

}  // namespace kelvoranth::net::portal
