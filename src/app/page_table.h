// app/page_table.h: the shape of the page asset table that the build generates
// from the built page folder. Constant data; any thread.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace kelvoranth::app {

// One file of the page: `key` is its path in the build folder with a leading
// "/" and forward slashes; its bytes are one brotli stream at `offset` in the blob.
struct PageEntry {
    std::string_view key;
    std::size_t offset = 0;
    std::size_t compressed_size = 0;
    std::size_t size = 0;  // uncompressed
};

enum class InlineKind { script, style };

// A policy source for an inline script or style of one HTML file.
struct InlineHash {
    std::string_view page_key;
    InlineKind kind = InlineKind::script;
    std::string_view source;  // "'sha256-...'"
};

struct PageTable {
    std::span<const PageEntry> entries;  // sorted by key bytes, keys unique
    const unsigned char* blob = nullptr;
    std::span<const std::string_view> script_hashes;  // one per script file, sorted
    std::span<const InlineHash> inline_hashes;
};

// The table of the page built into this program.
[[nodiscard]] const PageTable& embedded_page();

}  // namespace kelvoranth::app
