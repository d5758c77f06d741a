#pragma once
// platform/sha256.h: the program's one SHA-256 (OpenSSL's EVP behind it),
// written as lower-case hexadecimal. Any thread; no state.

#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kelvoranth::platform {

// Two lower-case hexadecimal digits per byte, in order.
[[nodiscard]] std::string hex_lower(std::span<const unsigned char> bytes);

// The 64 hex digits of the bytes' SHA-256; empty only when the digest could
// not be computed at all, so it matches no published value.
[[nodiscard]] std::string sha256_hex(std::string_view bytes);

// A digest fed piece by piece, for bytes that are never held whole (a
// download streamed to disk). One thread at a time.
class Sha256Stream {
public:
    Sha256Stream();
    ~Sha256Stream();
    Sha256Stream(const Sha256Stream&) = delete;
    Sha256Stream& operator=(const Sha256Stream&) = delete;

    void update(std::string_view bytes);
    // The 64 hex digits; empty when the digest could not be computed, so it
    // matches no published value. The stream is spent afterwards.
    [[nodiscard]] std::string finish_hex();

private:
    struct Context;
    std::unique_ptr<Context> context_;
};

// The SHA-256 of every byte of a regular file (links followed); none when
// the file cannot be opened or read, or is no regular file.
[[nodiscard]] std::optional<std::string> file_sha256_hex(const std::filesystem::path& file);
// The same with the system's words for what went wrong.
[[nodiscard]] std::expected<std::string, std::string> file_sha256_or_error(const std::filesystem::path& file);

}  // namespace kelvoranth::platform
