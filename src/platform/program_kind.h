#pragma once
// platform/program_kind.h: what kind of program a file is, from its first
// bytes. Caller's thread; reads at most four bytes.

#include <filesystem>
#include <string_view>

namespace kelvoranth::platform {

// `Elf` is this system's own kind of program.
enum class ProgramKind { Windows, MachO, Script, Elf, Other };

// From the first bytes of a file (at most four are looked at).
[[nodiscard]] ProgramKind program_kind_of(std::string_view first_bytes) noexcept;
// An unopenable or unreadable file is `Other`.
[[nodiscard]] ProgramKind program_file_kind(const std::filesystem::path& file);

}  // namespace kelvoranth::platform
