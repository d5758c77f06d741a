// Skipping values and reading them as trees.
#include <vector>

#include "json/cursor.h"

namespace kelvoranth::json {
namespace {

// Moves a cursor over one JSON value, either checking and discarding it or building a Value tree
// from it. Skipping loops over an explicit stack of open brackets and hands strings, literals and
// numbers to skip_scalar; reading recurses, one call per value. Both work on the shared position
// pos_ and stop at the first error, which is passed up unchanged. Nesting is charged to the
// cursor's allowance when reading, but when skipping only if the options ask for it.
bool is_ascii_digit(int c) noexcept { return c >= '0' && c <= '9'; }

}  // namespace

// Escapes are checked for form only: a skipped string is not taken, so its
// surrogates and (in the bytes form) its UTF-8 are not looked at.
Status Cursor::skip_string() {
    // Steps over the opening quote without checking it, so pos_ must already be on it.
    ++pos_;
    const std::size_t size = input_.size();
    while (pos_ < size) {
        // The cast matters where char is signed: byte 0xC3 would be -61 there, below 0x20, and be
        // refused as a control character.
        const auto c = static_cast<unsigned char>(input_[pos_]);
        if (c == '"') {
            ++pos_;
            return {};
        }
        if (c < 0x20) return std::unexpected(error_here(msg::control_character));
        if (c == '\\') {
            ++pos_;
            // A text that ends right after a backslash has no byte to switch on; leaving the loop
            // reports it as an unfinished string.
            if (at_end()) break;
            switch (input_[pos_]) {
                case '"':
                case '\\':
                case '/':
                case 'b':
                case 'f':
                case 'n':
                case 'r':
                case 't': ++pos_; break;
                case 'u':
                    ++pos_;
                    if (auto hex = read_hex4(); !hex) return std::unexpected(hex.error());
                    break;
                default: return std::unexpected(error_here(msg::invalid_escape));
            }
            // The escape is already passed. Falling through to the increment below would jump a
            // byte, which in "\n" is the closing quote.
            continue;
        }
        ++pos_;
    }
    return std::unexpected(error_at_last_read(msg::eof_string));
}

Status Cursor::skip_scalar(int first) {
    switch (first) {
        case '"': return skip_string();
        case 't': return read_literal("true");
        case 'f': return read_literal("false");
        case 'n': return read_literal("null");
        default: break;
    }
    if (first == '-' || is_ascii_digit(first)) {
        // The number is parsed for its form and then dropped; only its error is passed on.
        auto number = read_number_in(!options_.skipped_numbers_unbounded);
        if (!number) return std::unexpected(number.error());
        return {};
    }
    // Reached for any other character, and for the negative value that marks the end of the input.
    return std::unexpected(no_value_here());
}

Status Cursor::skip_value() {
    const bool counted = options_.skipped_values_use_allowance;
    // One byte per open container: '{' or '['. Iterative, so a document nested
    // a million levels deep costs memory, not stack.
    std::vector<char> open;
    // Levels this call has charged and not yet given back. It stays 0 when skipping is not
    // counted.
    std::uint8_t taken = 0;
    auto open_container = [&](char bracket) -> Status {
        if (counted) {
            // Charged before the push, so a refused bracket is neither on the stack nor in the
            // count.
            if (auto ok = enter(); !ok) return ok;
            ++taken;
        }
        open.push_back(bracket);
        ++pos_;
        return {};
    };
    auto close_container = [&] {
        open.pop_back();
        if (counted) {
            leave();
            --taken;
        }
        ++pos_;
    };
    // Run at once as a lambda so that every early return still reaches the clean-up below. For
    // {"a":[1]} the stack grows to '{' '[' while the key and the 1 are skipped, then ']' and '}'
    // pop it empty and the loop returns.
    auto result = [&]() -> Status {
        bool want_key = false;
        while (true) {
            if (want_key) {
                // Inside an object, after `{` or `,`.
                int c = skip_whitespace();
                if (c != '"') {
                    if (c < 0) return std::unexpected(error_at_last_read(msg::eof_object));
                    return std::unexpected(error_here(msg::key_must_be_string));
                }
                if (auto ok = skip_string(); !ok) return ok;
                c = skip_whitespace();
                if (c != ':') {
                    if (c < 0) return std::unexpected(error_at_last_read(msg::eof_object));
                    return std::unexpected(error_here(msg::expected_colon));
                }
                ++pos_;
                want_key = false;
            }
            // A value.
            int c = skip_whitespace();
            if (c == '{' || c == '[') {
                if (auto ok = open_container(static_cast<char>(c)); !ok) return ok;
                // Empty containers are settled here: otherwise the ']' of [] would be taken for a
                // value and the '}' of {} for a key. Once closed, they go on to the code after a
                // value like a scalar does.
                const int next = skip_whitespace();
                if (next == (c == '{' ? '}' : ']')) {
                    close_container();
                } else if (c == '{') {
                    want_key = true;
                    continue;
                } else {
                    continue;
                }
            } else if (auto ok = skip_scalar(c); !ok) {
                return ok;
            }
            // After a value: close containers or move to the next member.
            while (true) {
                // Must come before open.back(), which needs a non-empty stack. A top-level scalar
                // returns here at once, and whatever follows the value is left unread.
                if (open.empty()) return {};
                c = skip_whitespace();
                const bool in_object = open.back() == '{';
                const char closing = in_object ? '}' : ']';
                if (c == closing) {
                    close_container();
                    continue;
                }
                if (c == ',') {
                    ++pos_;
                    // Looks past the comma now, so that [1,] is reported as a trailing comma
                    // rather than as a missing value or key.
                    if (skip_whitespace() == closing) return std::unexpected(error_here(msg::trailing_comma));
                    want_key = in_object;
                    break;
                }
                if (c < 0) return std::unexpected(error_at_last_read(in_object ? msg::eof_object : msg::eof_list));
                return std::unexpected(error_here(in_object ? msg::expected_object_comma : msg::expected_list_comma));
            }
        }
    }();
    // A failed skip ends the read; still, give back what was taken.
    for (; taken > 0; --taken) leave();
    return result;
}

ReadResult<Value> Cursor::read_tree() {
    skip_whitespace();
    return read_tree_inner();
}

// Recursive, but bounded by the allowance (at most 127 levels).
ReadResult<Value> Cursor::read_tree_inner() {
    // Looks at the current byte without skipping whitespace, so each caller does that first.
    const int c = peek();
    switch (c) {
        case '"': {
            std::string scratch;
            auto text = read_string(scratch);
            if (!text) return std::unexpected(text.error());
            // Copied into a string of its own, as scratch ends with this block.
            return Value(std::string(*text));
        }
        case 't':
            if (auto ok = read_literal("true"); !ok) return std::unexpected(ok.error());
            return Value(true);
        case 'f':
            if (auto ok = read_literal("false"); !ok) return std::unexpected(ok.error());
            return Value(false);
        case 'n':
            if (auto ok = read_literal("null"); !ok) return std::unexpected(ok.error());
            return Value();
        case '[': {
            if (auto ok = begin_array(); !ok) return std::unexpected(ok.error());
            Array array;
            bool first = true;
            while (true) {
                auto more = next_element(first);
                if (!more) return std::unexpected(more.error());
                if (!*more) break;
                skip_whitespace();
                auto element = read_tree_inner();
                if (!element) return element;
                array.push_back(std::move(*element));
            }
            leave();
            return Value(std::move(array));
        }
        case '{': {
            if (auto ok = begin_object(); !ok) return std::unexpected(ok.error());
            // Members in text order first; sorted once at the end.
            Object::Members members;
            bool first = true;
            std::string scratch;
            while (true) {
                auto key = next_key(first, scratch);
                if (!key) return std::unexpected(key.error());
                if (!*key) break;
                // The name is copied before the value is read, because the next round hands the
                // same scratch to next_key.
                std::string name(**key);
                skip_whitespace();
                auto member = read_tree_inner();
                if (!member) return member;
                members.emplace_back(std::move(name), std::move(*member));
            }
            leave();
            // Sorting once avoids shifting members on each insertion. The last of a repeated key
            // wins: {"b":1,"a":2,"b":3} becomes a:2, b:3.
            return Value(Object::from_unordered(std::move(members)));
        }
        default: break;
    }
    if (c == '-' || is_ascii_digit(c)) {
        auto number = read_number();
        if (!number) return std::unexpected(number.error());
        // The Value constructor is chosen by the field's type, so 7 as unsigned_integer and -7 as
        // negative_integer stay exact integers. Only floating leaves the switch, for the return
        // below it.
        switch (number->kind) {
            case Number::Kind::unsigned_integer: return Value(number->unsigned_value);
            case Number::Kind::negative_integer: return Value(number->negative_value);
            case Number::Kind::floating: break;
        }
        return Value(number->float_value);
    }
    return std::unexpected(no_value_here());
}

}  // namespace kelvoranth::json
