/*
 * Reads JSON tokens through one moving position, pos_, and builds the errors that go with them. A
 * caller skips whitespace, looks at the next byte and calls the method that fits; next_key and
 * next_element then step through a container until its closing bracket. Error placement depends on
 * where pos_ was left: error_here names the unread byte, error_at_last_read the one before it.
 * Opening a container takes one from allowance_, which the caller gives back once it is closed.
 */
#include "json/cursor.h"

#include <charconv>
#include <cstring>
#include <limits>
#include <system_error>

#include "json/plain_run_impl.h"
#include "json/utf8_impl.h"

namespace kelvoranth::json {
namespace {

int hex_digit(char c) noexcept {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes an int so that the -1 of peek() at the end can be passed in and is no digit.
bool is_digit(int c) noexcept { return c >= '0' && c <= '9'; }

// The caller must pass no surrogate and nothing above 0x10FFFF; read_escape sees to both. For 0xE9
// the bytes are 0xC3 0xA9, for 0x20AC they are 0xE2 0x82 0xAC.
void append_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Whether a float literal that from_chars could not hold overflowed (rather
// than underflowed to zero): the decimal exponent of its first digit decides.
bool overflows(std::string_view text) {
    std::size_t i = text.front() == '-' ? 1 : 0;
    long long lead = 0;  // exponent of the first significant digit before 'e'
    bool seen = false;
    long long integer_digits = 0;
    for (; i < text.size() && is_digit(text[i]); ++i) {
        if (!seen && text[i] != '0') {
            seen = true;
            integer_digits = 0;
        }
        if (seen) ++integer_digits;
    }
    if (seen) lead = integer_digits - 1;
    if (i < text.size() && text[i] == '.') {
        ++i;
        long long k = 0;
        for (; i < text.size() && is_digit(text[i]); ++i) {
            ++k;
            if (!seen && text[i] != '0') {
                seen = true;
                lead = -k;
            }
        }
    }
    long long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negative = false;
        if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
        // The exponent stops growing once it reaches 100000000, so a very long run of digits
        // cannot overflow it.
        for (; i < text.size(); ++i)
            if (exponent < 100000000) exponent = exponent * 10 + (text[i] - '0');
        if (negative) exponent = -exponent;
    }
    // Zero is a good enough border because only values far outside the range of double get here:
    // 123.4e400 gives 2 + 400 and overflowed, 0.001e-400 gives -3 - 400 and underflowed.
    return lead + exponent > 0;
}

}  // namespace

std::string Number::found() const {
    switch (kind) {
        case Kind::unsigned_integer: return msg::found_unsigned(unsigned_value);
        case Kind::negative_integer: return msg::found_signed(negative_value);
        case Kind::floating: break;
    }
    return msg::found_float(float_value);
}

int Cursor::skip_whitespace() noexcept {
    while (pos_ < input_.size()) {
        const char c = input_[pos_];
        // The cast keeps bytes from 0x80 up positive where char is signed; otherwise 0xFF would
        // look like the -1 that means the end.
        if (c != ' ' && c != '\n' && c != '\t' && c != '\r') return static_cast<unsigned char>(c);
        ++pos_;
    }
    return -1;
}

Status Cursor::enter() {
    // Tested before the decrement, so a refused container leaves the allowance as it was.
    if (allowance_ <= 1) return std::unexpected(error_here(msg::recursion_limit));
    --allowance_;
    return {};
}

JsonReadError Cursor::error_at(std::size_t index, std::string_view message) const {
    // index == npos: nothing was read yet.
    JsonReadError error{std::string(message), 1, 0};
    if (index == std::string_view::npos) return error;
    // The count resumes from the last place counted, which works only forward; an earlier index,
    // as after return_to, starts again from the top.
    if (index < counted_to_) {
        counted_to_ = 0;
        counted_line_ = 1;
        counted_line_start_ = 0;
    }
    for (; counted_to_ < index; ++counted_to_) {
        if (input_[counted_to_] == '\n') {
            ++counted_line_;
            counted_line_start_ = counted_to_ + 1;
        }
    }
    error.line = counted_line_;
    error.column = index - counted_line_start_ + 1;
    return error;
}

JsonReadError Cursor::error_here(std::string_view message) const {
    if (pos_ >= input_.size()) return error_at_last_read(message);
    return error_at(pos_, message);
}

JsonReadError Cursor::error_at_last_read(std::string_view message) const {
    const std::size_t last = std::min(pos_, input_.size());
    return error_at(last == 0 ? std::string_view::npos : last - 1, message);
}

JsonReadError Cursor::error_at_key(std::string_view message) const { return error_at(key_end_, message); }

JsonReadError Cursor::no_value_here() const {
    if (at_end()) return error_at_last_read(msg::eof_value);
    return error_here(msg::expected_value);
}

Status Cursor::check_utf8(std::size_t from, std::size_t to) const {
    if (form_ != InputForm::bytes) return {};
    const std::size_t bad = find_invalid_utf8(input_.substr(from, to - from));
    if (bad == std::string_view::npos) return {};
    return std::unexpected(error_at(from + bad, msg::invalid_code_point));
}

ReadResult<std::uint16_t> Cursor::read_hex4() {
    std::uint16_t value = 0;
    for (int k = 0; k < 4; ++k) {
        if (at_end()) return std::unexpected(error_at_last_read(msg::eof_string));
        const int digit = hex_digit(input_[pos_]);
        if (digit < 0) return std::unexpected(error_here(msg::invalid_escape));
        // Four digits fill exactly 16 bits, so this cannot overflow; 00e9 goes 0, 0, 14, 233.
        value = static_cast<std::uint16_t>(value * 16 + digit);
        ++pos_;
    }
    return value;
}

// The cursor stands after the backslash.
Status Cursor::read_escape(std::string& out) {
    if (at_end()) return std::unexpected(error_at_last_read(msg::eof_string));
    const char c = input_[pos_];
    switch (c) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
            // Steps over the u; read_hex4 moves past the digits, so this branch returns without
            // the shared step at the bottom.
            ++pos_;
            auto first = read_hex4();
            if (!first) return std::unexpected(first.error());
            std::uint32_t cp = *first;
            if (cp >= 0xDC00 && cp <= 0xDFFF) return std::unexpected(error_at_last_read(msg::invalid_code_point));
            if (cp >= 0xD800 && cp <= 0xDBFF) {
                // A leading surrogate must be followed at once by an escaped trailing one.
                if (at_end()) return std::unexpected(error_at_last_read(msg::eof_string));
                if (input_[pos_] != '\\') return std::unexpected(error_here(msg::end_of_hex_escape));
                ++pos_;
                if (at_end()) return std::unexpected(error_at_last_read(msg::eof_string));
                if (input_[pos_] != 'u') return std::unexpected(error_here(msg::end_of_hex_escape));
                ++pos_;
                auto second = read_hex4();
                if (!second) return std::unexpected(second.error());
                if (*second < 0xDC00 || *second > 0xDFFF)
                    return std::unexpected(error_at_last_read(msg::lone_leading_surrogate));
                // For d83d followed by de00 this is 0x10000 + 0xF400 + 0x200, which is 0x1F600.
                cp = 0x10000 + ((cp - 0xD800) << 10) + (*second - 0xDC00u);
            }
            append_utf8(out, cp);
            return {};
        }
        default: return std::unexpected(error_here(msg::invalid_escape));
    }
    ++pos_;
    return {};
}

