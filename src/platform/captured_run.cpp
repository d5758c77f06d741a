/*
 * Builds the failure sentences for a captured run and takes the fixed lead-in off a start failure.
 */
#include "platform/captured_run.h"

#include <charconv>

namespace kelvoranth::platform {

std::string timed_out_text(std::chrono::nanoseconds limit) {
    const double seconds = std::chrono::duration<double>(limit).count();
    char digits[32];
    // Gives the shortest digits that read back as the same double: 1500 ms becomes "1.5", 10 s
    // "10".
    const auto written = std::to_chars(digits, digits + sizeof digits, seconds);
    return "it did not finish within " + std::string(digits, written.ptr) + " s";
}

std::string too_much_output_text(std::size_t most_bytes) {
    return "it printed more than " + std::to_string(most_bytes) + " bytes";
}

std::string_view start_failure_reason(const Command& command, std::string_view sentence) noexcept {
    const std::string prefix = "could not start " + program_debug_text(command.program) + ": ";
    // Only the view moves, so the result still points into the caller's text.
    if (sentence.starts_with(prefix)) sentence.remove_prefix(prefix.size());
    return sentence;
}

}  // namespace kelvoranth::platform
