#pragma once
// privacy/anonymize_impl.h: the pattern set behind anonymize_log and the one
// loop every pass runs. Private to privacy/ (and its tests).

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kelvoranth::privacy::detail {

// The engine's step budget for one search; a search that runs out of it
// fails the line instead of letting it out unread.
inline constexpr std::uint32_t default_match_limit = 10'000'000;

// One match of a pass: the whole match and its capture groups as spans of
// the pass's input (an unset group is empty), and that input itself.
struct PassMatch {
    std::string_view input;
    std::size_t start = 0;
    std::size_t end = 0;
    std::array<std::string_view, 5> groups;  // 0: the whole match

    [[nodiscard]] std::string_view whole_text() const { return groups[0]; }
    [[nodiscard]] std::string_view before() const { return input.substr(0, start); }
};

// What a pass writes for a match; none keeps the match as it stands.
using PassDecision = std::function<std::optional<std::string>(const PassMatch&)>;

// Runs pass `pass` (1 to 9) over `input`, which must be valid UTF-8: every match found left to right on
// the input as it came in, each decided from that input alone. None when the
// engine hit its limit.
[[nodiscard]] std::optional<std::string> run_pass(int pass, std::string_view input, const PassDecision& decide,
                                                  std::uint32_t match_limit);

// anonymize_log with a chosen step budget, so a test can reach the limit.
[[nodiscard]] std::string anonymize_log_within(std::string_view text, std::uint32_t match_limit);

}  // namespace kelvoranth::privacy::detail
