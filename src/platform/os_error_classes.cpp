#include "platform/os_error_classes.h"

#include <array>
#include <cerrno>
#include <string>

#include "platform/system.h"

namespace kelvoranth::platform {
namespace {

struct ClassNumbers {
    std::span<const int> drive_gone, disk_full, refused, not_found;
};

// Both tables are plain data, compiled on either system; the system picks one.
namespace posix {
// EIO, ENXIO, ENODEV, ESTALE: a drive pulled out answers with an I/O error
// or a device that is gone, a network share with a stale handle.
constexpr std::array drive_gone{5, 6, 19, 116};
constexpr std::array disk_full{28, 122};  // ENOSPC, EDQUOT
constexpr std::array refused{13, 1};      // EACCES, EPERM
constexpr std::array not_found{2};        // ENOENT
#if defined(__linux__)
static_assert(drive_gone == std::array{EIO, ENXIO, ENODEV, ESTALE} && disk_full == std::array{ENOSPC, EDQUOT} &&
              refused == std::array{EACCES, EPERM} && not_found == std::array{ENOENT});
#endif
}  // namespace posix

namespace windows {
// ERROR_NOT_READY, ERROR_NO_SUCH_DEVICE, ERROR_DEVICE_NOT_CONNECTED,
// ERROR_IO_DEVICE, ERROR_DEVICE_HARDWARE_ERROR.
constexpr std::array drive_gone{21, 433, 1167, 1117, 483};
constexpr std::array disk_full{112, 39};  // ERROR_DISK_FULL, ERROR_HANDLE_DISK_FULL
constexpr std::array refused{5};          // ERROR_ACCESS_DENIED
constexpr std::array not_found{2, 3};     // ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND
}  // namespace windows

constexpr ClassNumbers this_system =
    is_windows_system ? ClassNumbers{windows::drive_gone, windows::disk_full, windows::refused, windows::not_found}
                      : ClassNumbers{posix::drive_gone, posix::disk_full, posix::refused, posix::not_found};

}  // namespace

std::span<const int> os_error_numbers(OsErrorClass kind) noexcept {
    switch (kind) {
        case OsErrorClass::drive_gone: return this_system.drive_gone;
        case OsErrorClass::disk_full: return this_system.disk_full;
        case OsErrorClass::refused: return this_system.refused;
        case OsErrorClass::not_found: return this_system.not_found;
    }
    return {};
}

bool mentions_os_error(std::string_view text, OsErrorClass kind) {
    for (const int number : os_error_numbers(kind))
        if (text.find("(os error " + std::to_string(number) + ")") != std::string_view::npos) return true;
    return false;
}

}  // namespace kelvoranth::platform
