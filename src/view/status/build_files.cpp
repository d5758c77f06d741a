#include "view/status/build_files.h"

#include <sys/stat.h>

#include <cerrno>
#include <chrono>

#include "launcher/kept_build/kept_build.h"
#include "platform/clock.h"

namespace kelvoranth::status {
namespace {

namespace fs = std::filesystem;

// A file changed so recently that a second change could still carry the same
// times is read again on every look. How long that is depends on how finely
// the file system keeps times: one that keeps fractions of a second stamps
// from the system's coarse clock, a few milliseconds at most; one whose change
// time falls on a whole second may keep only whole or even seconds (FAT keeps
// two), so it waits longer.
constexpr std::chrono::milliseconds settle_fine{100};
constexpr std::chrono::milliseconds settle_whole_seconds{2100};

enum class Found { absent, file, other };

struct Look {
    Found found = Found::other;
    FileStamp stamp;
    bool settled = false;
};

std::int64_t nanoseconds(const struct timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

Look look_at(const fs::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0)
        return Look{errno == ENOENT || errno == ENOTDIR ? Found::absent : Found::other, {}, false};
    if (!S_ISREG(info.st_mode)) return Look{};
    Look look{Found::file,
              FileStamp{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                        static_cast<std::int64_t>(info.st_size), nanoseconds(info.st_mtim), nanoseconds(info.st_ctim)},
              false};
    // The change time is the system's own (unlike the modification time, no
    // program can set it), so it alone tells how long ago the file last changed.
    const auto now =
        std::chrono::duration_cast<std::chrono::nanoseconds>(platform::clock().system_now().time_since_epoch()).count();
    const std::chrono::nanoseconds settle = info.st_ctim.tv_nsec != 0 ? settle_fine : settle_whole_seconds;
    look.settled = look.stamp.changed_ns <= now - settle.count();
    return look;
}

}  // namespace

std::optional<BuildFiles::Identity> BuildFiles::parent_identity(const std::string& parent) {
    Parent& known = parents_[parent];
    if (known.looked_in_view != view_) {
        known.looked_in_view = view_;
        struct stat info {};
        if (::stat(parent.c_str(), &info) == 0)
            known.identity = Identity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
        else
            known.identity.reset();
    }
    return known.identity;
}

std::optional<BuildFiles::Watched> BuildFiles::watch_folder(const fs::path& folder) {
    if (watches_ == Watches::never) return std::nullopt;
    std::string parent = folder.parent_path().native();
    // The parent is looked at before the watch begins: a later move of it
    // shows as another identity in a later view.
    const std::optional<Identity> identity = parent_identity(parent);
    if (!identity) return std::nullopt;
    const std::optional<platform::FolderWatch::Since> since = watch_.watch(folder);
    if (!since) return std::nullopt;
    return Watched{*since, std::move(parent), *identity};
}

bool BuildFiles::still_holds(const Watched& watched) {
    return watch_.unchanged(watched.since) && parent_identity(watched.parent) == watched.parent_identity;
}

template <class T, class File, class Read>
std::optional<T> BuildFiles::kept(KeptFiles<T>& files, const fs::path& key, const File& file_of, const Read& read) {
    std::lock_guard lock(mutex_);
    auto found = files.find(std::string_view(key.native()));
    if (found != files.end() && found->second.watched && still_holds(*found->second.watched))
        return found->second.value;
    const fs::path file = file_of();
    // The watch begins before the look, so a change after the look is told.
    // Only a file looked at again is watched: a run that makes one view never
    // pays for watches.
    std::optional<Watched> watched = found != files.end() ? watch_folder(file.parent_path()) : std::nullopt;
    ++looks_;
    const Look look = look_at(file);
    // A missing file reads as none; anything but a plain file is left to the
    // reader each time, as it was never kept.
    if (look.found == Found::absent) {
        files.insert_or_assign(key.native(), Kept<T>{{}, false, std::nullopt, std::move(watched)});
        return std::nullopt;
    }
    if (look.found == Found::other) {
        if (found != files.end()) files.erase(found);
        ++reads_;
        return read();
    }
    if (found != files.end() && found->second.settled && found->second.stamp == look.stamp) {
        found->second.watched = std::move(watched);
        return found->second.value;
    }
    ++reads_;
    // Read after the look: a change in between gives a newer text under the
    // older stamp, so the next look reads again. Only a read made when the
    // stamp had settled can be trusted later: a change soon after an
    // unsettled one may keep its times. Under a watch the change is told.
    std::optional<T> value = read();
    files.insert_or_assign(key.native(), Kept<T>{look.stamp, look.settled, value, std::move(watched)});
    return value;
}

std::optional<records::RustInstall> BuildFiles::rust_install(const fs::path& build_folder) {
    return kept(
        rust_installs_, build_folder, [&] { return records::rust_install_path(build_folder); },
        [&] { return records::read_rust_install(build_folder); });
}

std::optional<release::Record> BuildFiles::release_record(const fs::path& build_folder) {
    return kept(
        releases_, build_folder, [&] { return build_folder / release::record_file_name; },
        [&] { return release::read_record_file(build_folder); });
}

std::optional<std::string> BuildFiles::text_trimmed(const fs::path& file) {
    return kept(
        texts_, file, [&] { return file; }, [&] { return kept_build::read_text_trimmed(file); });
}

bool BuildFiles::project_installed(const fs::path& build_folder) {
    return records::project_installed(build_folder, rust_install(build_folder));
}

std::shared_ptr<const FolderNames> BuildFiles::folder_names(const fs::path& folder) {
    std::lock_guard lock(mutex_);
    const auto found = listings_.find(folder.native());
    if (found != listings_.end() && found->second.watched && still_holds(*found->second.watched))
        return found->second.names;
    // As with files, only a folder listed again is watched.
    std::optional<Watched> watched = found != listings_.end() ? watch_folder(folder) : std::nullopt;
    auto names = std::make_shared<FolderNames>();
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code entry_ec;
        if (it->is_directory(entry_ec)) names->insert(it->path().filename().string());
    }
    ++reads_;
    listings_.insert_or_assign(folder.native(), Listing{names, std::move(watched)});
    return names;
}

void BuildFiles::begin_view() {
    std::lock_guard lock(mutex_);
    ++view_;
    watch_.read_changes();
}

std::uint64_t BuildFiles::looks() const {
    std::lock_guard lock(mutex_);
    return looks_;
}

std::uint64_t BuildFiles::reads() const {
    std::lock_guard lock(mutex_);
    return reads_;
}

}  // namespace kelvoranth::status
