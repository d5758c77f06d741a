#pragma once
// support/sha256_hex.h: the SHA-256 of some bytes in lower-case hex, as a
// release or a manifest publishes it, for tests that make their own files.
// Callers link OpenSSL's crypto library.

#include <openssl/evp.h>

#include <array>
#include <string>
#include <string_view>

namespace kv_test {

inline std::string sha256_hex(std::string_view bytes) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> sum{};
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), sum.data(), &size, EVP_sha256(), nullptr);
    static constexpr std::string_view digits = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < size; ++i) {
        hex += digits[sum[i] >> 4];
        hex += digits[sum[i] & 0x0f];
    }
    return hex;
}

}  // namespace kv_test
