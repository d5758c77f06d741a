/*
 * Turns a RonError into one line of log text. The line starts with the kind's name, goes on with
 * those details that are filled in, and ends with the position. Which details appear depends only
 * on which members are non-empty, so code that raises an error controls its text by what it sets.
 */
#include "ron/error.h"

#include <fmt/format.h>

namespace kelvoranth::ron {

// The returned views point at string literals, so they stay valid for the whole run and nothing is
// allocated. The switch has no default, which lets a compiler warn when a new enumerator has no
// case here.
std::string_view kind_name(RonErrorKind kind) noexcept {
    switch (kind) {
        case RonErrorKind::end_of_text: return "end_of_text";
        case RonErrorKind::unclosed_comment: return "unclosed_comment";
        case RonErrorKind::unclosed_string: return "unclosed_string";
        case RonErrorKind::invalid_utf8: return "invalid_utf8";
        case RonErrorKind::expected_name: return "expected_name";
        case RonErrorKind::raw_name_needed: return "raw_name_needed";
        case RonErrorKind::expected_colon: return "expected_colon";
        case RonErrorKind::expected_comma: return "expected_comma";
        case RonErrorKind::expected_named_struct: return "expected_named_struct";
        case RonErrorKind::wrong_struct_name: return "wrong_struct_name";
        case RonErrorKind::expected_struct_end: return "expected_struct_end";
        case RonErrorKind::duplicate_field: return "duplicate_field";
        case RonErrorKind::missing_field: return "missing_field";
        case RonErrorKind::expected_optional: return "expected_optional";
        case RonErrorKind::expected_optional_end: return "expected_optional_end";
        case RonErrorKind::expected_boolean: return "expected_boolean";
        case RonErrorKind::expected_integer: return "expected_integer";
        case RonErrorKind::invalid_digit: return "invalid_digit";
        case RonErrorKind::integer_out_of_range: return "integer_out_of_range";
        case RonErrorKind::expected_float: return "expected_float";
        case RonErrorKind::float_underscore: return "float_underscore";
        case RonErrorKind::expected_string: return "expected_string";
        case RonErrorKind::expected_char: return "expected_char";
        case RonErrorKind::invalid_escape: return "invalid_escape";
        case RonErrorKind::invalid_unicode_escape: return "invalid_unicode_escape";
        case RonErrorKind::expected_list: return "expected_list";
        case RonErrorKind::expected_map: return "expected_map";
        case RonErrorKind::expected_pair: return "expected_pair";
        case RonErrorKind::wrong_pair_length: return "wrong_pair_length";
        case RonErrorKind::expected_pair_end: return "expected_pair_end";
        case RonErrorKind::no_such_variant: return "no_such_variant";
        case RonErrorKind::expected_value: return "expected_value";
        case RonErrorKind::malformed_header: return "malformed_header";
        case RonErrorKind::unknown_extension: return "unknown_extension";
        case RonErrorKind::nesting_limit: return "nesting_limit";
        case RonErrorKind::trailing_characters: return "trailing_characters";
    }
    // Reached only by a value that matches no case, such as a number cast to the enumeration.
    return "unknown";
}

std::string RonError::text() const {
    std::string out(kind_name(kind));
    if (!field.empty()) out += fmt::format(" `{}`", field);
    if (!found.empty()) out += fmt::format(" found `{}`", found);
    if (!record.empty()) out += fmt::format(" in `{}`", record);
    // The format string supplies the outermost backquotes and the separator supplies those between
    // names, so each name ends up quoted.
    if (!variants.empty()) out += fmt::format(" (one of `{}`)", fmt::join(variants, "`, `"));
    // The position is added without a test, so an error whose position was not set ends in 0:0.
    out += fmt::format(" at {}:{}", line, column);
    return out;
}

}  // namespace kelvoranth::ron
