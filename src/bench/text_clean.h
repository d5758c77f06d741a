#pragma once
// bench/text_clean.h: how free texts enter a benchmark: scrubbed of the PC's
// private values, trimmed and cut to a number of characters (Unicode scalar
// values, never inside one); ids reduced to a safe alphabet. Any thread; pure.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvoranth::bench {

// White space trimmed at both ends, the first `limit` characters, white
// space trimmed again at the end. `text` is UTF-8.
[[nodiscard]] std::string cut_text(std::string_view text, std::size_t limit);

// Scrubbed, then cut; none when nothing is left.
[[nodiscard]] std::optional<std::string> clean_text(const std::optional<std::string>& text,
                                                    std::span<const std::string> private_values, std::size_t limit);

// Each id scrubbed, cut to 64 characters, every character but ASCII letters,
// digits, ".", "_" and "-" made "-"; empty ones dropped; at most 16.
[[nodiscard]] std::vector<std::string> clean_ids(std::span<const std::string> ids,
                                                 std::span<const std::string> private_values);

// Cleaned to 32 characters, ASCII letters lower-cased, every other character
// but a-z and 0-9 made "-", leading "-" removed: "DLSS Quality" gives
// "dlss-quality"; none when nothing is left.
[[nodiscard]] std::optional<std::string> upscaler_word(const std::optional<std::string>& text,
                                                       std::span<const std::string> private_values);

}  // namespace kelvoranth::bench
