/*
 * Reads integers and floats from the text at the reader's position. The integer readers deal with
 * the sign themselves, let scan_unsigned gather digits into 64 bits with an overflow flag, and
 * then check the range of their own type. The float reader tries the words for infinity and NaN
 * first, then checks the shape of the number before from_chars converts it. The two differ at the
 * limits: an integer out of range is an error, while a float out of range becomes infinity or
 * zero.
 */
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "ron/lex_impl.h"
#include "ron/numbers_impl.h"
#include "ron/values.h"

namespace kelvoranth::ron {

namespace numbers {

namespace {

// The place of a character of the current line that has not been read yet
// (number texts never hold a line break).
[[nodiscard]] Position ahead_on_line(const Position& from, std::size_t count) noexcept {
    // One byte is one column here, because the characters passed over are ASCII.
    return Position{from.offset + count, from.line, from.column + count};
}

}  // namespace

// Takes no sign. `0x1F` gives 31, `0b101` gives 5 and `1_000` gives 1000. A value too large for 64
// bits is not an error at this point: the flag is set and the caller reports it, since only the
// caller knows where the number began.
Result<Unsigned> scan_unsigned(Reader& reader) {
    if (reader.at_end()) return std::unexpected(reader.error(RonErrorKind::end_of_text));
    unsigned base = 10;
    if (reader.peek() == '0') {
        switch (reader.peek(1)) {
            case 'x': base = 16; break;
            case 'o': base = 8; break;
            case 'b': base = 2; break;
            default: break;
        }
        if (base != 10) reader.advance(2);
    }
    // Taken after the base prefix, so that index i in the run maps to the right column.
    const Position start = reader.position();
    const std::string_view run = reader.rest().substr(0, run_length(reader.rest(), lex::is_integer_run_char));
    // Also catches a prefix with nothing behind it, such as `0x)`.
    if (run.empty() || run.front() == '_') return std::unexpected(reader.error(RonErrorKind::expected_integer));
    Unsigned out;
    for (std::size_t i = 0; i < run.size(); ++i) {
        // Must come before the conversion: hex_value gives -1 for "_", which would be refused as a
        // digit.
        if (run[i] == '_') continue;
        const auto digit = static_cast<unsigned>(lex::hex_value(static_cast<unsigned char>(run[i])));
        // In `12ab` the digit value 10 at index 2 is not below base 10, so the error points at the
        // "a".
        if (digit >= base)
            return std::unexpected(Reader::error_at(ahead_on_line(start, i), RonErrorKind::invalid_digit));
        // The loop goes on after an overflow, so a bad digit further on is still reported in
        // preference to the range. From here the value is meaningless and only the flag counts.
        if (__builtin_mul_overflow(out.value, std::uint64_t{base}, &out.value) ||
            __builtin_add_overflow(out.value, std::uint64_t{digit}, &out.value)) {
            out.overflow = true;
        }
    }
    reader.advance(run.size());
    return out;
}

// Accepts `5`, `5.`, `.5` and `+1.5e-3`; refuses `.`, `1e` and `1.2.3`. Digits on both sides of
// the point are counted together, so either side may be empty but not both.
bool is_decimal_float(std::string_view text) noexcept {
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < text.size() && lex::is_digit(static_cast<unsigned char>(text[i]))) ++i;
        return i - from;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t mantissa = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    return i == text.size();
}

std::size_t float_word_length(std::string_view text) noexcept {
    for (std::string_view word : {"inf", "+inf", "-inf", "NaN", "+NaN", "-NaN"}) {
        // The character after the word must not continue a name: `inf)` gives 3, but `info` gives
        // 0.
        if (text.starts_with(word) &&
            (text.size() == word.size() || !lex::is_ident_char(static_cast<unsigned char>(text[word.size()])))) {
            return word.size();
        }
    }
    return 0;
}

}  // namespace numbers

