#pragma once
// The result of a failed read and the message frames every reader shares.

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

namespace kelvoranth::json {

// A failed read. line and column are 0 when the error has no place (the value
// and payload forms); otherwise column counts bytes within the line, from 1.
struct JsonReadError {
    std::string message;
    std::uint64_t line = 0;
    std::uint64_t column = 0;

    // The message, plus " at line L column C" when the error has a place.
    [[nodiscard]] std::string text() const;

    friend bool operator==(const JsonReadError&, const JsonReadError&) = default;
};

// A write of a document that is read back later refuses what would make it unreadable.
struct JsonWriteError {
    std::string message;

    friend bool operator==(const JsonWriteError&, const JsonWriteError&) = default;
};

template <class T>
using ReadResult = std::expected<T, JsonReadError>;
using Status = std::expected<void, JsonReadError>;
template <class T>
using WriteResult = std::expected<T, JsonWriteError>;

// Message frames. "Found" texts describe the value met, "wanted" texts what the field takes.
namespace msg {

std::string missing_field(std::string_view key);
std::string duplicate_field(std::string_view key);
std::string unknown_field(std::string_view key, std::span<const std::string_view> expected);
std::string unknown_variant(std::string_view name, std::span<const std::string_view> expected);
std::string invalid_length(std::uint64_t length, std::string_view wanted);
std::string invalid_type(std::string_view found, std::string_view wanted);
std::string invalid_value(std::string_view found, std::string_view wanted);

// "`a`", "`a` or `b`", "one of `a`, `b`, `c`".
std::string name_list(std::span<const std::string_view> names);

std::string found_bool(bool value);
std::string found_unsigned(std::uint64_t value);
std::string found_signed(std::int64_t value);
std::string found_float(double value);
std::string found_string(std::string_view text);
inline constexpr std::string_view found_null = "null";
// What the action payloads call a null (their refusals use that word).
inline constexpr std::string_view found_unit_value = "unit value";
inline constexpr std::string_view found_sequence = "sequence";
inline constexpr std::string_view found_map = "map";
inline constexpr std::string_view found_unit_variant = "unit variant";

// "struct CacheMeta with 2 elements" ("element" for one).
std::string with_elements(std::string_view record_wanted, std::size_t fields);
// "2 elements in sequence" ("1 element in sequence").
std::string elements_in_sequence(std::size_t fields);
inline constexpr std::string_view fewer_elements = "fewer elements in array";
inline constexpr std::string_view wanted_unit = "unit";
inline constexpr std::string_view wanted_string_or_map = "string or map";
inline constexpr std::string_view wanted_single_key = "map with a single key";
inline constexpr std::string_view wanted_variant_identifier = "variant identifier";
std::string wanted_variant_index(std::size_t variants);

// Syntax messages of the text and bytes forms.
inline constexpr std::string_view eof_list = "EOF while parsing a list";
inline constexpr std::string_view eof_object = "EOF while parsing an object";
inline constexpr std::string_view eof_string = "EOF while parsing a string";
inline constexpr std::string_view eof_value = "EOF while parsing a value";
inline constexpr std::string_view expected_colon = "expected `:`";
inline constexpr std::string_view expected_list_comma = "expected `,` or `]`";
inline constexpr std::string_view expected_object_comma = "expected `,` or `}`";
inline constexpr std::string_view expected_ident = "expected ident";
inline constexpr std::string_view expected_value = "expected value";
inline constexpr std::string_view invalid_escape = "invalid escape";
inline constexpr std::string_view invalid_number = "invalid number";
inline constexpr std::string_view number_out_of_range = "number out of range";
inline constexpr std::string_view invalid_code_point = "invalid unicode code point";
inline constexpr std::string_view control_character = "control character (\\u0000-\\u001F) found while parsing a string";
inline constexpr std::string_view key_must_be_string = "key must be a string";
inline constexpr std::string_view lone_leading_surrogate = "lone leading surrogate in hex escape";
inline constexpr std::string_view trailing_comma = "trailing comma";
inline constexpr std::string_view trailing_characters = "trailing characters";
inline constexpr std::string_view end_of_hex_escape = "unexpected end of hex escape";
inline constexpr std::string_view recursion_limit = "recursion limit exceeded";

}  // namespace msg

// An error of the value and payload forms: they carry no place.
inline JsonReadError tree_error(std::string message) { return JsonReadError{std::move(message), 0, 0}; }

}  // namespace kelvoranth::json
