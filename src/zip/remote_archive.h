#pragma once
// zip/remote_archive.h: a ZIP archive on the web, listed and read in place
// through a RangedRemoteFile (libzip over a source of our own): only the end
// record, the central directory and the entries actually read are fetched.
// Used by one thread at a time, like the file under it.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <vector>

#include "zip/ranged_remote_file.h"

namespace kelvoranth::zip {

struct ArchiveEntry {
    // The name's text (see entry_name.h).
    std::string name;
    // The uncompressed size as the central directory records it.
    std::uint64_t size = 0;
};

class RemoteArchive {
public:
    // Reads the end record and the central directory. Fails when the file is
    // no ZIP archive, is damaged, or the reader failed (the reader's own text
    // then, such as "too many range requests"). The file must outlive the
    // archive.
    [[nodiscard]] static std::expected<RemoteArchive, std::string> open(RangedRemoteFile& file);

    RemoteArchive(RemoteArchive&&) noexcept;
    RemoteArchive& operator=(RemoteArchive&&) noexcept;
    ~RemoteArchive();

    // In the central directory's order.
    [[nodiscard]] const std::vector<ArchiveEntry>& entries() const noexcept { return entries_; }

    // At most `cap` bytes of the entry's decompressed contents, or why they
    // cannot be read (encrypted, damaged, an unsupported method, a failed
    // range request).
    [[nodiscard]] std::expected<std::string, std::string> read(std::size_t index, std::uint64_t cap);

private:
    struct State;
    explicit RemoteArchive(std::unique_ptr<State> state);

    std::unique_ptr<State> state_;
    std::vector<ArchiveEntry> entries_;
};

}  // namespace kelvoranth::zip