namespace {

template <class T>
[[nodiscard]] Result<T> read_unsigned(Reader& reader) {
    if (reader.at_end()) return std::unexpected(reader.error(RonErrorKind::end_of_text));
    const Position start = reader.position();
    if (reader.peek() == '+' || reader.peek() == '-')
        return std::unexpected(reader.error(RonErrorKind::expected_integer));
    auto number = numbers::scan_unsigned(reader);
    if (!number) return std::unexpected(std::move(number.error()));
    // For 64 bits the comparison can never be true, so the flag alone catches the excess. For 16
    // bits, 70000 fails here.
    if (number->overflow || number->value > std::numeric_limits<T>::max()) {
        return std::unexpected(Reader::error_at(start, RonErrorKind::integer_out_of_range));
    }
    return static_cast<T>(number->value);
}

// Whether a decimal text that from_chars found out of range is too large
// (rather than too small): the power of ten of its first significant digit.
[[nodiscard]] bool overflows(std::string_view text) noexcept {
    long long point = 0;               // digits before the decimal point
    long long first_significant = -1;  // index among all mantissa digits
    long long index = 0;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    bool after_point = false;
    for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
        if (text[i] == '.') {
            after_point = true;
            continue;
        }
        if (first_significant < 0 && text[i] != '0') first_significant = index;
        ++index;
        if (!after_point) ++point;
    }
    long long exponent = 0;
    if (i < text.size()) {
        ++i;
        const bool negative = i < text.size() && text[i] == '-';
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        // The cap keeps a very long exponent from overflowing long long.
        for (; i < text.size(); ++i) exponent = std::min(exponent * 10 + (text[i] - '0'), 1'000'000'000LL);
        if (negative) exponent = -exponent;
    }
    // `0.001e400` has point 1, first significant index 3 and exponent 400, so 398 means too large.
    // `123e-400` gives 3 - 0 - 400 = -397, too small. A mantissa of zeros alone counts as not too
    // large.
    return first_significant >= 0 && point - first_significant + exponent > 0;
}

template <class T>
[[nodiscard]] Result<T> read_float(Reader& reader) {
    if (reader.at_end()) return std::unexpected(reader.error(RonErrorKind::end_of_text));
    const std::string_view rest = reader.rest();
    if (const std::size_t word = numbers::float_word_length(rest); word > 0) {
        const bool negative = rest.front() == '-';
        const T value = rest.substr(0, word).ends_with("inf") ? std::numeric_limits<T>::infinity()
                                                              : std::numeric_limits<T>::quiet_NaN();
        reader.advance(word);
        return negative ? -value : value;
    }
    const std::string_view run = rest.substr(0, numbers::run_length(rest, lex::is_float_run_char));
    if (run.empty()) return std::unexpected(reader.error(RonErrorKind::expected_float));
    if (run.find('_') != std::string_view::npos) return std::unexpected(reader.error(RonErrorKind::float_underscore));
    // Has to precede the removal of "+" below, or `+-1` would pass as -1.
    if (!numbers::is_decimal_float(run)) return std::unexpected(reader.error(RonErrorKind::expected_float));
    // from_chars takes no "+"; it reads from the decimal text directly, so a
    // single-precision value is rounded once.
    const std::string_view digits = run.front() == '+' ? run.substr(1) : run;
    T value{};
    const auto [end, status] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (end != digits.data() + digits.size()) return std::unexpected(reader.error(RonErrorKind::expected_float));
    if (status == std::errc::result_out_of_range) {
        // from_chars leaves the value unchanged when out of range, so it is set here: for double,
        // `1e400` becomes infinity and `-1e-400` becomes negative zero.
        value = overflows(run) ? std::numeric_limits<T>::infinity() : T{0};
        if (run.front() == '-') value = -value;
    } else if (status != std::errc{}) {
        return std::unexpected(reader.error(RonErrorKind::expected_float));
    }
    reader.advance(run.size());
    return value;
}

}  // namespace

Result<std::uint64_t> read_u64(Reader& reader) { return read_unsigned<std::uint64_t>(reader); }
Result<std::uint32_t> read_u32(Reader& reader) { return read_unsigned<std::uint32_t>(reader); }
Result<std::uint16_t> read_u16(Reader& reader) { return read_unsigned<std::uint16_t>(reader); }

// The sign comes before any base prefix, so `-0x10` is -16. A second sign is refused, because
// scan_unsigned accepts none.
Result<std::int32_t> read_i32(Reader& reader) {
    if (reader.at_end()) return std::unexpected(reader.error(RonErrorKind::end_of_text));
    const Position start = reader.position();
    const bool negative = reader.peek() == '-';
    if (negative || reader.peek() == '+') reader.advance();
    auto number = numbers::scan_unsigned(reader);
    if (!number) return std::unexpected(std::move(number.error()));
    constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    // The negative side reaches one further: 2147483648 is allowed only after "-".
    if (number->overflow || number->value > largest + (negative ? 1 : 0)) {
        return std::unexpected(Reader::error_at(start, RonErrorKind::integer_out_of_range));
    }
    // Negated in 64 bits, because 2147483648 does not fit in 32 signed bits before the sign is
    // applied.
    const auto magnitude = static_cast<std::int64_t>(number->value);
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

Result<double> read_f64(Reader& reader) { return read_float<double>(reader); }
Result<float> read_f32(Reader& reader) { return read_float<float>(reader); }

}  // namespace kelvoranth::ron
