#pragma once
// runner/output_reader.h: the two output readers of a run. Each reads its
// pipe in large blocks, cuts them into lines, decodes them lossily as plain
// text (no terminal escapes or other controls: privacy/visible_text.h),
// shows them to the harness watch, copies them to the console-run log, and
// hands what the line handler keeps to the job's whole log and then, a
// block's lines under one hold of the job's lock, to the play session and
// the job's log, raising the change signal once after. One thread per
// stream; the runner joins them.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "launcher/jobs/job.h"
#include "platform/handles.h"
#include "runner/runner.h"

namespace kelvoranth::runner {

// What an instance does with a decoded line before the job's log: the text
// to log (the line itself, or a text the handler made in `scratch`, its
// room for that, which lives until the next line), or none to drop it.
// Empty: every line is logged as it is.
using LineHandler =
    std::function<std::optional<std::string_view>(std::string_view line, bool is_stdout, std::string& scratch)>;

// The job's log keeps at most this many reader lines (`jobs::JobLog`).
inline constexpr std::size_t log_limit = jobs::JobLog::limit;

// Everything a reader thread owns or shares for one stream.
struct ReaderContext {
    platform::UniqueFd stream;
    std::shared_ptr<const LineHandler> handler;  // shared by both readers of a run
    jobs::SharedJob job;
    jobs::ChangeSignal changed;
    std::shared_ptr<jobs::LineSink> console_run_log;  // may be empty
    std::shared_ptr<jobs::HarnessWatch> watch;        // only for a watched run
    std::shared_ptr<jobs::LineSink> whole_log;        // may be empty
    bool is_stdout = true;
};

// The reader thread's body: returns when the stream ends (every process
// that held the pipe's other end has closed it) or a read fails; closes the
// stream then. A last line without a line feed still counts. Never throws:
// a reader that fails stops reading, and its closed pipe tells the child.
void read_output(ReaderContext context) noexcept;

// The cargo instance's handler: on standard output, an artifact message
// naming an executable goes into `artifacts` (its lock taken alone), a
// diagnostic's "rendered" text is logged in place of its JSON, other JSON
// is dropped, and a line that is no JSON is logged unchanged. Standard
// error's lines are all logged.
[[nodiscard]] std::optional<std::string_view> cargo_line(const CargoArtifacts& artifacts, std::string_view line,
                                                         bool is_stdout, std::string& scratch);

}  // namespace kelvoranth::runner
