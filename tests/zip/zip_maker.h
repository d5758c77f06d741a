#pragma once
// zip/zip_maker.h: ZIP archives the tests write with libzip, in memory.

#include <cstddef>
#include <string>
#include <vector>

namespace kv_test {

struct ZipItem {
    // Stored as given: bytes that are not UTF-8 stay as they are (read back
    // as code page 437).
    std::string name;
    std::string contents = {};
    // Kept uncompressed, so the archive is as large as its contents.
    bool stored = false;
};

// The bytes of an archive holding the items in this order (a name ending in
// "/" is a folder entry).
[[nodiscard]] std::string zip_bytes(const std::vector<ZipItem>& items);

// Bytes that do not compress, the same for the same seed and size.
[[nodiscard]] std::string noise(std::size_t size, unsigned seed = 7);

}  // namespace kv_test
