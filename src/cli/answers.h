// cli/answers.h: the commands answered without a launcher state: help (the
// usage text), version and settings (read from the file as it is on disk).
// Each prints its answer to `out` and gives 0. Main thread of a headless run.
#pragma once

#include <cstdint>
#include <cstdio>

namespace kelvoranth::cli {

[[nodiscard]] std::uint32_t answer_help(bool json, std::FILE* out);
[[nodiscard]] std::uint32_t answer_version(bool json, std::FILE* out);
[[nodiscard]] std::uint32_t answer_settings(bool json, std::FILE* out);

}  // namespace kelvoranth::cli
