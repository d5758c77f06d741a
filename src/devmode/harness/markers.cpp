#include "devmode/harness/markers.h"

#include <re2/re2.h>

namespace kelvoranth::harness {
namespace {

// Enough for any marker of 500 characters that a person writes; a pattern
// built to blow up the compiled program is refused with the engine's text.
constexpr std::int64_t marker_memory_budget = std::int64_t{2} << 20;

}  // namespace

std::expected<Marker, std::string> compile_marker(std::string_view text) {
    re2::RE2::Options options;
    options.set_max_mem(marker_memory_budget);
    // The refusal is reported to the caller; nothing goes to standard error.
    options.set_log_errors(false);
    auto expression = std::make_shared<const re2::RE2>(re2::StringPiece(text.data(), text.size()), options);
    if (!expression->ok()) return std::unexpected(expression->error());
    return Marker{std::string(text), std::move(expression)};
}

bool marker_matches(const Marker& marker, std::string_view line) {
    return marker.expression && re2::RE2::PartialMatch(re2::StringPiece(line.data(), line.size()), *marker.expression);
}

}  // namespace kelvoranth::harness
