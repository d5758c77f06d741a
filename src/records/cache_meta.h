#pragma once
// records/cache_meta.h: the sidecar `<name>.meta.json` kept beside a cached
// remote JSON document (entity tag and time of the last check). Any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "json/json.h"

namespace kelvoranth::records {

struct CacheMeta {
    // The ETag header exactly as received (quotes and weak prefix included).
    std::optional<std::string> etag;
    // Seconds since 1970-01-01 UTC of the last check.
    std::uint64_t checked = 0;

    // Bytes form, whole document.
    static json::ReadResult<CacheMeta> from_json(std::string_view bytes);
    // Compact text, `etag` then `checked`, null for an absent tag.
    [[nodiscard]] std::string to_json() const;

    friend bool operator==(const CacheMeta&, const CacheMeta&) = default;
};

constexpr auto describe_json(json::Type<CacheMeta>) {
    return json::record<CacheMeta>("CacheMeta", json::optional("etag", &CacheMeta::etag),
                                   json::required("checked", &CacheMeta::checked));
}

}  // namespace kelvoranth::records
