#pragma once
// view/status/build_files.h: the small files of the build folders that every
// view reads for its rows (the install record, the release record, the text a
// build was made from), kept from one view to the next so that a view of many
// installed projects need not open and parse each file again.
// Where the system can watch a file's folder, a kept answer holds without a
// look at the file until the watch tells of a change in that folder (a
// folder is watched from the second look at it on). The
// changes told are taken in once per view, when it begins, and the folder
// that holds the build folders is looked at once per view, so a path that now
// leads elsewhere is noticed too. Elsewhere a file is read again when
// its status (device, inode, size, change and modification times) differs
// from the one it was read under, and on every look while it was read too soon
// after its last change for the times to tell a second change apart. The
// answers are those of the readers in records/ and kept_build/ at the moment
// of the look. Entries are replaced, never removed (a few per project). Any
// thread; the cache locks itself and takes no other lock inside.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/folder_watch.h"
#include "records/release.h"
#include "records/rust_install.h"

namespace kelvoranth::status {

// The names of a folder's sub-folders.
using FolderNames = std::set<std::string, std::less<>>;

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
    // Without folder watches: every answer comes from a look at the file.
    enum class Watches { where_possible, never };
    explicit BuildFiles(Watches watches = Watches::where_possible) : watches_(watches) {}

    // A new view: the changes told so far are taken in, and each watched
    // folder's parent is looked at again before an answer kept under its
    // watch is given.
    void begin_view();

    // records::read_rust_install.
    [[nodiscard]] std::optional<records::RustInstall> rust_install(const std::filesystem::path& build_folder);
    // release::read_record_file.
    [[nodiscard]] std::optional<release::Record> release_record(const std::filesystem::path& build_folder);
    // kept_build::read_text_trimmed.
    [[nodiscard]] std::optional<std::string> text_trimmed(const std::filesystem::path& file);
    // records::project_installed, with the install record read through this cache.
    [[nodiscard]] bool project_installed(const std::filesystem::path& build_folder);

    // The names of the folders inside `folder` (none when it cannot be
    // listed); the listing is kept while the folder's watch tells of no change.
    [[nodiscard]] std::shared_ptr<const FolderNames> folder_names(const std::filesystem::path& folder);

    // How many times a file was read or a folder listed: a test can tell a kept answer from a fresh one.
    [[nodiscard]] std::uint64_t reads() const;
    // How many times a file's status was looked at (the parent folders' once
    // per view not counted).
    [[nodiscard]] std::uint64_t looks() const;

private:
    // Where a folder stands: its parent's identity when its watch began.
    struct Identity {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        friend bool operator==(const Identity&, const Identity&) = default;
    };
    struct Watched {
        platform::FolderWatch::Since since;
        std::string parent;
        Identity parent_identity;
    };
    struct Parent {
        std::optional<Identity> identity;  // none: it could not be looked at
        std::uint64_t looked_in_view = 0;
    };
    template <class T>
    struct Kept {
        FileStamp stamp;
        bool settled = false;  // the stamp was settled when the file was read
        std::optional<T> value;
        // The folder's watch, begun before the look: while it tells of no
        // change, the answer holds whatever the file's times say.
        std::optional<Watched> watched;
    };
    // Looked up for every installed row of every view: hashed.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
    };
    // By the build folder (or, for a text, the file): on a kept answer no path is made.
    template <class T>
    using KeptFiles = std::unordered_map<std::string, Kept<T>, TextHash, std::equal_to<>>;
    struct Listing {
        std::shared_ptr<const FolderNames> names;
        std::optional<Watched> watched;
    };

    template <class T, class File, class Read>
    std::optional<T> kept(KeptFiles<T>& files, const std::filesystem::path& key, const File& file_of, const Read& read);

    // The watch of the file's folder, begun now; none where it cannot be watched.
    std::optional<Watched> watch_folder(const std::filesystem::path& folder);
    // Whether an answer kept under this watch still holds.
    bool still_holds(const Watched& watched);
    std::optional<Identity> parent_identity(const std::string& parent);

    mutable std::mutex mutex_;
    Watches watches_;
    platform::FolderWatch watch_;
    std::map<std::string, Parent, std::less<>> parents_;
    std::uint64_t view_ = 1;
    std::uint64_t looks_ = 0;
    KeptFiles<records::RustInstall> rust_installs_;
    KeptFiles<release::Record> releases_;
    KeptFiles<std::string> texts_;
    std::map<std::string, Listing, std::less<>> listings_;
    std::uint64_t reads_ = 0;
};

}  // namespace kelvoranth::status
