#pragma once
// launcher/jobs/line_sink.h: somewhere a job's program output is copied to
// line by line as it comes (a console run's log file). Any thread; the sink
// has its own lock.

#include <span>
#include <string>
#include <string_view>

namespace kelvoranth::jobs {

class LineSink {
public:
    virtual ~LineSink() = default;
    // One line without its line break. Never fails: a sink that cannot write
    // drops the line.
    virtual void write_line(std::string_view line) noexcept = 0;
    // Several lines in order, each with its line break; a sink may write
    // them at once.
    virtual void write_lines(std::span<const std::string> lines) noexcept {
        for (const std::string& line : lines) write_line(line);
    }
};

}  // namespace kelvoranth::jobs
