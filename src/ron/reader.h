#pragma once
// The reading state of one RON text and the steps every reader is built
// from: white space and comments, the extension header, the nesting
// budget, names, strings, the colon and comma steps and the comma rule.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "ron/error.h"

namespace kelvoranth::ron {

enum class Extension : std::uint8_t {
    unwrap_newtypes = 1,
    implicit_some = 2,  // optional values may be written bare
    unwrap_variant_newtypes = 4,
};

struct Position {
    std::size_t offset = 0;
    std::size_t line = 1;
    std::size_t column = 1;
};

class Reader {
public:
    // Every text gets the same budget: a settings record needs fewer than 20
    // levels, so only a deeply nested value (under an unknown key) meets it.
    static constexpr std::uint8_t nesting_budget = 128;

    // The text must outlive the reader: names are handed out as views into it.
    explicit Reader(std::string_view text) noexcept : text_(text) {}

    // Any number of "#![enable(name, ...)]" attributes at the start of the
    // text. Extensions belong to this text only, never to a text held in it.
    [[nodiscard]] Status read_header();
    [[nodiscard]] bool enables(Extension extension) const noexcept {
        return (extensions_ & static_cast<std::uint8_t>(extension)) != 0;
    }

    [[nodiscard]] Position position() const noexcept { return here_; }
    [[nodiscard]] std::uint8_t budget() const noexcept { return budget_; }
    [[nodiscard]] bool at_end() const noexcept { return here_.offset >= text_.size(); }
    // The byte `ahead` places on (0..255), or -1 past the end.
    [[nodiscard]] int peek(std::size_t ahead = 0) const noexcept {
        const std::size_t at = here_.offset + ahead;
        return at < text_.size() ? static_cast<unsigned char>(text_[at]) : -1;
    }
    [[nodiscard]] bool looking_at(std::string_view word) const noexcept {
        return text_.substr(here_.offset).starts_with(word);
    }
    [[nodiscard]] std::string_view rest() const noexcept { return text_.substr(here_.offset); }
    void advance(std::size_t count = 1) noexcept;

    // Space, tab, line feed, carriage return, "//" line comments and nesting
    // "/* */" block comments; an unclosed block comment fails the text.
    [[nodiscard]] Status skip_ws();

    // The nesting rule: `read` runs with one level taken from the budget and
    // the level is given back whatever it returns; with none left it fails.
    template <class F>
    auto nested(F&& read) -> decltype(read()) {
        if (budget_ == 0) return std::unexpected(error(RonErrorKind::nesting_limit));
        --budget_;
        auto result = std::forward<F>(read)();
        ++budget_;
        return result;
    }

    // A name: letters, digits and "_" not starting with a digit, or "r#" and
    // raw characters (which add "-", "." and "+"); the view leaves out "r#".
    [[nodiscard]] Result<std::string_view> identifier();
    // A quoted string with its escapes decoded, or a raw string r#"..."#.
    [[nodiscard]] Result<std::string> string();
    // The same checks, nothing kept.
    [[nodiscard]] Status skip_string();
    // A character in single quotes (only ever skipped).
    [[nodiscard]] Status skip_char();
    // A raw string, not a raw name, starts here: "r", any "#", a quote.
    [[nodiscard]] bool raw_string_ahead() const noexcept;

    // Skip white space and comments, require ":", skip white space and comments.
    [[nodiscard]] Status colon_step();
    // After a value: skip white space and comments and take a "," if one
    // follows (then skip again); the result tells whether one did.
    [[nodiscard]] Result<bool> comma_step();
    // The comma rule of a construct closed by `close`: true when another item
    // follows, false when `close` is next (left for the caller). The text
    // ending, or an item without a comma before it, fails.
    [[nodiscard]] Result<bool> next_item(char close, bool comma_seen);
    // Consume `c` (white space already skipped) or fail with `kind`.
    [[nodiscard]] Status expect(char c, RonErrorKind kind);
    // Only white space and comments may remain.
    [[nodiscard]] Status expect_end();

    // An error at the next character, or at a remembered place.
    [[nodiscard]] RonError error(RonErrorKind kind) const { return error_at(here_, kind); }
    [[nodiscard]] static RonError error_at(const Position& where, RonErrorKind kind);

private:
    std::string_view text_;
    Position here_;
    std::uint8_t budget_ = nesting_budget;
    std::uint8_t extensions_ = 0;

    [[nodiscard]] Status header_token(std::string_view token);
    [[nodiscard]] Status scan_quoted(std::string* out);
    [[nodiscard]] Status scan_raw(std::string* out);
    [[nodiscard]] Status scan_escape(std::string* out);
    [[nodiscard]] Status scan_text_char(std::string* out);
};

// A whole text: the header, one value read by `read_value`, then only white
// space and comments.
template <class F>
auto read_text(std::string_view text, F&& read_value) -> decltype(read_value(std::declval<Reader&>())) {
    Reader reader(text);
    if (auto header = reader.read_header(); !header) return std::unexpected(std::move(header.error()));
    if (auto ws = reader.skip_ws(); !ws) return std::unexpected(std::move(ws.error()));
    auto value = std::forward<F>(read_value)(reader);
    if (!value) return value;
    if (auto end = reader.expect_end(); !end) return std::unexpected(std::move(end.error()));
    return value;
}

}  // namespace kelvoranth::ron
