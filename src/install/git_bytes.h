#pragma once
// install/git_bytes.h: quiet git runs whose output is taken as bytes, whole
// and unchanged (diffs that must apply again), with the exit code left to
// the caller or turned into a sentence, and the reader of git's
// NUL-separated lists. Job thread: each call blocks until git ends; the
// output is never logged.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "install/tools.h"
#include "platform/captured_run.h"
#include "records/found_tools.h"

namespace kelvoranth::install {

namespace fs = std::filesystem;

// `git_command` with `args` (at least one) in `folder`, no input, both
// outputs captured. Fails only when git cannot be run: "could not run git
// {args joined by spaces}: {reason}".
[[nodiscard]] std::expected<platform::CapturedRun, std::string> run_git_raw_in(
    const records::ToolState& state, const GitAccess& access, const fs::path& folder,
    const std::vector<std::string>& args);
// Standard output of a run that exited with code 0; otherwise "git {args}
// failed: {git's error output, trimmed}".
[[nodiscard]] std::expected<std::string, std::string> run_git_bytes_in(const records::ToolState& state,
                                                                       const GitAccess& access, const fs::path& folder,
                                                                       const std::vector<std::string>& args);

// The pieces between NUL bytes, empty ones dropped, each read as UTF-8 with
// invalid bytes replaced.
[[nodiscard]] std::vector<std::string> split_nul_list(std::string_view bytes);

}  // namespace kelvoranth::install
