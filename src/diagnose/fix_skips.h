#pragma once
// diagnose/fix_skips.h: fixes that have nothing to do for a program of this
// system. Any thread; reads the program file's first bytes.

#include <filesystem>

#include "platform/program_kind.h"

namespace kelvoranth::diagnose {

// The D3D12 Agility SDK files matter to a Windows program only; a program
// of this system never loads them.
[[nodiscard]] inline bool agility_passed_over(const std::filesystem::path& program) {
    return platform::program_file_kind(program) != platform::ProgramKind::Windows;
}

}  // namespace kelvoranth::diagnose
