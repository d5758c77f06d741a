#pragma once
// launcher/jobs/line_sink.h: somewhere a job's program output is copied to
// line by line as it comes (a console run's log file). Any thread; the sink
// has its own lock.

#include <cstddef>
#include <string_view>

#include "launcher/jobs/job_log.h"

namespace kelvoranth::jobs {

class LineSink {
public:
    virtual ~LineSink() = default;
    // One line without its line break. Never fails: a sink that cannot write
    // drops the line.
    virtual void write_line(std::string_view line) noexcept = 0;
    // A block's lines in order, each with its line break; a sink may write
    // the block's text at once.
    virtual void write_block(const LogBlock& lines) noexcept {
        for (std::size_t i = 0; i < lines.size(); ++i) write_line(lines[i]);
    }
};

}  // namespace kelvoranth::jobs
