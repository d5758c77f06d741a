/*
 * Holds the parts of the codecs that need no template: the text naming what was found in a tree
 * when a type doesn't match, and two ways to reach a float. parse_f32 serves numbers read from
 * text, narrow_to_f32 those already stored in a tree as doubles.
 */
#include "json/codec.h"

#include <charconv>
#include <system_error>

namespace kelvoranth::json {

std::string describe(const Value& value, TreeForm form) {
    switch (value.kind()) {
        case Value::Kind::null: return std::string(form == TreeForm::payload ? msg::found_unit_value : msg::found_null);
        case Value::Kind::boolean: return msg::found_bool(*value.if_bool());
        case Value::Kind::unsigned_integer: return msg::found_unsigned(*value.if_unsigned());
        case Value::Kind::negative_integer: return msg::found_signed(*value.if_negative());
        case Value::Kind::floating: return msg::found_float(*value.if_float());
        case Value::Kind::string: return msg::found_string(*value.if_string());
        case Value::Kind::array: return std::string(msg::found_sequence);
        case Value::Kind::object: return std::string(msg::found_map);
    }
    // Reached only if kind() gives none of the listed kinds.
    return {};
}

float narrow_to_f32(double d) noexcept {
    constexpr double largest = static_cast<double>(std::numeric_limits<float>::max());
    // FLT_MAX plus half its unit in the last place: from there on, the nearest is infinity.
    constexpr double halfway = 0x1.ffffffp+127;
    if (d >= halfway) return std::numeric_limits<float>::infinity();
    if (d <= -halfway) return -std::numeric_limits<float>::infinity();
    // Between FLT_MAX and the halfway point the cast would be undefined, so the result is set by
    // hand: 3.4028235e38 gives FLT_MAX, 3.4028236e38 has already become infinity. NaN fails every
    // comparison and reaches the cast.
    if (d > largest) return std::numeric_limits<float>::max();
    if (d < -largest) return -std::numeric_limits<float>::max();
    return static_cast<float>(d);
}

float parse_f32(const Number& n) noexcept {
    float value = 0.0F;
    // Going from the decimal text straight to float rounds once; going through the double could
    // round twice.
    const auto result = std::from_chars(n.text.data(), n.text.data() + n.text.size(), value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large becomes infinite, too small a zero of the same sign; the
        // double (already known to be in range) tells which.
        const double d = n.kind == Number::Kind::floating           ? n.float_value
                         : n.kind == Number::Kind::negative_integer ? static_cast<double>(n.negative_value)
                                                                    : static_cast<double>(n.unsigned_value);
        if (d >= 1.0 || d <= -1.0)
            return d > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
        // A double can itself have become zero, as for -1e-400, so the minus sign is also looked
        // for in the text.
        return d < 0 || n.text.front() == '-' ? -0.0F : 0.0F;
    }
    return value;
}

}  // namespace kelvoranth::json
