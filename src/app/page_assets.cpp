/*
 * Serves files from a table of Brotli-compressed entries and collects the hashes for a page's
 * content policy. A request finds its entry by binary search, then decompresses it from the shared
 * blob into a new string. The hash lists are copied out of the same table, filtered by page and
 * kind.
 */
#include "app/page_assets.h"

#include <algorithm>

#include <brotli/decode.h>

namespace kelvoranth::app {
namespace {

std::vector<std::string> inline_hashes_of(const PageTable& table, std::string_view key, InlineKind kind) {
    std::vector<std::string> hashes;
    for (const InlineHash& hash : table.inline_hashes)
        if (hash.page_key == key && hash.kind == kind) hashes.emplace_back(hash.source);
    return hashes;
}

}  // namespace

// Entries must be sorted by key, or files that exist are reported missing. The pointer refers into
// the table and lives no longer than it.
const PageEntry* find_entry(const PageTable& table, std::string_view key) {
    const auto it = std::ranges::lower_bound(table.entries, key, {}, &PageEntry::key);
    return it != table.entries.end() && it->key == key ? &*it : nullptr;
}

PageFile get(const PageTable& table, std::string_view key) {
    const PageEntry* entry = find_entry(table, key);
    if (entry == nullptr) return {};
    std::string bytes(entry->size, '\0');
    std::size_t decoded_size = bytes.size();
    // Brotli replaces `decoded_size` with the bytes written. With 100 recorded, a stream of 110
    // fails outright, while one of 90 succeeds and only the size comparison catches it.
    const BrotliDecoderResult result =
        BrotliDecoderDecompress(entry->compressed_size, table.blob + entry->offset, &decoded_size,
                                reinterpret_cast<std::uint8_t*>(bytes.data()));
    // A stream that does not give back exactly the recorded size is a damaged build.
    if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded_size != entry->size) return {PageLookup::damaged, {}};
    return {PageLookup::found, std::move(bytes)};
}

// An unknown key still gets the script files' hashes.
std::vector<std::string> script_hashes(const PageTable& table, std::string_view key) {
    std::vector<std::string> hashes(table.script_hashes.begin(), table.script_hashes.end());
    std::ranges::move(inline_hashes_of(table, key, InlineKind::script), std::back_inserter(hashes));
    return hashes;
}

std::vector<std::string> style_hashes(const PageTable& table, std::string_view key) {
    return inline_hashes_of(table, key, InlineKind::style);
}

}  // namespace kelvoranth::app
