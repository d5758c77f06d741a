/*
 * Turns the raw bytes of a catalogue document into a parsed value or a refusal, parsing first and
 * then asking the document itself whether it can be used.
 */
#include "mods/catalog/documents.h"

namespace kelvoranth::mod_catalog {

std::expected<Index, IndexRefusal> parse_index(std::string_view bytes) {
    json::ReadResult<Index> index = Index::from_bytes(bytes);
    if (!index) return std::unexpected(IndexRefusal{});
    switch (index->use()) {
        case IndexUse::usable: return std::move(*index);
        // Only this case sets `newer`; bytes that do not parse and an unreadable document share
        // the default refusal.
        case IndexUse::newer: return std::unexpected(IndexRefusal{true});
        case IndexUse::unreadable: break;
    }
    return std::unexpected(IndexRefusal{});
}

std::optional<Feed> parse_feed(std::string_view bytes) {
    json::ReadResult<Feed> feed = Feed::from_bytes(bytes);
    if (!feed || !feed->is_usable()) return std::nullopt;
    return std::move(*feed);
}

}  // namespace kelvoranth::mod_catalog
