#pragma once
// zip/entry_checks.h: what an entry's name and attributes say about where it
// would land. Any thread; the archive handle is used by one thread at a time.

#include <zip.h>

#include <string_view>

namespace kelvoranth::zip {

// Made on Unix (or on a system that writes Unix type bits) with the link
// type (0xA000). MS-DOS attributes and unknown modes never say "link".
[[nodiscard]] bool is_link_entry(zip_t* archive, zip_uint64_t index);
// Made the same way with the owner's execute bit (0100); MS-DOS attributes
// have no such bit.
[[nodiscard]] bool has_owner_execute_bit(zip_t* archive, zip_uint64_t index);

// The name stays inside the folder it is unpacked into: no NUL, not
// absolute, no drive or root prefix, and no ".." that climbs above the top.
// Both "/" and "\" separate components, as they do where the archive may
// have been made.
[[nodiscard]] bool is_enclosed_name(std::string_view name);

}  // namespace kelvoranth::zip
