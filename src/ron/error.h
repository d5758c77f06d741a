#pragma once
// The failure of a RON read: what went wrong and where. No message text is
// shown to anyone; text() exists for logs of tests and tools.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace kelvoranth::ron {

enum class RonErrorKind : std::uint8_t {
    end_of_text,       // the text ended where a token was due
    unclosed_comment,  // a block comment without its "*/"
    unclosed_string,   // a string or character without its closing quote
    invalid_utf8,      // string bytes that are not UTF-8
    expected_name,     // no identifier where one was due
    raw_name_needed,   // a name running on into "-", "." or "+" (found: the whole run)
    expected_colon,
    expected_comma,
    expected_named_struct,  // no "(" after the optional struct name (record: the name)
    wrong_struct_name,      // another identifier than the struct name (found, record)
    expected_struct_end,    // no ")" closing a struct
    duplicate_field,        // a key given twice (field, record)
    missing_field,          // a required key absent (field, record)
    expected_optional,      // neither "None" nor "Some(...)", bare values not enabled
    expected_optional_end,  // "Some(" value without its ")"
    expected_boolean,
    expected_integer,  // no digits, a sign where none is allowed, or a leading "_"
    invalid_digit,     // a character that is no digit of the number's base
    integer_out_of_range,
    expected_float,
    float_underscore,
    expected_string,
    expected_char,
    invalid_escape,
    invalid_unicode_escape,  // "\u{...}" naming no Unicode scalar value
    expected_list,
    expected_map,
    expected_pair,      // a list element that is no "(" pair
    wrong_pair_length,  // a pair with fewer than two strings
    expected_pair_end,  // a pair with more than two strings
    no_such_variant,    // (found, record: the enumeration, variants)
    expected_value,     // nothing that begins a value
    malformed_header,
    unknown_extension,  // (found)
    nesting_limit,
    trailing_characters,  // more than white space and comments after the value
};

[[nodiscard]] std::string_view kind_name(RonErrorKind kind) noexcept;

struct RonError {
    RonErrorKind kind = RonErrorKind::end_of_text;
    std::size_t line = 0;               // from 1
    std::size_t column = 0;             // from 1, in characters (code points) of the line
    std::string found;                  // the offending text, where the kind names one
    std::string field;                  // the key of a duplicate or missing field
    std::string record;                 // the struct or enumeration the error names
    std::vector<std::string> variants;  // the accepted names of no_such_variant

    // "duplicate_field `hooks` in `Options` at 3:7" and the like.
    [[nodiscard]] std::string text() const;

    friend bool operator==(const RonError&, const RonError&) = default;
};

template <class T>
using Result = std::expected<T, RonError>;
using Status = std::expected<void, RonError>;

}  // namespace kelvoranth::ron
