#pragma once
// launcher/jobs/job_view.h: the page's small record of one job, read under
// the job's lock by the snapshot builder.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "launcher/jobs/job.h"

namespace kelvoranth::jobs {

struct JobView {
    bool running = false;
    std::uint64_t generation = 0;
    std::optional<std::string> repo;
    std::string stage;  // translated
    std::string stage_kind;
    bool failed = false;
    bool stoppable = false;
    std::uint64_t log_lines = 0;
    std::optional<std::string> import_error;  // translated
    // The job's own start, milliseconds since 1970: every face counts its
    // running time from it. None before any job.
    std::optional<std::uint64_t> started_ms;
    friend bool operator==(const JobView&, const JobView&) = default;
};

// The page's look key from the untranslated stage.
[[nodiscard]] std::string_view stage_kind(bool failed, std::string_view stage) noexcept;
[[nodiscard]] JobView activity_state(const Job& job);

}  // namespace kelvoranth::jobs
