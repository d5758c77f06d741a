#pragma once
// The reading state of the text and bytes forms: input, position and the
// nesting allowance, shared by every reader of one document (the record
// framework and hand-written readers alike), with the tokens they read.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "json/error.h"
#include "json/value.h"

namespace kelvoranth::json {

enum class InputForm : unsigned char {
    text,   // already valid UTF-8
    bytes,  // every string that is taken must be valid UTF-8
};

struct ReadOptions {
    // Some documents (the settings file) count the arrays and objects of
    // skipped values against the allowance too; records in general do not.
    bool skipped_values_use_allowance = false;
    // A reader that passes over a value it cannot use (the settings file)
    // needs only its syntax: a skipped number may lie beyond any range.
    bool skipped_numbers_unbounded = false;
};

struct Number {
    enum class Kind : unsigned char { unsigned_integer, negative_integer, floating };
    Kind kind = Kind::unsigned_integer;
    std::uint64_t unsigned_value = 0;
    std::int64_t negative_value = 0;
    double float_value = 0.0;
    // The number's own bytes: a single-precision field converts from the
    // decimal text, not from the double, so it rounds only once.
    std::string_view text;

    // "integer `5`", "floating point `7.0`".
    [[nodiscard]] std::string found() const;
};

class Cursor {
public:
    // At most 127 arrays and objects open at once: taking the 128th would leave 0.
    static constexpr std::uint8_t initial_allowance = 128;

    Cursor(std::string_view input, InputForm form, ReadOptions options = {}) noexcept
        : input_(input), form_(form), options_(options) {}

    [[nodiscard]] std::string_view input() const noexcept { return input_; }
    [[nodiscard]] std::size_t position() const noexcept { return pos_; }
    [[nodiscard]] InputForm form() const noexcept { return form_; }
    [[nodiscard]] const ReadOptions& options() const noexcept { return options_; }
    [[nodiscard]] std::uint8_t allowance() const noexcept { return allowance_; }

    // A place to come back to: the position and the nesting allowance, so
    // that a reader can give up on a value half read and skip it whole.
    struct Mark {
        std::size_t position = 0;
        std::uint8_t allowance = initial_allowance;
    };
    [[nodiscard]] Mark mark() const noexcept { return {pos_, allowance_}; }
    void return_to(const Mark& mark) noexcept {
        pos_ = mark.position;
        allowance_ = mark.allowance;
    }

    [[nodiscard]] bool at_end() const noexcept { return pos_ >= input_.size(); }
    // The next byte (0..255), or -1 at the end.
    [[nodiscard]] int peek() const noexcept { return at_end() ? -1 : static_cast<unsigned char>(input_[pos_]); }
    void advance() noexcept { ++pos_; }
    // Space, tab, line feed and carriage return only; then peek().
    int skip_whitespace() noexcept;

    // Takes one from the allowance before an array or object opens (the
    // cursor on its bracket); fails when that would leave none.
    [[nodiscard]] Status enter();
    void leave() noexcept { ++allowance_; }

    // A syntax error at the next unread byte (the offending one).
    [[nodiscard]] JsonReadError error_here(std::string_view message) const;
    // An error found after something was read: placed at the last byte read.
    [[nodiscard]] JsonReadError error_at_last_read(std::string_view message) const;

    // Tokens; each starts at its first byte (whitespace already skipped).
    // The view points into the input or into scratch, valid until scratch changes.
    [[nodiscard]] ReadResult<std::string_view> read_string(std::string& scratch);
    [[nodiscard]] ReadResult<Number> read_number();
    [[nodiscard]] Status read_literal(std::string_view word);
    // One well-formed value of any kind, thrown away; iterative, so depth is
    // limited only by the allowance when the options count skipped values.
    [[nodiscard]] Status skip_value();
    // One value as a tree (duplicate keys keep the last value).
    [[nodiscard]] ReadResult<Value> read_tree();

    // Containers. begin_* expect the cursor on the bracket and take one from
    // the allowance; the caller calls leave() once the container is closed.
    [[nodiscard]] Status begin_object();
    [[nodiscard]] Status begin_array();
    // The next member's key, the colon consumed; nullopt when `}` ends the
    // object (consumed). `first` starts true and is kept by the caller.
    [[nodiscard]] ReadResult<std::optional<std::string_view>> next_key(bool& first, std::string& scratch);
    // True when an element follows; false when `]` ends the array (consumed).
    [[nodiscard]] ReadResult<bool> next_element(bool& first);
    // After the last field of a fixed-length array: `]` must follow; more
    // elements fail with "trailing characters" ("trailing comma" before `]`).
    [[nodiscard]] Status end_fixed_array();

    // An error placed at the closing quote of the key that next_key read last
    // (a repeated or unknown key).
    [[nodiscard]] JsonReadError error_at_key(std::string_view message) const;

    // The "invalid type" error for the value at the cursor (read to describe it:
    // a scalar whole, a container by its bracket), or the syntax error met instead.
    [[nodiscard]] JsonReadError unexpected(std::string_view wanted);
    // The "invalid value" error for a number just read.
    [[nodiscard]] JsonReadError invalid_number_value(const Number& number, std::string_view wanted) const;
    // A value is wanted here but the byte begins none (or the input ended).
    [[nodiscard]] JsonReadError no_value_here() const;

private:
    std::string_view input_;
    std::size_t pos_ = 0;
    InputForm form_;
    ReadOptions options_;
    std::uint8_t allowance_ = initial_allowance;
    std::size_t key_end_ = 0;
    // The line count up to a byte already placed, so that errors met one
    // after another in a long text count each line once, not once per error.
    mutable std::size_t counted_to_ = 0;
    mutable std::uint64_t counted_line_ = 1;
    mutable std::size_t counted_line_start_ = 0;

    [[nodiscard]] JsonReadError error_at(std::size_t index, std::string_view message) const;
    [[nodiscard]] Status check_utf8(std::size_t from, std::size_t to) const;
    [[nodiscard]] Status read_escape(std::string& out);
    [[nodiscard]] ReadResult<std::uint16_t> read_hex4();
    [[nodiscard]] Status skip_string();
    [[nodiscard]] Status skip_scalar(int first);
    [[nodiscard]] ReadResult<Number> read_number_in(bool refuse_overflow);
    [[nodiscard]] ReadResult<Value> read_tree_inner();
};

}  // namespace kelvoranth::json
