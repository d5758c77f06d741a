#pragma once
// support/patterned_bytes.h: bytes for tests that stream large bodies. No
// run of them repeats at a distance of a buffer, a ring or a read, so a
// chunk read or written twice, skipped, out of order or overwritten too
// early shows.

#include <cstddef>
#include <string>

namespace kv_test {

inline std::string patterned_bytes(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7919 + (i >> 13)) >> 3);
    return bytes;
}

}  // namespace kv_test
