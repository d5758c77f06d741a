/*
 * Reads and writes a cached body and its metadata as two files in one folder. Loading gives
 * nullopt for a file that cannot be read and for metadata that does not parse, so callers handle
 * both as no cache. Both stores go through write_file, but only store_body reports whether it
 * worked.
 */
#include "mods/catalog/cache_files.h"

#include <system_error>

#include "records/replace_file.h"

namespace kelvoranth::mod_catalog {
namespace {

bool write_file(const std::filesystem::path& folder, std::string_view name, std::string_view bytes) {
    std::error_code ignored;
    // An error here is not returned by itself; the result of replace_file alone decides.
    std::filesystem::create_directories(folder, ignored);
    // The temporary stem is the name with a leading dot: "a.json" gives ".a.json".
    const std::string temp_stem = "." + std::string(name);
    return records::replace_file(folder, name, temp_stem, bytes).has_value();
}

}  // namespace

std::optional<std::string> load_body(const std::filesystem::path& folder, const CacheFiles& files) {
    return records::read_whole_file(folder / files.body);
}

std::optional<records::CacheMeta> load_meta(const std::filesystem::path& folder, const CacheFiles& files) {
    std::optional<std::string> bytes = records::read_whole_file(folder / files.meta);
    if (!bytes) return std::nullopt;
    json::ReadResult<records::CacheMeta> meta = records::CacheMeta::from_json(*bytes);
    if (!meta) return std::nullopt;
    return std::move(*meta);
}

bool store_body(const std::filesystem::path& folder, const CacheFiles& files, std::string_view bytes) {
    return write_file(folder, files.body, bytes);
}

void store_meta(const std::filesystem::path& folder, const CacheFiles& files, const records::CacheMeta& meta) {
    (void)write_file(folder, files.meta, meta.to_json());
}

}  // namespace kelvoranth::mod_catalog
