#pragma once
// Single values read where they stand (white space already skipped): the
// scalar kinds, strings, the unit enumerations and skipping any value.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "ron/error.h"
#include "ron/reader.h"

namespace kelvoranth::ron {

// "true" or "false".
[[nodiscard]] Result<bool> read_bool(Reader& reader);

// Unsigned integers: decimal, or "0x", "0o", "0b" and digits of that base,
// "_" between digits; no sign; above the type's range fails.
[[nodiscard]] Result<std::uint64_t> read_u64(Reader& reader);
[[nodiscard]] Result<std::uint32_t> read_u32(Reader& reader);
[[nodiscard]] Result<std::uint16_t> read_u16(Reader& reader);
// As the unsigned kinds, after an optional "+" or "-".
[[nodiscard]] Result<std::int32_t> read_i32(Reader& reader);

// A decimal number (an integer reads as that float) or one of "inf",
// "+inf", "-inf", "NaN", "+NaN", "-NaN"; "_" fails. A number beyond the
// type's range becomes an infinity, one too small for it a zero. The
// single-precision reader rounds once, from the decimal text.
[[nodiscard]] Result<double> read_f64(Reader& reader);
[[nodiscard]] Result<float> read_f32(Reader& reader);

// A quoted or raw string.
[[nodiscard]] inline Result<std::string> read_string(Reader& reader) { return reader.string(); }

// A bare identifier compared whole and case-sensitively with `names`; the
// result is its place in `names`. Another word fails naming `enum_name`.
[[nodiscard]] Result<std::size_t> read_variant(Reader& reader, std::span<const std::string_view> names,
                                               std::string_view enum_name);

// The memory-saving level and the output size choice, in declaration order
// (the settings records keep their own enums in the same order; this module
// depends on nothing of ours).
enum class MemorySaver : std::uint8_t { Normal, Light, VeryLight };
inline constexpr std::array<std::string_view, 3> memory_saver_names{"Normal", "Light", "VeryLight"};
[[nodiscard]] Result<MemorySaver> read_memory_saver(Reader& reader);

enum class OutputResolution : std::uint8_t { Default, P720, P936, P1080, P1440, P2160, Screen };
inline constexpr std::array<std::string_view, 7> output_resolution_names{"Default", "P720",  "P936",  "P1080",
                                                                         "P1440",   "P2160", "Screen"};
[[nodiscard]] Result<OutputResolution> read_output_resolution(Reader& reader);

// One well-formed value of any kind, kept nowhere: booleans, numbers,
// characters, strings, lists, maps, tuples, unit, and structs or enum values
// with or without their name. Nested bodies use the nesting budget.
[[nodiscard]] Status skip_value(Reader& reader);

}  // namespace kelvoranth::ron
