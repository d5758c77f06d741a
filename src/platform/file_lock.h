#pragma once
// platform/file_lock.h: an advisory lock on a file, for processes that must
// know of each other (the window and the command line on one data folder).
// Any thread.
//
// The lock belongs to the open file, not to a thread: it ends when its owner
// goes or the process ends, however it ends, and no program started
// meanwhile inherits it (the file is never passed on to children).

#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kelvoranth::platform {

// Shared locks stand beside each other (two windows of one folder, or an old
// and a new program while an update restarts it); an exclusive lock stands
// alone.
enum class LockKind : unsigned char { shared, exclusive };

// Why a lock could not be taken: the system's words, and whether the file
// could not be made or opened for writing because its drive is read-only or
// its folder does not let this user write.
struct LockError {
    std::string text;
    bool read_only = false;
};

class FileLock {
public:
    // Takes the lock on `file` without waiting, making the file (not its
    // folder) when it is missing; a link or anything but a regular file
    // there is refused with its sentence. None when another open file holds a lock
    // that this one cannot stand beside; the error when the file cannot be
    // opened or locked.
    [[nodiscard]] static std::expected<std::optional<FileLock>, LockError> try_take(const std::filesystem::path& file,
                                                                                    LockKind kind);

    FileLock(FileLock&&) noexcept;
    FileLock& operator=(FileLock&&) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

    // Replaces the file's bytes with `text`, for whoever finds it locked.
    [[nodiscard]] std::expected<void, std::string> write_text(std::string_view text) const;

private:
    struct Held;
    explicit FileLock(std::unique_ptr<Held> held);
    std::unique_ptr<Held> held_;
};

// Whether another open file holds a lock of either kind on `file`. False
// when there is no such file; the system's words when it cannot be looked at.
[[nodiscard]] std::expected<bool, std::string> is_file_locked(const std::filesystem::path& file);

}  // namespace kelvoranth::platform
