#include "launcher/help_cache/help_probe.h"

#include "platform/captured_run.h"
#include "platform/command.h"
#include "records/utf8.h"

namespace kelvoranth::help_cache {
namespace {

// A help text is a few kilobytes; this leaves room for the longest, and a
// game that plays instead of answering is ended after a moment of its log.
constexpr std::size_t most_help_bytes = std::size_t{64} << 10U;
// Such a game logs a line per write: its lines gather in the pipe meanwhile,
// so reading them up to the cap wakes this reader a few times, not at every
// line.
constexpr std::chrono::milliseconds gather_pause{1};

}  // namespace

std::optional<std::string> run_probe(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                                     std::chrono::milliseconds timeout) {
    platform::Command command;
    command.program = program;
    command.args = arguments;
    // The child leads its own process group, so a time-out ends what it
    // started too.
    const auto run = platform::run_captured(command, {.output = true,
                                                      .error = false,
                                                      .time_limit = timeout,
                                                      .most_bytes = most_help_bytes,
                                                      .gather_pause = gather_pause});
    if (!run || !run->succeeded()) return std::nullopt;
    return records::repair_utf8(run->output);
}

}  // namespace kelvoranth::help_cache
