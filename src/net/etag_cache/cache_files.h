#pragma once
// net/etag_cache/cache_files.h: the pair of files that keeps one remote
// document between runs: the body as the server sent it and, beside it, its
// entity tag and the time of the last check. Called under the lock of the
// cache the pair belongs to, so one program never writes a pair twice at once.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "records/cache_meta.h"

namespace kelvoranth::net::etag_cache {

struct CacheFiles {
    std::string_view body;
    std::string_view meta;
};

// What the files held: the accepted document (none when the body file is
// missing, unreadable or refused), its tag (dropped without its document, so
// the next fetch asks for the whole document) and the last check (0 without
// a valid metadata file).
template <class Document>
struct LoadedPair {
    std::shared_ptr<const Document> document;
    std::optional<std::string> etag;
    std::uint64_t checked = 0;
};

// The body file's bytes, or none when it cannot be read.
[[nodiscard]] std::optional<std::string> load_body(const std::filesystem::path& folder, const CacheFiles& files);
// The metadata, or none when the file cannot be read or holds no valid record.
[[nodiscard]] std::optional<records::CacheMeta> load_meta(const std::filesystem::path& folder, const CacheFiles& files);

// `read` takes the body's bytes and gives an optional document.
template <class Document, class Read>
LoadedPair<Document> load_pair(const std::filesystem::path& folder, const CacheFiles& files, Read read) {
    LoadedPair<Document> loaded;
    if (std::optional<std::string> body = load_body(folder, files)) {
        if (std::optional<Document> document = read(*body))
            loaded.document = std::make_shared<const Document>(std::move(*document));
    }
    if (std::optional<records::CacheMeta> meta = load_meta(folder, files)) {
        loaded.checked = meta->checked;
        if (loaded.document) loaded.etag = std::move(meta->etag);
    }
    return loaded;
}

// Both stores make the folder with its missing parents first and replace
// their file whole (a temporary file renamed over it), so a failed write
// leaves the old file as it was. The body's store tells whether it was
// written; a failed metadata write only costs a fetch at the next start.
[[nodiscard]] bool store_body(const std::filesystem::path& folder, const CacheFiles& files, std::string_view bytes);
void store_meta(const std::filesystem::path& folder, const CacheFiles& files, const records::CacheMeta& meta);

// Stores a newly accepted body and gives the tag to keep with it: the
// answer's tag when the body reached the disk, else none. An older body
// beside the new tag would be answered 304 for good.
[[nodiscard]] std::optional<std::string> store_body_for_tag(const std::filesystem::path& folder, const CacheFiles& files,
                                                            std::string_view bytes, std::optional<std::string> etag);

// The timing every cache pair shares, read from the clock seam: whole
// seconds since 1970, or none while the clock reads earlier.
[[nodiscard]] std::optional<std::uint64_t> clock_seconds();
// Whether a pair last checked at `checked` is `refresh_age` seconds old or
// older. A check later than now counts as age 0; a clock before 1970 is
// never due.
[[nodiscard]] bool check_due(std::uint64_t checked, std::uint64_t refresh_age);
// The check time to record after an attempt: now (0 before 1970), or after a
// failure `backdate` seconds earlier (0 at the least), so the next attempt
// comes `refresh_age - backdate` seconds later.
[[nodiscard]] std::uint64_t check_time(bool succeeded, std::uint64_t backdate);

}  // namespace kelvoranth::net::etag_cache