// The caller must have seen the opening quote, which is stepped over unchecked. A string without
// escapes never touches scratch; one with an escape replaces its content, so a view into it from
// an earlier call is then no longer good.
ReadResult<std::string_view> Cursor::read_string(std::string& scratch) {
    ++pos_;  // opening quote
    const std::size_t start = pos_;
    const char* data = input_.data();
    const std::size_t size = input_.size();
    // Fast path: no escape, the text is a view of the input.
    pos_ = plain_run_end(input_, pos_);
    // The end is tested before the bytes are checked, so a missing quote is reported ahead of bad
    // UTF-8.
    if (pos_ >= size) return std::unexpected(error_at_last_read(msg::eof_string));
    if (data[pos_] == '"') {
        if (auto ok = check_utf8(start, pos_); !ok) return std::unexpected(ok.error());
        ++pos_;
        return input_.substr(start, pos_ - 1 - start);
    }
    if (data[pos_] != '\\') return std::unexpected(error_here(msg::control_character));

    // Checking each raw run on its own is enough: escapes decode to whole characters, and a
    // sequence cut off by a backslash is already invalid in its run.
    if (auto ok = check_utf8(start, pos_); !ok) return std::unexpected(ok.error());
    scratch.assign(data + start, pos_ - start);
    while (true) {
        // pos_ is on a backslash.
        ++pos_;
        if (auto ok = read_escape(scratch); !ok) return std::unexpected(ok.error());
        const std::size_t run = pos_;
        pos_ = plain_run_end(input_, pos_);
        if (pos_ >= size) return std::unexpected(error_at_last_read(msg::eof_string));
        if (data[pos_] != '"' && data[pos_] != '\\') return std::unexpected(error_here(msg::control_character));
        if (auto ok = check_utf8(run, pos_); !ok) return std::unexpected(ok.error());
        scratch.append(data + run, pos_ - run);
        if (data[pos_] == '"') {
            ++pos_;
            return std::string_view(scratch);
        }
    }
}

