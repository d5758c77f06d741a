#pragma once
// net/portal/portal_project.h: a tracker's feed entries read into the
// launcher's project records, and the repository key of a link. Pure; any
// thread.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "json/json.h"
#include "net/hosts/service_hosts.h"
#include "records/project.h"

namespace kelvoranth::net::portal {

// Where the walk over a feed's `efforts` array stands.
struct PortalCursor {
    std::span<const json::Value> entries;
    std::size_t next = 0;
};

// The repository key of a link or an `owner/name` text: "owner/name" for the
// code host, the cleaned full address for any other host; none when the text
// names no repository.
[[nodiscard]] std::optional<std::string> link_repo_slug(std::string_view text, const ServiceHosts& hosts);

// The record of the next usable entry, or none at the end. Moves the cursor
// past every entry it looks at, the skipped ones too. `figures_key` is the
// key of the entry's object holding `fps` and `render`.
[[nodiscard]] std::optional<records::Project> read_portal_project(PortalCursor& cursor, std::string_view figures_key,
                                                                  const ServiceHosts& hosts);

}  // namespace kelvoranth::net::portal
