#pragma once
// launcher/jobs/job_queries.h: questions over job records and the PC probe
// record that need no launcher state. Caller's thread; each record's lock is
// held only while it is read, one at a time.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "launcher/jobs/job.h"

namespace kelvoranth::jobs {

// Per-project install and update jobs by job key, in key order.
using ActiveBuilds = std::map<std::string, SharedJob, std::less<>>;

// The entry under the repository's job key, if any.
[[nodiscard]] SharedJob find_active_build(const ActiveBuilds& builds, std::string_view repo);

// Running records, locked one at a time in key order. A record left broken by
// a failed holder cannot be read and is counted as running, so nothing starts
// beside a build whose state is unknown.
[[nodiscard]] std::size_t count_running_builds(const ActiveBuilds& builds);

// "nvidia", "amd", "intel" or "other" for the first GPU; none before the
// probe, with no GPU, or when the probe record is broken.
[[nodiscard]] std::optional<std::string> gpu_vendor(const SharedPc& pc);

// A deep copy of the probed profile; none while nothing is probed.
[[nodiscard]] std::optional<records::PcProfile> probed_pc_profile(const SharedPc& pc);

// The commit limit in GB the probe thread filled in; none before that.
[[nodiscard]] std::optional<double> probed_commit_limit_gb(const SharedPc& pc);

// The summary a job's settings and advice conditions judge: vendor words for
// the known three makers (none for the rest), memory, build, and `probed` set
// once a profile exists.
[[nodiscard]] records::PcSummary pc_summary(const SharedPc& pc);
// The same with the Windows mark given.
[[nodiscard]] records::PcSummary pc_summary(const SharedPc& pc, bool counts_as_windows);

}  // namespace kelvoranth::jobs
