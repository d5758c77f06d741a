// File locks on Windows: LockFileEx on a handle opened without inheritance.
// Windows cannot ask about a lock without taking it, so the question takes an
// exclusive lock for an instant, which any other holder's lock refuses.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <memory>
#include <type_traits>

#include "platform/file_lock.h"
#include "platform/windows_strings.h"

namespace kelvoranth::platform {
namespace {

struct HandleClose {
    // unique_ptr calls this for non-null handles only, so a failed open has to be stored as null.
    void operator()(HANDLE handle) const noexcept { ::CloseHandle(handle); }
};
using UniqueHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, HandleClose>;

// Sharing every kind of access lets a second open of a held file succeed, so a conflict shows up
// at the lock and not here. A failed open leaves the thread's last error for the caller to read.
UniqueHandle open_for(const std::filesystem::path& file, DWORD access, DWORD disposition) {
    HANDLE handle = ::CreateFileW(file.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    return UniqueHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

// The zeroed OVERLAPPED starts the range at offset 0, and both length halves at MAXDWORD carry it
// far past the file's end, so an empty file can be locked and growth stays covered. Without the
// fail-immediately flag the call would wait for the other holder.
bool lock_whole(HANDLE handle, DWORD flags) {
    OVERLAPPED at{};
    return ::LockFileEx(handle, flags | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &at) != 0;
}

std::string failure(std::string_view what, const std::filesystem::path& file, DWORD code) {
    return std::string(what) + " " + path_display_text(file) + ": " + system_message(code);
}

}  // namespace

// Closing the handle gives up the lock, so whoever owns this owns the lock, and moving a FileLock
// hands it over without unlocking.
struct FileLock::Held {
    UniqueHandle handle;
};

FileLock::FileLock(std::unique_ptr<Held> held) : held_(std::move(held)) {}
FileLock::FileLock(FileLock&&) noexcept = default;
FileLock& FileLock::operator=(FileLock&&) noexcept = default;
FileLock::~FileLock() = default;

std::expected<std::optional<FileLock>, LockError> FileLock::try_take(const std::filesystem::path& file, LockKind kind) {
    UniqueHandle handle = open_for(file, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS);
    if (!handle) {
        // Kept before the message is built, since later system calls may replace the last error.
        const DWORD code = ::GetLastError();
        return std::unexpected(LockError{failure("could not open", file, code),
                                         code == ERROR_WRITE_PROTECT || code == ERROR_ACCESS_DENIED});
    }
    if (!lock_whole(handle.get(), kind == LockKind::exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0)) {
        const DWORD code = ::GetLastError();
        // A conflict is an expected answer, an empty optional; other codes become errors.
        if (code == ERROR_LOCK_VIOLATION) return std::optional<FileLock>();
        return std::unexpected(LockError{failure("could not lock", file, code)});
    }
    return std::optional<FileLock>(FileLock(std::make_unique<Held>(Held{std::move(handle)})));
}

std::expected<void, std::string> FileLock::write_text(std::string_view text) const {
    HANDLE handle = held_->handle.get();
    LARGE_INTEGER start{};
    // SetEndOfFile cuts at the current position, so the pointer goes to the start first; the write
    // below then begins there too.
    if (!::SetFilePointerEx(handle, start, nullptr, FILE_BEGIN) || !::SetEndOfFile(handle))
        return std::unexpected(system_message(::GetLastError()));
    DWORD written = 0;
    if (!::WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) || written != text.size())
        return std::unexpected(system_message(::GetLastError()));
    return {};
}

std::expected<bool, std::string> is_file_locked(const std::filesystem::path& file) {
    UniqueHandle handle = open_for(file, GENERIC_READ, OPEN_EXISTING);
    // Opening with OPEN_EXISTING keeps the question from creating the file it asks about.
    if (!handle) {
        const DWORD code = ::GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return false;
        return std::unexpected(failure("could not open", file, code));
    }
    if (lock_whole(handle.get(), LOCKFILE_EXCLUSIVE_LOCK)) {
        // The unlock must name exactly the range lock_whole took.
        OVERLAPPED at{};
        ::UnlockFileEx(handle.get(), 0, MAXDWORD, MAXDWORD, &at);
        return false;
    }
    const DWORD code = ::GetLastError();
    if (code == ERROR_LOCK_VIOLATION) return true;
    return std::unexpected(failure("could not look at", file, code));
}

}  // namespace kelvoranth::platform
