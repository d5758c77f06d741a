#pragma once
// install/probe_memory.h: what an earlier run learnt from the Rust
// toolchain's probe, kept in a file of the data folder beside a stamp of
// everything that answer depends on: the programs the probe would start
// (as found on their PATH, and the files they lead to), their arguments,
// working folder and environment, the project's toolchain file, and rustup's
// settings and installed toolchains. A stamp that differs in any of them
// means "probe again". Any thread; reads and writes whole files only.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/command.h"

namespace kelvoranth::install {

namespace fs = std::filesystem;

// The stamp of a probe that would run `rustc` and then `cargo`, none when
// some file it names changed too recently to tell a later change from it
// (a probe then is never remembered).
[[nodiscard]] std::optional<std::string> rust_probe_stamp(const platform::Command& rustc, const platform::Command& cargo,
                                                          const std::optional<fs::path>& project);

// The stamp of running `command` alone: its program as found, its arguments,
// working folder and environment, and rustup's settings and toolchains (a
// rustup proxy answers for the toolchain they choose).
[[nodiscard]] std::optional<std::string> program_stamp(const platform::Command& command);

// The report remembered under `stamp` in `file`, none when there is none.
[[nodiscard]] std::optional<std::string> remembered_probe(const fs::path& file, std::string_view stamp);
// Keeps `report` under `stamp`, with the few most recent other stamps; a
// failure to write only means the next run probes again.
void remember_probe(const fs::path& file, std::string_view stamp, std::string_view report);

}  // namespace kelvoranth::install
