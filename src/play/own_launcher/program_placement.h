#pragma once
// play/own_launcher/program_placement.h: a downloaded program put in its
// place. Caller's thread; blocks on the copy.

#include <expected>
#include <filesystem>
#include <string>

namespace kelvoranth::play {

// Copies `source` to `target`: through a temporary file beside the target
// that is created anew (a file or link already of that name is never opened
// or followed), flushed, made executable and then renamed over the target,
// so the target is either the old file or the whole new one. The error is
// the system's text; the temporary file is gone after a failure.
[[nodiscard]] std::expected<void, std::string> place_program(const std::filesystem::path& source,
                                                             const std::filesystem::path& target);

}  // namespace kelvoranth::play
