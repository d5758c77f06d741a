#pragma once
// install/agility_exports.h: whether a program loads the D3D12 Agility SDK
// files from its own folder, judged by the two export names in its bytes.
// Pure over one file; any thread; reads the whole file each call.

#include <filesystem>

namespace kelvoranth::install {

// True when the file holds "D3D12SDKVersion" and "D3D12SDKPath", each
// followed by a zero byte, anywhere in its bytes (the file is not parsed as
// a program). False when either is absent or the file cannot be read.
[[nodiscard]] bool program_exports_agility_version(const std::filesystem::path& program);

}  // namespace kelvoranth::install
