/*
 * Hashes the bytes with SHA-256 and Base64-encodes the digest, both through OpenSSL.
 */
#include "policy_hash.h"

#include <array>

#include <openssl/evp.h>

std::string expected_policy_hash(std::string_view bytes) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr);
    // The 32 digest bytes become 44 characters and a NUL, which written does not count.
    std::array<unsigned char, 4 * EVP_MAX_MD_SIZE> text{};
    const int written = EVP_EncodeBlock(text.data(), digest.data(), static_cast<int>(length));
    return "'sha256-" + std::string(reinterpret_cast<const char*>(text.data()), static_cast<std::size_t>(written)) + "'";
}
