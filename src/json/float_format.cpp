/*
 * Turns finite floats into their shortest round-trip decimal text. append_float takes the digits
 * and exponent from std::to_chars, then lays them out in plain or exponent notation. The append_
 * functions pick the plain range and exponent sign for each style, and the format_ functions wrap
 * them to return a new string.
 */
#include "json/float_format.h"

#include <charconv>
#include <cstdlib>
#include <system_error>

namespace kelvoranth::json {
namespace {

// Both ends are inclusive and refer to the exponent of the first significant digit.
struct PlainRange {
    int lowest;
    int highest;
};

// The decimal exponent of the first significant digit decides the notation, so
// the digits come from the shortest scientific form and are laid out again.
template <class F>
void append_float(std::string& out, F value, PlainRange range, bool signed_exponent) {
    // F stays the caller's type because the shortest digits depend on it: 0.1f gives "0.1", but
    // widened to double it would give "0.10000000149011612".
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const char* p = buffer;
    const char* end = result.ptr;
    const bool negative = *p == '-';
    if (negative) ++p;

    char digits[32];
    std::size_t count = 0;
    for (; p != end && *p != 'e'; ++p)
        if (*p != '.') digits[count++] = *p;
    // The scientific form always has an 'e' and an exponent sign, so both can be skipped
    // unchecked. Infinity and NaN have neither, and p would run past end; hence the finite
    // precondition.
    ++p;  // 'e'
    const bool exponent_negative = *p == '-';
    ++p;
    int exponent = 0;
    for (; p != end; ++p) exponent = exponent * 10 + (*p - '0');
    if (exponent_negative) exponent = -exponent;

    if (negative) out += '-';
    // Negative zero keeps its sign and becomes "-0.0".
    if (count == 1 && digits[0] == '0') {
        out += "0.0";
        return;
    }
    if (exponent >= range.lowest && exponent <= range.highest) {
        if (exponent >= 0) {
            // whole counts the digits before the point. 1500 has digits "15" and exponent 3, so
            // two zeros are padded for "1500.0"; 12.5 has "125" and exponent 1, so it splits after
            // two digits.
            const auto whole = static_cast<std::size_t>(exponent) + 1;
            if (count <= whole) {
                out.append(digits, count);
                out.append(whole - count, '0');
                out += ".0";
            } else {
                out.append(digits, whole);
                out += '.';
                out.append(digits + whole, count - whole);
            }
        } else {
            out += "0.";
            // 0.00025 has digits "25" and exponent -4, so three zeros follow the point.
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out.append(digits, count);
        }
        return;
    }
    out += digits[0];
    if (count > 1) {
        out += '.';
        out.append(digits + 1, count - 1);
    }
    out += 'e';
    if (exponent < 0)
        out += '-';
    else if (signed_exponent)
        out += '+';
    // Writing the exponent anew drops the zero padding of to_chars: "2.5e-07" becomes "2.5e-7".
    char exponent_text[8];
    const auto written = std::to_chars(exponent_text, exponent_text + sizeof exponent_text, std::abs(exponent));
    out.append(exponent_text, written.ptr);
}

}  // namespace

void append_f64(std::string& out, double value, FloatStyle style) {
    append_float(out, value, PlainRange{-5, 15}, style == FloatStyle::settings);
}

void append_f32(std::string& out, float value, FloatStyle style) {
    // The ranges differ at both ends: 1e13f is "1e+13" in settings but "10000000000000.0" in a
    // record, and 1e-6f is "0.000001" against "1e-6".
    if (style == FloatStyle::settings)
        append_float(out, value, PlainRange{-6, 12}, true);
    else
        append_float(out, value, PlainRange{-5, 15}, false);
}

std::string format_f64(double value, FloatStyle style) {
    std::string out;
    append_f64(out, value, style);
    return out;
}

std::string format_f32(float value, FloatStyle style) {
    std::string out;
    append_f32(out, value, style);
    return out;
}

}  // namespace kelvoranth::json
