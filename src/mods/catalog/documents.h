#pragma once
// mods/catalog/documents.h: the readers that accept or refuse the two
// catalogue documents as a whole, for the cache files and for every changed
// download. Pure; any thread.

#include <expected>
#include <optional>
#include <string_view>

#include "records/mod_feed.h"
#include "records/mod_index.h"

namespace kelvoranth::mod_catalog {

// Why an index was not taken: `newer` when it was well-formed but written
// for a later format than this program reads (the player should update).
struct IndexRefusal {
    bool newer = false;
};

// The index when it reads and declares format 1.
[[nodiscard]] std::expected<Index, IndexRefusal> parse_index(std::string_view bytes);

// The feed when it reads and declares format 1.
[[nodiscard]] std::optional<Feed> parse_feed(std::string_view bytes);

}  // namespace kelvoranth::mod_catalog
