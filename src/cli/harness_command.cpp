// `harness <repo>`: one test harness run, followed to its verdict.
#include "cli/changing.h"
#include "cli/dispatch.h"
#include "cli/report.h"

namespace kelvoranth::cli {

std::uint32_t run_harness(HeadlessRun& run, const Harness&) {
    report_failure(FailureKind::error, changing_unavailable, run.json, run.streams.err);
    return static_cast<std::uint32_t>(exit_code(FailureKind::error));
}

}  // namespace kelvoranth::cli
