#pragma once
// install/build_errors.h: turns a failed build's log into one sentence that
// says what went wrong and what to press next, for the causes that are well
// known; and the line tests it is made of, which the install job also uses.
// The line tests are pure; `classify_build_error` runs on the build's job
// thread and holds the job's lock while it reads the log.

#include <span>
#include <string>
#include <string_view>

#include "base/guarded.h"
#include "launcher/jobs/job.h"

namespace kelvoranth::install {

// The drive with the install folder went away or stopped answering.
[[nodiscard]] bool mentions_drive_gone(std::span<const std::string> lines);
[[nodiscard]] bool mentions_mingw_tools_missing(std::span<const std::string> lines);
[[nodiscard]] bool mentions_msvc_libs_missing(std::span<const std::string> lines);
// Windows refused a write below the user's Cargo folder or its registry.
[[nodiscard]] bool mentions_cargo_access_denied(std::span<const std::string> lines);

// The sentence of a full drive for the steps that write the project's files
// (the build and the clone before it): what to free, and to press Install again.
[[nodiscard]] std::string_view drive_full_message() noexcept;

// Pure: the sentence of the first class that matches the log, else `failure` unchanged.
[[nodiscard]] std::string classify_build_lines(std::span<const std::string> log, std::string failure);
// The same over the job's whole log, read under the job's lock.
[[nodiscard]] std::string classify_build_error(Guarded<jobs::Job>& job, std::string failure);

}  // namespace kelvoranth::install
