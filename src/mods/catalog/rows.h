#pragma once
// mods/catalog/rows.h: the rows of the catalogue answer. An entry of the
// curated index becomes a catalogue row, an entry of the community feed a
// feed row of the same shape; entries that do not read or that the filters
// leave out give no row. Pure functions of their arguments; any thread.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "json/json.h"
#include "launcher/answers/answers.h"
#include "net/hosts/service_hosts.h"
#include "records/mod_index.h"

namespace kelvoranth::mod_catalog {

// The page's record of one row and of one runtime.
using CatalogRow = answers::CatalogEntryView;
using RuntimeRow = answers::CatalogRuntime;

// The row of one value of the index's `mods`: the entry's own fields, its
// runtimes among `runtimes`, whether the mods folder holds it
// (`installed_names`), its icon beside the index at `index_url`.
[[nodiscard]] std::optional<CatalogRow> entry_row(const json::Value& value, std::span<const Runtime> runtimes,
                                                  std::span<const std::string> installed_names,
                                                  std::string_view index_url);

// The row of one value of the feed's `entries`, when it passes the feed's
// listing tests against the slugs already listed (`known_slugs`: projects
// and runtimes; `catalogue_slugs`: the catalogue rows' sources). Its author
// and avatar come from the repository's owner on the code host; its
// thumbnail only from one of the code host's image hosts.
[[nodiscard]] std::optional<CatalogRow> feed_row(const json::Value& value, std::span<const std::string> known_slugs,
                                                 std::span<const std::string> catalogue_slugs,
                                                 const net::ServiceHosts& hosts);

}  // namespace kelvoranth::mod_catalog
