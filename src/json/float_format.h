#pragma once
// Shortest round-trip float text in the two layouts the documents use.

#include <string>

namespace kelvoranth::json {

enum class FloatStyle : unsigned char {
    // Records, compact text and value trees: plain from 1e-5 up to below 1e16,
    // otherwise "1e16" / "2.5e-7"; f32 the same range.
    record,
    // The indented settings writer: exponents always signed ("1e+16"); plain
    // range -5..15 for f64 and -6..12 for f32.
    settings,
};

// Appends a finite value; the caller decides what a non-finite one becomes.
void append_f64(std::string& out, double value, FloatStyle style);
void append_f32(std::string& out, float value, FloatStyle style);

[[nodiscard]] std::string format_f64(double value, FloatStyle style = FloatStyle::record);
[[nodiscard]] std::string format_f32(float value, FloatStyle style = FloatStyle::record);

}  // namespace kelvoranth::json
