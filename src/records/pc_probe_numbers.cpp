/*
 * Reads loosely typed probe output: a number that may arrive as a JSON number or as text, and a
 * list that may arrive as an array, a single value or nothing. Text is trimmed by `probe_number`
 * and then parsed by `parse_decimal_text`, which checks the form itself before it hands the digits
 * to `std::from_chars`. Results may be infinite or NaN, so callers that need a finite number must
 * test for that.
 */
#include <charconv>
#include <cmath>
#include <limits>

#include "records/pc_probe_reading_impl.h"
#include "records/remote_text.h"

namespace kelvoranth::records {
namespace {

bool is_digit(char c) noexcept { return c >= '0' && c <= '9'; }

// Only `text` is folded, so `lower_word` must already be in lower case.
bool equals_ignoring_ascii_case(std::string_view text, std::string_view lower_word) noexcept {
    if (text.size() != lower_word.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lower_word[i]) return false;
    }
    return true;
}

// digits [. digits] or . digits, then an optional exponent: the decimal form
// without sign. Checked here so that the converter's own leniencies
// ("nan(...)", hexadecimal) never widen what is accepted.
bool is_decimal_form(std::string_view text) noexcept {
    std::size_t at = 0;
    std::size_t digits = 0;
    while (at < text.size() && is_digit(text[at])) ++at, ++digits;
    if (at < text.size() && text[at] == '.') {
        ++at;
        while (at < text.size() && is_digit(text[at])) ++at, ++digits;
    }
    // One digit on either side of the point is enough: "5." and ".5" pass, "." does not.
    if (digits == 0) return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
        const std::size_t exponent_begin = at;
        while (at < text.size() && is_digit(text[at])) ++at;
        // An exponent mark needs digits after it, so "1e" and "1e+" fail as a whole instead of
        // being read as 1.
        if (at == exponent_begin) return false;
    }
    return at == text.size();
}

// Whether a decimal that the converter found out of range is too large (to
// become infinity) rather than too small (to become zero): the position of
// its first significant digit plus its exponent.
bool is_too_large(std::string_view text) noexcept {
    // `order` counts integer digits from the first non-zero one, or goes down by one for each zero
    // between the point and that digit. "1e400" gives 1 + 400 = 401, too large; "0.001e-400" gives
    // -2 - 400 = -402, too small.
    long long order = 0;
    std::size_t at = 0;
    bool significant = false;
    for (; at < text.size() && is_digit(text[at]); ++at) {
        if (text[at] != '0') significant = true;
        if (significant) ++order;
    }
    if (at < text.size() && text[at] == '.') {
        for (++at; at < text.size() && is_digit(text[at]) && !significant; ++at) {
            if (text[at] != '0')
                significant = true;
            else
                --order;
        }
        while (at < text.size() && is_digit(text[at])) ++at;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        const bool negative = at < text.size() && text[at] == '-';
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
        long long exponent = 0;
        for (; at < text.size() && is_digit(text[at]); ++at) {
            // The cap keeps a long run of exponent digits from overflowing `long long`, while
            // leaving it far beyond the range of a double.
            exponent = std::min(exponent * 10 + (text[at] - '0'), 1'000'000'000LL);
        }
        order += negative ? -exponent : exponent;
    }
    return order > 0;
}

}  // namespace

std::optional<double> parse_decimal_text(std::string_view text) {
    bool negative = false;
    // The sign is taken off here because `std::from_chars` does not accept a leading plus. Only
    // one is removed, so "--5" fails the form check.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const double sign = negative ? -1.0 : 1.0;
    if (equals_ignoring_ascii_case(text, "inf") || equals_ignoring_ascii_case(text, "infinity")) {
        return sign * std::numeric_limits<double>::infinity();
    }
    if (equals_ignoring_ascii_case(text, "nan")) return std::numeric_limits<double>::quiet_NaN();
    if (!is_decimal_form(text)) return std::nullopt;
    double value = 0;
    const char* const last = text.data() + text.size();
    const auto [end, error] = std::from_chars(text.data(), last, value, std::chars_format::general);
    // On this error `std::from_chars` leaves `value` unchanged, so the result has to be chosen
    // here; the sign is applied afterwards, and "-1e400" becomes minus infinity.
    if (error == std::errc::result_out_of_range) {
        value = is_too_large(text) ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (error != std::errc() || end != last) {
        return std::nullopt;
    }
    return sign * value;
}

std::optional<double> probe_number(const json::Value* value) {
    if (value == nullptr) return std::nullopt;
    if (value->is_number()) return value->number_as_double();
    // White space is trimmed here because the parser rejects it: " 16 " gives 16. Other JSON
    // types, booleans included, give none.
    if (const std::string* text = value->if_string()) return parse_decimal_text(remote_text::trim_white_space(*text));
    return std::nullopt;
}

// The pointers refer into `value`, so it must outlive the list and stay unchanged. Null elements
// of an array are kept as items, while a null `value` gives an empty list.
std::vector<const json::Value*> json_value_items(const json::Value* value) {
    std::vector<const json::Value*> items;
    if (value == nullptr || value->is_null()) return items;
    if (const json::Array* array = value->if_array()) {
        items.reserve(array->size());
        for (const json::Value& item : *array) items.push_back(&item);
        return items;
    }
    items.push_back(value);
    return items;
}

}  // namespace kelvoranth::records
