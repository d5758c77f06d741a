/*
 * Computes SHA-256 through OpenSSL's EVP calls for bytes in memory, for a stream fed in pieces and
 * for a file read in blocks. The three ways share start_sha256 to get a ready context and
 * hex_of_digest to finalise it and write the digits. A failure inside OpenSSL comes back as an
 * empty text or an error value, not as an exception.
 */
#include "platform/sha256.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <memory>
#include <system_error>

#include "platform/handles.h"

namespace kelvoranth::platform {

// Outside the unnamed namespace: the stream's context, a type of the header, holds one.
struct DigestFree {
    void operator()(EVP_MD_CTX* context) const noexcept { EVP_MD_CTX_free(context); }
};
using DigestPtr = std::unique_ptr<EVP_MD_CTX, DigestFree>;

namespace {

DigestPtr start_sha256() {
    DigestPtr context(EVP_MD_CTX_new());
    // A context that could not be initialised is dropped, so callers need only test the pointer
    // for null.
    if (context && EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) context.reset();
    return context;
}

std::optional<std::string> hex_of_digest(EVP_MD_CTX* context) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    // Finalising sets `length` to the bytes really written, 32 for SHA-256, so the unused rest of
    // the larger buffer stays out of the text.
    if (EVP_DigestFinal_ex(context, digest.data(), &length) != 1) return std::nullopt;
    return hex_lower(std::span(digest.data(), length));
}

}  // namespace

Sha256Warmup::Sha256Warmup() {
    try {
        thread_ = std::thread([] { (void)start_sha256(); });
    } catch (const std::system_error&) {
        // No thread: the first digest does the set-up itself.
    }
}

Sha256Warmup::~Sha256Warmup() {
    // Not joinable when the constructor could not start the thread; joining then would throw,
    // while destroying a running thread unjoined would terminate the process.
    if (thread_.joinable()) thread_.join();
}

std::string hex_lower(std::span<const unsigned char> bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const unsigned char byte : bytes) {
        // High half first: the byte 0xaf gives index 10, then 15, and so "af".
        hex += digits[byte >> 4];
        hex += digits[byte & 0x0f];
    }
    return hex;
}

struct Sha256Stream::Context {
    DigestPtr digest = start_sha256();
    bool failed = false;
};

Sha256Stream::Sha256Stream() : context_(std::make_unique<Context>()) {}
Sha256Stream::~Sha256Stream() = default;

void Sha256Stream::update(std::string_view bytes) {
    // Failure is sticky: after one refused piece the later ones are ignored, and finish_hex
    // answers with empty text instead of a digest with a gap.
    if (!context_->digest || context_->failed) return;
    if (EVP_DigestUpdate(context_->digest.get(), bytes.data(), bytes.size()) != 1) context_->failed = true;
}

std::string Sha256Stream::finish_hex() {
    if (!context_->digest || context_->failed) return {};
    std::string hex = hex_of_digest(context_->digest.get()).value_or(std::string());
    // A finalised context must not be fed or finalised again; the flag turns a later update into
    // nothing and a second finish_hex into empty text.
    context_->failed = true;
    return hex;
}

std::string sha256_hex(std::string_view bytes) {
    const DigestPtr context = start_sha256();
    if (!context || EVP_DigestUpdate(context.get(), bytes.data(), bytes.size()) != 1) return {};
    return hex_of_digest(context.get()).value_or(std::string());
}

std::optional<std::string> file_sha256_hex(const std::filesystem::path& file) {
    auto digest = file_sha256_or_error(file);
    if (!digest) return std::nullopt;
    return std::move(*digest);
}

std::expected<std::string, std::string> file_sha256_or_error(const std::filesystem::path& file) {
    const auto failed = [](int code) { return std::unexpected(std::generic_category().message(code)); };
    // Without blocking, opening a FIFO returns at once and the kind test
    // refuses it instead of waiting for a writer; a device never ends.
    const UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd) return failed(errno);
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return failed(errno);
    // A directory can be opened for reading, so the kind is tested here. Asking the open
    // descriptor rather than the path means the file tested is the one read.
    if (!S_ISREG(info.st_mode)) return failed(S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
    const DigestPtr context = start_sha256();
    if (!context) return failed(ENOMEM);
    // Hashed as it is read: the same digest as over the whole file in memory.
    std::array<char, 65536> buffer{};
    while (true) {
        const ssize_t got = ::read(fd.get(), buffer.data(), buffer.size());
        // A signal interrupted the read before any byte arrived, so repeating it loses nothing.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return failed(errno);
        if (got == 0) break;
        // OpenSSL does not report through errno, so a fixed code supplies the message.
        if (EVP_DigestUpdate(context.get(), buffer.data(), static_cast<std::size_t>(got)) != 1) return failed(EIO);
    }
    std::optional<std::string> hex = hex_of_digest(context.get());
    if (!hex) return failed(EIO);
    return std::move(*hex);
}

}  // namespace kelvoranth::platform
