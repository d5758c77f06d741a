#pragma once
// platform/os_error_classes.h: which of this system's error numbers mean a
// drive that went away, a full disk, a refused access or a missing file.
// Programs write them as "(os error N)" (Rust's form); every reader of such
// texts (a build's log, a game's log) goes by this one table. Any thread.

#include <span>
#include <string_view>

namespace kelvoranth::platform {

enum class OsErrorClass { drive_gone, disk_full, refused, not_found };

// This system's numbers of the class (errno values here, Windows error codes there).
[[nodiscard]] std::span<const int> os_error_numbers(OsErrorClass kind) noexcept;

// Whether `text` holds "(os error N)" for a number N of the class.
[[nodiscard]] bool mentions_os_error(std::string_view text, OsErrorClass kind);

}  // namespace kelvoranth::platform