ReadResult<Number> Cursor::read_number() { return read_number_in(true); }

// Checks the grammar while building the integer value, then picks the kind: an integer if there
// was no fraction or exponent and it fits 64 bits, otherwise a double converted from the same
// text. The first access is unchecked, so the cursor must not be at the end.
ReadResult<Number> Cursor::read_number_in(bool refuse_overflow) {
    const std::size_t start = pos_;
    const bool negative = input_[pos_] == '-';
    if (negative) ++pos_;
    if (at_end()) return std::unexpected(error_at_last_read(msg::eof_value));

    std::uint64_t magnitude = 0;
    bool too_long = false;
    if (input_[pos_] == '0') {
        ++pos_;
        if (is_digit(peek())) return std::unexpected(error_here(msg::invalid_number));
    } else if (is_digit(peek())) {
        while (is_digit(peek())) {
            const auto digit = static_cast<std::uint64_t>(input_[pos_] - '0');
            // Tested before multiplying, so magnitude cannot wrap. After 1844674407370955161 a 5
            // gives exactly the largest 64-bit value and passes, while a 6 sets too_long, which
            // then stays set whatever digits follow.
            if (magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
                too_long = true;
            else
                magnitude = magnitude * 10 + digit;
            ++pos_;
        }
    } else {
        return std::unexpected(error_here(msg::invalid_number));
    }

    bool is_float = false;
    if (peek() == '.') {
        ++pos_;
        if (at_end()) return std::unexpected(error_at_last_read(msg::eof_value));
        if (!is_digit(peek())) return std::unexpected(error_here(msg::invalid_number));
        while (is_digit(peek())) ++pos_;
        is_float = true;
    }
    if (peek() == 'e' || peek() == 'E') {
        ++pos_;
        // peek() gives -1 at the end, so a bare 1e gets past this line and fails in the next.
        if (peek() == '+' || peek() == '-') ++pos_;
        if (at_end()) return std::unexpected(error_at_last_read(msg::eof_value));
        if (!is_digit(peek())) return std::unexpected(error_here(msg::invalid_number));
        while (is_digit(peek())) ++pos_;
        is_float = true;
    }

    Number number;
    number.text = input_.substr(start, pos_ - start);
    constexpr auto most_negative = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1;
    if (!is_float && !too_long) {
        if (!negative || magnitude == 0) {
            // "-0" has no negative value: it reads as the integer 0.
            number.kind = Number::Kind::unsigned_integer;
            number.unsigned_value = magnitude;
            return number;
        }
        if (magnitude <= most_negative) {
            number.kind = Number::Kind::negative_integer;
            // The magnitude 9223372036854775808 does not fit a positive int64, so it is mapped to
            // the minimum directly instead of being negated.
            number.negative_value = magnitude == most_negative ? std::numeric_limits<std::int64_t>::min()
                                                               : -static_cast<std::int64_t>(magnitude);
            return number;
        }
    }
    // Fractions, exponents and integers beyond 64 bits are floats.
    number.kind = Number::Kind::floating;
    const auto result = std::from_chars(number.text.data(), number.text.data() + number.text.size(), number.float_value,
                                        std::chars_format::general);
    // from_chars leaves float_value untouched on this error, so each way out must set it or fail.
    if (result.ec == std::errc::result_out_of_range) {
        if (overflows(number.text)) {
            if (refuse_overflow) return std::unexpected(error_at_last_read(msg::number_out_of_range));
            number.float_value =
                negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
            return number;
        }
        // A number too small for double is no error: -1e-400 reads as -0.0.
        number.float_value = negative ? -0.0 : 0.0;
    }
    return number;
}

// Stops at the first difference, so nulx fails at the x. What follows the word is not looked at:
// in nullx the x is left for the next reader.
Status Cursor::read_literal(std::string_view word) {
    for (const char expected : word) {
        if (at_end()) return std::unexpected(error_at_last_read(msg::eof_value));
        if (input_[pos_] != expected) return std::unexpected(error_here(msg::expected_ident));
        ++pos_;
    }
    return {};
}

Status Cursor::begin_object() {
    // The bracket is stepped over only after enter() agreed, so a depth error points at the
    // bracket itself.
    if (auto ok = enter(); !ok) return ok;
    ++pos_;
    return {};
}

Status Cursor::begin_array() { return begin_object(); }

// The key may be a view into scratch, so it has to be used or copied before scratch is passed to
// another read.
ReadResult<std::optional<std::string_view>> Cursor::next_key(bool& first, std::string& scratch) {
    int c = skip_whitespace();
    if (first) {
        if (c == '}') {
            ++pos_;
            return std::nullopt;
        }
    } else if (c == ',') {
        ++pos_;
        c = skip_whitespace();
        if (c == '}') return std::unexpected(error_here(msg::trailing_comma));
    } else if (c == '}') {
        ++pos_;
        return std::nullopt;
    } else if (c < 0) {
        return std::unexpected(error_at_last_read(msg::eof_object));
    } else {
        return std::unexpected(error_here(msg::expected_object_comma));
    }
    if (c != '"') {
        if (c < 0) return std::unexpected(error_at_last_read(msg::eof_object));
        return std::unexpected(error_here(msg::key_must_be_string));
    }
    auto key = read_string(scratch);
    if (!key) return std::unexpected(key.error());
    // Kept now, while pos_ is just past the closing quote; the whitespace and colon move it on,
    // and error_at_key needs this place.
    key_end_ = pos_ - 1;
    c = skip_whitespace();
    if (c != ':') {
        if (c < 0) return std::unexpected(error_at_last_read(msg::eof_object));
        return std::unexpected(error_here(msg::expected_colon));
    }
    ++pos_;
    first = false;
    return std::optional<std::string_view>(*key);
}

ReadResult<bool> Cursor::next_element(bool& first) {
    const int c = skip_whitespace();
    if (c == ']') {
        ++pos_;
        return false;
    }
    if (c < 0) return std::unexpected(error_at_last_read(msg::eof_list));
    if (first) {
        first = false;
        return true;
    }
    if (c != ',') return std::unexpected(error_here(msg::expected_list_comma));
    ++pos_;
    // If the input ends after the comma this still returns true, and the missing value is left for
    // the element's reader to report.
    if (skip_whitespace() == ']') return std::unexpected(error_here(msg::trailing_comma));
    return true;
}

Status Cursor::end_fixed_array() {
    int c = skip_whitespace();
    if (c == ']') {
        ++pos_;
        return {};
    }
    if (c < 0) return std::unexpected(error_at_last_read(msg::eof_list));
    // With two fields expected, [1,2,3] fails at the 3 and [1,2,] at the closing bracket.
    if (c == ',') {
        ++pos_;
        c = skip_whitespace();
        if (c == ']') return std::unexpected(error_here(msg::trailing_comma));
        if (c < 0) return std::unexpected(error_at_last_read(msg::eof_list));
    }
    return std::unexpected(error_here(msg::trailing_characters));
}

// Moves the cursor past a scalar, so a caller that wants to read the same value again must return
// to a mark first.
JsonReadError Cursor::unexpected(std::string_view wanted) {
    switch (peek()) {
        case '"': {
            std::string scratch;
            auto text = read_string(scratch);
            if (!text) return text.error();
            // The text may point into scratch, so the message is built before scratch goes out of
            // scope.
            return error_at_last_read(msg::invalid_type(msg::found_string(*text), wanted));
        }
        case 't':
        case 'f': {
            const bool value = peek() == 't';
            if (auto ok = read_literal(value ? "true" : "false"); !ok) return ok.error();
            return error_at_last_read(msg::invalid_type(msg::found_bool(value), wanted));
        }
        case 'n':
            if (auto ok = read_literal("null"); !ok) return ok.error();
            return error_at_last_read(msg::invalid_type(msg::found_null, wanted));
        case '[': return error_here(msg::invalid_type(msg::found_sequence, wanted));
        case '{': return error_here(msg::invalid_type(msg::found_map, wanted));
        default: break;
    }
    if (peek() == '-' || is_digit(peek())) {
        auto number = read_number();
        if (!number) return number.error();
        return error_at_last_read(msg::invalid_type(number->found(), wanted));
    }
    return no_value_here();
}

JsonReadError Cursor::invalid_number_value(const Number& number, std::string_view wanted) const {
    // Right only while the number is the last thing read, since the place comes from pos_ and not
    // from number.
    return error_at_last_read(msg::invalid_value(number.found(), wanted));
}

}  // namespace kelvoranth::json
