#pragma once
// diagnose/agility/pe_exports.h: the value a Windows program exports as
// D3D12SDKVersion, read through its PE export table (PE32 and PE32+). Pure
// over the bytes; any thread. A malformed or truncated file is never read
// outside its bytes: it only has no value.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace kelvoranth::diagnose::agility {

// At most this many section headers and export names are looked at, so a
// hostile file cannot make the lookup long.
inline constexpr std::uint32_t max_pe_sections = 96;
inline constexpr std::uint32_t max_export_names = 65'536;

// The unsigned 32-bit number stored at the export named exactly
// "D3D12SDKVersion"; none when the bytes are no PE program, have no such
// export, or any address on the way lies outside the file or every section.
[[nodiscard]] std::optional<std::uint32_t> exported_sdk_version(std::span<const std::byte> file);

}  // namespace kelvoranth::diagnose::agility
