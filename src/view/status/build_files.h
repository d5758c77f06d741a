#pragma once
// view/status/build_files.h: the small files of the build folders that every
// view reads for its rows (the install record, the release record, the text a
// build was made from), kept from one view to the next so that a view of many
// installed projects looks at each file instead of opening and parsing it.
// A file is read again when its status (device, inode, size, change and
// modification times) differs from the one it was read under, and on every
// look while it was read too soon after its last change for the times to
// tell a second change apart. The answers are those of the readers in records/ and
// kept_build/ at the moment of the look. Entries are replaced, never removed
// (a few per project). Any thread; the cache locks itself and takes no other
// lock inside.

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "records/release.h"
#include "records/rust_install.h"

namespace kelvoranth::status {

// What a look at one file found: its identity and times, compared whole.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modified_ns = 0;
    std::int64_t changed_ns = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

class BuildFiles {
public:
    // records::read_rust_install.
    [[nodiscard]] std::optional<records::RustInstall> rust_install(const std::filesystem::path& build_folder);
    // release::read_record_file.
    [[nodiscard]] std::optional<release::Record> release_record(const std::filesystem::path& build_folder);
    // kept_build::read_text_trimmed.
    [[nodiscard]] std::optional<std::string> text_trimmed(const std::filesystem::path& file);
    // records::project_installed, with the install record read through this cache.
    [[nodiscard]] bool project_installed(const std::filesystem::path& build_folder);

    // How many times a file was read: a test can tell a kept answer from a fresh one.
    [[nodiscard]] std::uint64_t reads() const;

private:
    template <class T>
    struct Kept {
        FileStamp stamp;
        bool settled = false;  // the stamp was settled when the file was read
        std::optional<T> value;
    };
    template <class T>
    using KeptFiles = std::map<std::string, Kept<T>, std::less<>>;

    template <class T, class Read>
    std::optional<T> kept(KeptFiles<T>& files, const std::filesystem::path& file, const Read& read);

    mutable std::mutex mutex_;
    KeptFiles<records::RustInstall> rust_installs_;
    KeptFiles<release::Record> releases_;
    KeptFiles<std::string> texts_;
    std::uint64_t reads_ = 0;
};

}  // namespace kelvoranth::status
