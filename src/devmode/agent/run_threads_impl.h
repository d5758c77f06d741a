#pragma once
// The bodies of an agent run's threads, private to the agent runner. Each
// takes the slot lock only to check, by run id, that the slot still holds
// its run and to change it; reading pipes, parsing, sleeping and listing the
// approvals folder happen without it.

#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "devmode/agent/run.h"
#include "platform/handles.h"

namespace kelvoranth::agent_runner {

// A line longer than this keeps its first part and counts as no JSON.
inline constexpr std::size_t longest_line_bytes = std::size_t{64} * 1024 * 1024;

struct OutputLine {
    std::string text;  // lossy UTF-8, carriage returns and line feeds at its end removed
    bool cut = false;
};

// Lines of a pipe read through an 8192-byte buffer; a last line without a
// line feed counts too. Interrupted reads are repeated.
class LineReader {
public:
    explicit LineReader(int fd, std::size_t longest = longest_line_bytes) : fd_(fd), longest_(longest) {}
    // The next line, blank ones included; none at the end or a read error.
    [[nodiscard]] std::optional<OutputLine> next();

private:
    int fd_;
    std::size_t longest_;
    std::string buffer_;
    std::size_t scanned_ = 0;
    std::string cut_line_;
    bool cutting_ = false;
    bool ended_ = false;
};

void translate_agent_output(std::shared_ptr<RunSlot> slot, std::string run_id, std::string agent_id,
                            platform::UniqueFd output);
void read_agent_stderr(std::shared_ptr<RunSlot> slot, std::string run_id, platform::UniqueFd error);
void watch_agent_approvals(std::shared_ptr<RunSlot> slot, std::shared_ptr<std::atomic<bool>> auto_approve,
                           std::string run_id);
void wait_for_agent_exit(std::shared_ptr<RunSlot> slot, std::string run_id, pid_t pid,
                         std::shared_ptr<const platform::HeldProcess> process, std::thread output_reader,
                         std::thread error_reader);

}  // namespace kelvoranth::agent_runner
