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
#include <thread>

namespace kelvoranth::platform {

// Two lower-case hexadecimal digits per byte, in order.
[[nodiscard]] std::string hex_lower(std::span<const unsigned char> bytes);

// The 64 hex digits of the bytes' SHA-256; empty only when the digest could
// not be computed at all, so it matches no published value.
[[nodiscard]] std::string sha256_hex(std::string_view bytes);

// Sets the digest library up on a thread of its own while it lives: the
// first digest in a process reads the system's configuration and loads its
// providers, which a quick command would otherwise wait for on its own
// thread. Joined when it goes, so the process never ends in the middle of
// that set-up. Without a thread, the first digest sets it up as before.
class Sha256Warmup {
public:
    Sha256Warmup();
    ~Sha256Warmup();
    Sha256Warmup(const Sha256Warmup&) = delete;
    Sha256Warmup& operator=(const Sha256Warmup&) = delete;

private:
    std::thread thread_;
};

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
