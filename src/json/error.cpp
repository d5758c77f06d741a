/*
 * Builds the wording of read errors as fresh strings, with no state between calls. A found_
 * function words the value met, and its text goes into invalid_type or invalid_value beside a
 * wanted text. name_list words the accepted names for unknown_field and unknown_variant, while
 * text() adds the place to a finished message.
 */
#include "json/error.h"

#include <fmt/format.h>

#include "json/float_format.h"

namespace kelvoranth::json {

std::string JsonReadError::text() const {
    if (line == 0) return message;
    return fmt::format("{} at line {} column {}", message, line, column);
}

namespace msg {

std::string missing_field(std::string_view key) { return fmt::format("missing field `{}`", key); }

std::string duplicate_field(std::string_view key) { return fmt::format("duplicate field `{}`", key); }

std::string name_list(std::span<const std::string_view> names) {
    // One and two names have their own wording; three or more go through the loop, which puts the
    // comma before each name but the first.
    if (names.size() == 1) return fmt::format("`{}`", names[0]);
    if (names.size() == 2) return fmt::format("`{}` or `{}`", names[0], names[1]);
    std::string out = "one of ";
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i != 0) out += ", ";
        out += '`';
        out += names[i];
        out += '`';
    }
    return out;
}

std::string unknown_field(std::string_view key, std::span<const std::string_view> expected) {
    return fmt::format("unknown field `{}`, expected {}", key, name_list(expected));
}

std::string unknown_variant(std::string_view name, std::span<const std::string_view> expected) {
    return fmt::format("unknown variant `{}`, expected {}", name, name_list(expected));
}

// A record array that ends early passes the index of the first unfilled field as length, which
// equals the number of elements read: with two fields and one element, "invalid length 1, expected
// struct CacheMeta with 2 elements".
std::string invalid_length(std::uint64_t length, std::string_view wanted) {
    return fmt::format("invalid length {}, expected {}", length, wanted);
}

std::string invalid_type(std::string_view found, std::string_view wanted) {
    return fmt::format("invalid type: {}, expected {}", found, wanted);
}

std::string invalid_value(std::string_view found, std::string_view wanted) {
    return fmt::format("invalid value: {}, expected {}", found, wanted);
}

std::string found_bool(bool value) { return value ? "boolean `true`" : "boolean `false`"; }

std::string found_unsigned(std::uint64_t value) { return fmt::format("integer `{}`", value); }

std::string found_signed(std::int64_t value) { return fmt::format("integer `{}`", value); }

std::string found_float(double value) {
    // A found float is shown as the record writer writes it; a non-finite one
    // cannot come from JSON text but may stand in a tree built by code.
    std::string out = "floating point `";
    // NaN is the one value unequal to itself. It must be tested first, since NaN - NaN is also
    // unequal to 0.0 and would come out as "inf". Infinity minus itself is NaN, so the second test
    // catches both infinities, and only finite values reach append_f64, which requires them.
    if (value != value)
        out += "NaN";
    else if (value - value != 0.0)
        out += value < 0 ? "-inf" : "inf";
    else
        append_f64(out, value, FloatStyle::record);
    out += '`';
    return out;
}

std::string found_string(std::string_view text) {
    std::string out = "string \"";
    for (const char c : text) {
        // Only the quotation mark and backslash are escaped; control characters pass through as
        // they are, so the result is message text and not always a valid JSON string.
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

std::string with_elements(std::string_view record_wanted, std::size_t fields) {
    return fmt::format("{} with {} element{}", record_wanted, fields, fields == 1 ? "" : "s");
}

std::string elements_in_sequence(std::size_t fields) {
    return fmt::format("{} element{} in sequence", fields, fields == 1 ? "" : "s");
}

// The upper bound is exclusive: three variants give "variant index 0 <= i < 3".
std::string wanted_variant_index(std::size_t variants) { return fmt::format("variant index 0 <= i < {}", variants); }

}  // namespace msg
}  // namespace kelvoranth::json
