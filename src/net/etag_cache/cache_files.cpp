/*
 * Reads and writes the two files of a cache pair and works out from the clock when the pair is due
 * for a check. The body goes to disk before the metadata, because the result of
 * `store_body_for_tag` decides which tag the metadata may carry. `check_time` gives the moment
 * from which `check_due` later measures the age.
 */
#include "net/etag_cache/cache_files.h"

#include <chrono>
#include <system_error>

#include "platform/clock.h"

#include "records/replace_file.h"

namespace kelvoranth::net::etag_cache {
namespace {

bool write_file(const std::filesystem::path& folder, std::string_view name, std::string_view bytes) {
    std::error_code ignored;
    // A failure here is not reported by itself; the caller learns only the result of the
    // replacement below.
    std::filesystem::create_directories(folder, ignored);
    // Built from the file's own name, so body and metadata get different stems: "a.json" gives
    // ".a.json".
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

std::optional<std::string> store_body_for_tag(const std::filesystem::path& folder, const CacheFiles& files,
                                              std::string_view bytes, std::optional<std::string> etag) {
    if (!store_body(folder, files, bytes)) return std::nullopt;
    return etag;
}

std::optional<std::uint64_t> clock_seconds() {
    const auto since =
        std::chrono::duration_cast<std::chrono::seconds>(platform::clock().system_now().time_since_epoch());
    if (since.count() < 0) return std::nullopt;
    return static_cast<std::uint64_t>(since.count());
}

bool check_due(std::uint64_t checked, std::uint64_t refresh_age) {
    const std::optional<std::uint64_t> now = clock_seconds();
    if (!now) return false;
    // The comparison keeps the unsigned subtraction from wrapping after the clock was set back:
    // checked at 500 and now 400 gives age 0, not a huge age.
    const std::uint64_t age = checked > *now ? 0 : *now - checked;
    return age >= refresh_age;
}

std::uint64_t check_time(bool succeeded, std::uint64_t backdate) {
    const std::uint64_t now = clock_seconds().value_or(0);
    if (succeeded) return now;
    // With a refresh age of 3600 and a backdate of 3000, a failure at 10000 records 7000, so the
    // pair is due at 10600, 600 seconds after the failure.
    return now >= backdate ? now - backdate : 0;
}

}  // namespace kelvoranth::net::etag_cache
