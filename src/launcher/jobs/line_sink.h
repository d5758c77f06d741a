#pragma once
// launcher/jobs/line_sink.h: somewhere a job's program output is copied to
// line by line as it comes (a console run's log file). Any thread; the sink
// has its own lock.

#include <string_view>

namespace kelvoranth::jobs {

class LineSink {
public:
    virtual ~LineSink() = default;
    // One line without its line break. Never fails: a sink that cannot write
    // drops the line.
    virtual void write_line(std::string_view line) noexcept = 0;
};

}  // namespace kelvoranth::jobs
