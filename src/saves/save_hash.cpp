/*
 * Turns a save folder into a map from relative path to content digest, so that two trees can be
 * compared by comparing maps. hash_save_tree starts the walk, hash_folder recurses and fills the
 * map, and hash_file reads one file through OpenSSL. They share the map and one read buffer, and
 * the first error ends the walk, so a partial map is never returned.
 */
#include <openssl/evp.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

#include "saves/save_entries_impl.h"

namespace kelvoranth::saves {
namespace {

struct DigestContextFree {
    void operator()(EVP_MD_CTX* context) const noexcept { EVP_MD_CTX_free(context); }
};

SaveError digest_failure() { return SaveError{SaveErrorKind::system, "SHA-256 is not available", {}}; }

// One buffer for the whole walk, so a large save costs no more memory.
SaveResult<Sha256> hash_file(const fs::path& file, std::vector<unsigned char>& buffer) {
    auto fd = detail::open_regular_file(file);
    if (!fd) return std::unexpected(fd.error());
    const std::unique_ptr<EVP_MD_CTX, DigestContextFree> context(EVP_MD_CTX_new());
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        return std::unexpected(digest_failure());
    for (;;) {
        const ssize_t got = ::read(fd->get(), buffer.data(), buffer.size());
        // A read interrupted by a signal is repeated. A short read needs no care: just the bytes
        // got are hashed, and the loop runs until read returns 0.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::unexpected(SaveError::from_system(std::error_code(errno, std::generic_category())));
        if (got == 0) break;
        if (EVP_DigestUpdate(context.get(), buffer.data(), static_cast<std::size_t>(got)) != 1)
            return std::unexpected(digest_failure());
    }
    Sha256 digest{};
    unsigned int size = 0;
    // The written size must be the 32 bytes of Sha256, or the array would not hold a whole digest.
    if (EVP_DigestFinal_ex(context.get(), digest.data(), &size) != 1 || size != digest.size())
        return std::unexpected(digest_failure());
    return digest;
}

SaveResult<void> hash_folder(const fs::path& root, const fs::path& folder, SaveDigests& digests,
                             std::vector<unsigned char>& buffer) {
    std::error_code ec;
    // Checked again at each level, since a subfolder may have become a link after it was listed.
    const fs::file_status status = fs::symlink_status(folder, ec);
    if (ec) return std::unexpected(SaveError::from_system(ec));
    if (status.type() == fs::file_type::symlink)
        return std::unexpected(detail::invalid_data(detail::redirected_entry_text));
    if (status.type() != fs::file_type::directory)
        return std::unexpected(detail::invalid_data("Expected save directory"));
    return detail::for_each_entry(folder, [&](const fs::path& entry, detail::EntryKind kind) -> SaveResult<void> {
        // With root /w/saves the entry /w/saves/a/b gets the key a/b, so a copy elsewhere yields
        // the same keys.
        const fs::path relative = entry.lexically_relative(root);
        switch (kind) {
            case detail::EntryKind::folder:
                // The empty value records the folder itself, so an empty folder missing from a
                // copy still makes the maps differ.
                digests.insert_or_assign(relative, std::nullopt);
                return hash_folder(root, entry, digests, buffer);
            case detail::EntryKind::file: {
                auto digest = hash_file(entry, buffer);
                if (!digest) return std::unexpected(digest.error());
                digests.insert_or_assign(relative, *digest);
                return {};
            }
            case detail::EntryKind::link: return std::unexpected(detail::invalid_data(detail::redirected_entry_text));
            case detail::EntryKind::other: return std::unexpected(detail::invalid_data(detail::unsupported_entry_text));
        }
        return {};
    });
}

}  // namespace

SaveResult<SaveDigests> hash_save_tree(const fs::path& folder) {
    SaveDigests digests;
    std::vector<unsigned char> buffer(65536);
    if (auto walked = hash_folder(folder, folder, digests, buffer); !walked) return std::unexpected(walked.error());
    return digests;
}

}  // namespace kelvoranth::saves
