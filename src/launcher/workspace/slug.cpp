/*
 * Turns a repository text into a folder name and a build-slot key. Links are hashed, since their
 * characters do not suit a folder name, while other texts stay readable. checked_slug is the entry
 * that validates first; slug and job_key convert whatever they are given, so their callers must
 * have checked the text.
 */
#include "launcher/workspace/slug.h"

#include <openssl/evp.h>

#include <array>
#include <memory>

#include "launcher/workspace/text.h"

namespace kelvoranth::workspace {
namespace {

struct DigestContextFree {
    void operator()(EVP_MD_CTX* context) const noexcept { EVP_MD_CTX_free(context); }
};

std::string sha256_prefix_hex(std::string_view text) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    const std::unique_ptr<EVP_MD_CTX, DigestContextFree> context(EVP_MD_CTX_new());
    // The digest calls must run in this order, and `||` stops at the first that fails. The length
    // test guards the 16 bytes read below.
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1 ||
        EVP_DigestUpdate(context.get(), text.data(), text.size()) != 1 ||
        EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1 || length < 16)
        return {};
    static constexpr std::string_view hex = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < 16; ++i) {
        // High half first: byte 0xAF gives "a", then "f"; 16 bytes give 32 digits.
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 0x0F];
    }
    return out;
}

}  // namespace

std::string slug(std::string_view repo) {
    if (repo.find("://") != std::string_view::npos) return "git-" + sha256_prefix_hex(repo);
    std::string out(repo);
    for (char& c : out)
        if (c == '/') c = '_';
    return out;
}

bool is_safe_repo_key(std::string_view repo) noexcept {
    // Links must be accepted before the character loop, which would refuse their ":".
    if (repo.find("://") != std::string_view::npos) return true;
    if (repo.empty()) return false;
    for (const char c : repo) {
        const auto byte = static_cast<unsigned char>(c);
        // A control character or a NUL would make a name the file system
        // reads differently from the text the player sees.
        if (c == '\\' || c == ':' || byte < 0x20 || byte == 0x7F) return false;
    }
    std::size_t start = 0;
    while (true) {
        const std::size_t end = repo.find('/', start);
        const std::string_view part = repo.substr(start, end == std::string_view::npos ? repo.npos : end - start);
        // With "a//b" the second part is empty, and with "a/" the last one is, so both are
        // refused.
        if (part.empty() || part == "." || part == "..") return false;
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

std::expected<std::string, std::string> checked_slug(std::string_view repo) {
    if (!is_safe_repo_key(repo))
        return std::unexpected(std::string("That project's name cannot be used as a folder name."));
    return slug(repo);
}

// Texts that differ only in ASCII case share a key: "Owner/Repo" and "owner/repo" both give
// "owner_repo".
std::string job_key(std::string_view repo) { return ascii_lower(slug(repo)); }

}  // namespace kelvoranth::workspace
