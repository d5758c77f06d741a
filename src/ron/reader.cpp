/*
 * Walks one cursor through a RON text and reports the first thing that breaks the grammar. The
 * steps here look ahead with peek and move only through advance, which keeps offset, line and
 * column in agreement for error messages. White space skipping underlies the header, colon, comma
 * and end steps, while identifier expects its caller to have skipped it already. A failure is
 * returned at once, and the cursor is not wound back.
 */
#include "ron/reader.h"

#include <algorithm>
#include <array>

#include "ron/lex_impl.h"

namespace kelvoranth::ron {

namespace {

struct ExtensionName {
    std::string_view name;
    Extension extension;
};

constexpr std::array extension_names{
    ExtensionName{"unwrap_newtypes", Extension::unwrap_newtypes},
    ExtensionName{"implicit_some", Extension::implicit_some},
    ExtensionName{"unwrap_variant_newtypes", Extension::unwrap_variant_newtypes},
};

}  // namespace

// Columns count characters, not bytes: the two bytes 0xC3 0xA9 raise the column once, since the
// second matches the 10xxxxxx pattern. A count reaching past the end stops at the end.
void Reader::advance(std::size_t count) noexcept {
    for (; count > 0 && !at_end(); --count) {
        const auto byte = static_cast<unsigned char>(text_[here_.offset++]);
        if (byte == '\n') {
            ++here_.line;
            here_.column = 1;
        } else if ((byte & 0xC0) != 0x80) {
            ++here_.column;  // a continuation byte belongs to the character before it
        }
    }
}

RonError Reader::error_at(const Position& where, RonErrorKind kind) {
    RonError error;
    error.kind = kind;
    error.line = where.line;
    error.column = where.column;
    return error;
}

Status Reader::skip_ws() {
    for (;;) {
        const int c = peek();
        if (lex::is_whitespace(c)) {
            advance();
        } else if (c == '/' && peek(1) == '/') {
            while (!at_end() && peek() != '\n') advance();
        } else if (c == '/' && peek(1) == '*') {
            const Position opening = here_;
            advance(2);
            std::size_t depth = 1;
            while (depth > 0) {
                if (at_end()) return std::unexpected(error_at(opening, RonErrorKind::unclosed_comment));
                if (peek() == '/' && peek(1) == '*') {
                    advance(2);
                    ++depth;
                } else if (peek() == '*' && peek(1) == '/') {
                    advance(2);
                    --depth;
                } else {
                    advance();
                }
            }
        } else {
            return {};
        }
    }
}

// White space and comments may stand before each token. A longer token is compared with a whole
// identifier, so "enabled" does not pass for "enable", and the error points at its first
// character.
Status Reader::header_token(std::string_view token) {
    if (auto ws = skip_ws(); !ws) return ws;
    if (token.size() == 1) {
        if (peek() != token[0]) return std::unexpected(error(RonErrorKind::malformed_header));
        advance();
        return {};
    }
    const Position start = here_;
    auto name = identifier();
    if (!name) return std::unexpected(std::move(name.error()));
    if (*name != token) return std::unexpected(error_at(start, RonErrorKind::malformed_header));
    return {};
}

Status Reader::read_header() {
    for (;;) {
        if (auto ws = skip_ws(); !ws) return ws;
        // Text without an attribute, or with no more of them, ends here successfully; an empty
        // text does too, as peek gives -1.
        if (peek() != '#') return {};
        for (std::string_view token : {"#", "!", "[", "enable", "("}) {
            if (auto step = header_token(token); !step) return step;
        }
        for (;;) {
            if (auto ws = skip_ws(); !ws) return ws;
            const Position start = here_;
            auto name = identifier();
            if (!name) return std::unexpected(std::move(name.error()));
            const auto* known = std::ranges::find(extension_names, *name, &ExtensionName::name);
            if (known == extension_names.end()) {
                RonError unknown = error_at(start, RonErrorKind::unknown_extension);
                unknown.found = std::string(*name);
                return std::unexpected(std::move(unknown));
            }
            // Bits accumulate over names and attributes, so repeats change nothing:
            // unwrap_newtypes (1) with implicit_some (2) gives 3.
            extensions_ |= static_cast<std::uint8_t>(known->extension);
            if (auto ws = skip_ws(); !ws) return ws;
            if (peek() != ',') break;
            advance();  // a name must follow: the list is "separated by commas"
        }
        for (std::string_view token : {")", "]"}) {
            if (auto step = header_token(token); !step) return step;
        }
    }
}

// The cursor moves only on success, so errors raised here point at the start of the name. The
// returned view refers to the reader's text.
Result<std::string_view> Reader::identifier() {
    if (at_end()) return std::unexpected(error(RonErrorKind::end_of_text));
    const int first = peek();
    // Gives an end index within rest(), not a length: for "r#a-b", raw_run(2) is 5 and the name is
    // the 3 bytes from index 2.
    const auto raw_run = [this](std::size_t from) {
        std::size_t end = from;
        while (end < rest().size() && lex::is_raw_char(static_cast<unsigned char>(rest()[end]))) ++end;
        return end;
    };
    const auto raw_name_needed = [&](std::size_t from, std::size_t to) {
        RonError needed = error(RonErrorKind::raw_name_needed);
        needed.found = std::string(rest().substr(from, to - from));
        return std::unexpected(std::move(needed));
    };
    if (!lex::is_ident_start(first)) {
        if (lex::is_raw_char(first)) return raw_name_needed(0, raw_run(0));
        return std::unexpected(error(RonErrorKind::expected_name));
    }
    // An "r" may open a plain name, a raw name or a raw string, so the next bytes decide. A quote
    // after "r" or "r#" means a string, which is no name; an "r" ending the text is reported as
    // end of text.
    if (first == 'r') {
        const int next = peek(1);
        if (next == -1) return std::unexpected(error(RonErrorKind::end_of_text));
        if (next == '"') return std::unexpected(error(RonErrorKind::expected_name));
        if (next == '#') {
            if (!lex::is_raw_char(peek(2))) return std::unexpected(error(RonErrorKind::expected_name));
            const std::size_t end = raw_run(2);
            const std::string_view name = rest().substr(2, end - 2);
            advance(end);
            return name;
        }
    }
    std::size_t end = 1;
    while (end < rest().size() && lex::is_ident_char(static_cast<unsigned char>(rest()[end]))) ++end;
    // A plain name must not stop inside a longer raw run. For "max-fps" the plain run ends at 3
    // and the raw run at 7, so the error carries the whole "max-fps" instead of accepting "max".
    if (const std::size_t raw_end = raw_run(0); raw_end > end) return raw_name_needed(0, raw_end);
    const std::string_view name = rest().substr(0, end);
    advance(end);
    return name;
}

Status Reader::colon_step() {
    if (auto ws = skip_ws(); !ws) return ws;
    if (at_end()) return std::unexpected(error(RonErrorKind::end_of_text));
    if (peek() != ':') return std::unexpected(error(RonErrorKind::expected_colon));
    advance();
    return skip_ws();
}

Result<bool> Reader::comma_step() {
    if (auto ws = skip_ws(); !ws) return std::unexpected(std::move(ws.error()));
    // At the end of the text this is false, not an error; next_item then reports the end.
    if (peek() != ',') return false;
    advance();
    if (auto ws = skip_ws(); !ws) return std::unexpected(std::move(ws.error()));
    return true;
}

// The closing character is tested before the comma, so a trailing comma is accepted. Callers pass
// true for the first item, which needs no comma before it.
Result<bool> Reader::next_item(char close, bool comma_seen) {
    if (auto ws = skip_ws(); !ws) return std::unexpected(std::move(ws.error()));
    if (at_end()) return std::unexpected(error(RonErrorKind::end_of_text));
    if (peek() == static_cast<unsigned char>(close)) return false;
    if (!comma_seen) return std::unexpected(error(RonErrorKind::expected_comma));
    return true;
}

Status Reader::expect(char c, RonErrorKind kind) {
    if (at_end()) return std::unexpected(error(RonErrorKind::end_of_text));
    if (peek() != static_cast<unsigned char>(c)) return std::unexpected(error(kind));
    advance();
    return {};
}

Status Reader::expect_end() {
    if (auto ws = skip_ws(); !ws) return ws;
    if (!at_end()) return std::unexpected(error(RonErrorKind::trailing_characters));
    return {};
}

}  // namespace kelvoranth::ron
