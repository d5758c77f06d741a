#pragma once
// runner/console_run.h: the files of a console run. Before each program of a
// console or harness run starts, `record_dev_run` writes a replay script, the
// command as a scrubbed record, and an empty log that the run's output readers
// fill as lines come. Called on the job's thread; `DevRunLog` from any thread.

#include <expected>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/guarded.h"
#include "launcher/jobs/line_sink.h"
#include "platform/command.h"
#include "platform/handles.h"

namespace kelvoranth::runner {

// The open `<name>.log`, shared by the job and both output readers of the
// run; the file closes when the last holder lets go.
class DevRunLog final : public jobs::LineSink {
public:
    explicit DevRunLog(platform::UniqueFd file) : file_(std::move(file)) {}

    // Appends the line and "\n" under the log's own lock, so lines of the two
    // output streams never cut into each other. Write failures drop the line;
    // once a writer has failed while holding the lock, nothing more is written.
    void write_line(std::string_view line) noexcept override;
    // The lines in one write, under the same lock.
    void write_block(const jobs::LogBlock& lines) noexcept override;

private:
    Guarded<platform::UniqueFd> file_;
};

struct DevRunFiles {
    std::filesystem::path log, script, record;
    std::shared_ptr<DevRunLog> writer;
};

// Writes `<stem>-<UTC stamp>.ps1`, `.json` and an empty `.log` into
// data_dir/logs/devrun, replacing files of those names (two recordings in the
// same second share them). `personal_values` are scrubbed from the `.json`
// only. The error is the system's message for the first step that failed;
// files written before it stay.
[[nodiscard]] std::expected<DevRunFiles, std::string> record_dev_run(
    const std::filesystem::path& data_dir, std::string_view slug, const platform::Command& command, bool through_runner,
    const std::vector<std::string>& personal_values);

}  // namespace kelvoranth::runner
