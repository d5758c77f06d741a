#pragma once
// install/toolchain_repair.h: makes sure the Rust toolchain answers before a
// build. When it does not, rustup's complaint picks the repair (set the
// default, reinstall or install a toolchain), whose commands run in the
// job's log; a full drive is told apart and reported instead. Job thread.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "install/tools.h"

namespace kelvoranth::install {

namespace fs = std::filesystem;

// The toolchain's answer (rustc's report), none when no rustup was found
// (nothing tried), or the failure sentence.
using RepairOutcome = std::expected<std::optional<std::string>, std::string>;
// The probe and every rustup command run in `project` when it is given.
[[nodiscard]] RepairOutcome repair_rust_toolchain(const JobTools& tools, const std::optional<fs::path>& project);

}  // namespace kelvoranth::install
