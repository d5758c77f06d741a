/*
 * Converts cache metadata from and to JSON, both ways through the header's one field description.
 */
#include "records/cache_meta.h"

namespace kelvoranth::records {

json::ReadResult<CacheMeta> CacheMeta::from_json(std::string_view bytes) { return json::read_bytes<CacheMeta>(bytes); }

std::string CacheMeta::to_json() const { return json::write_compact(*this); }

}  // namespace kelvoranth::records
