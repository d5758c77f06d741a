// Quoted strings, raw strings and characters. Strings are checked the same
// way whether they are kept or skipped, so a value under an unknown key
// cannot smuggle in what a known key would refuse.
#include "ron/lex_impl.h"
#include "ron/reader.h"

namespace kelvoranth::ron {

// Looks past the "r" and however many "#" follow, consuming nothing, so the caller can still
// choose a scanner. The quote at the end decides: r"a" and r##"a"## pass, while r#name is no
// string because "n" stands where the quote should be.
bool Reader::raw_string_ahead() const noexcept {
    if (peek() != 'r') return false;
    std::size_t ahead = 1;
    while (peek(ahead) == '#') ++ahead;
    return peek(ahead) == '"';
}

Result<std::string> Reader::string() {
    std::string out;
    // Both scanners take the output as a pointer that may be null. Null means check and move on,
    // which is how skip_string gets the same verdicts and errors without building any text.
    Status scanned = raw_string_ahead() ? scan_raw(&out) : scan_quoted(&out);
    if (!scanned) return std::unexpected(std::move(scanned.error()));
    return out;
}

Status Reader::skip_string() { return raw_string_ahead() ? scan_raw(nullptr) : scan_quoted(nullptr); }

// One character of a string's text as it stands: a whole UTF-8 sequence.
Status Reader::scan_text_char(std::string* out) {
    // Zero stands for malformed bytes here, but also for empty input. The callers therefore test
    // for the end of the text first, or an unclosed string would be reported as invalid UTF-8.
    const std::size_t length = lex::utf8_sequence_length(rest());
    if (length == 0) return std::unexpected(error(RonErrorKind::invalid_utf8));
    if (out != nullptr) out->append(rest().substr(0, length));
    advance(length);
    return {};
}

// Entered with the reader on the backslash. Malformed escapes are reported at that backslash, and
// output is appended only once the whole escape has been accepted.
Status Reader::scan_escape(std::string* out) {
    const Position start = here_;
    advance();  // the backslash
    const int c = peek();
    char simple = 0;
    switch (c) {
        case -1: return std::unexpected(error(RonErrorKind::end_of_text));
        case '"':
        case '\'':
        case '\\': simple = static_cast<char>(c); break;
        case 'n': simple = '\n'; break;
        case 'r': simple = '\r'; break;
        case 't': simple = '\t'; break;
        case '0': simple = '\0'; break;
        case 'x':
        case 'u': break;
        default: return std::unexpected(error_at(start, RonErrorKind::invalid_escape));
    }
    if (c != 'x' && c != 'u') {
        advance();
        if (out != nullptr) *out += simple;
        return {};
    }
    if (c == 'x') {
        // The reader still stands on the "x", so the digits are at offsets 1 and 2 and are
        // consumed only when both are good. "\xE9" gives 14 * 16 + 9 = 233, appended as the two
        // bytes C3 A9.
        const int high = lex::hex_value(peek(1));
        const int low = lex::hex_value(peek(2));
        if (high < 0 || low < 0) return std::unexpected(error_at(start, RonErrorKind::invalid_escape));
        advance(3);
        // The code names a character (U+0000 to U+00FF), not a raw byte.
        if (out != nullptr) lex::append_utf8(*out, static_cast<std::uint32_t>(high * 16 + low));
        return {};
    }
    // "\u{" and one to six hex digits, then "}".
    if (peek(1) != '{') return std::unexpected(error_at(start, RonErrorKind::invalid_escape));
    // Offset 2 is the first digit after "u{". Stopping at offset 8 allows six digits, so the code
    // is at most 0xFFFFFF and cannot overflow 32 bits.
    std::size_t ahead = 2;
    std::uint32_t code = 0;
    for (; ahead < 8 && lex::hex_value(peek(ahead)) >= 0; ++ahead) {
        code = code * 16 + static_cast<std::uint32_t>(lex::hex_value(peek(ahead)));
    }
    if (ahead == 2 || peek(ahead) != '}') return std::unexpected(error_at(start, RonErrorKind::invalid_escape));
    if (!lex::is_scalar_value(code)) return std::unexpected(error_at(start, RonErrorKind::invalid_unicode_escape));
    // The offset is that of the "}", so one more consumes it: for "u{e9}" it is 4 and five
    // characters go.
    advance(ahead + 1);
    if (out != nullptr) lex::append_utf8(*out, code);
    return {};
}

Status Reader::scan_quoted(std::string* out) {
    if (at_end()) return std::unexpected(error(RonErrorKind::end_of_text));
    if (peek() != '"') return std::unexpected(error(RonErrorKind::expected_string));
    const Position opening = here_;
    advance();
    for (;;) {
        const int c = peek();
        // Reported at the opening quote, as the end of the text would say little about which
        // string was left open.
        if (c == -1) return std::unexpected(error_at(opening, RonErrorKind::unclosed_string));
        if (c == '"') {
            advance();
            return {};
        }
        // An escaped quote is consumed whole inside scan_escape, so the loop never mistakes it for
        // the closing one. Line breaks are ordinary text here.
        Status part = c == '\\' ? scan_escape(out) : scan_text_char(out);
        if (!part) return part;
    }
}

Status Reader::scan_raw(std::string* out) {
    const Position opening = here_;
    advance();  // "r"
    std::size_t hashes = 0;
    while (peek() == '#') {
        advance();
        ++hashes;
    }
    if (peek() != '"') return std::unexpected(error_at(opening, RonErrorKind::expected_string));
    advance();
    // The closing mark needs as many hashes as the opening. After r##" it is "## and so a quote
    // followed by a single "#" stays part of the text. Backslashes have no meaning in this form.
    const std::string closing = '"' + std::string(hashes, '#');
    for (;;) {
        if (at_end()) return std::unexpected(error_at(opening, RonErrorKind::unclosed_string));
        if (looking_at(closing)) {
            advance(closing.size());
            return {};
        }
        if (auto part = scan_text_char(out); !part) return part;
    }
}

Status Reader::skip_char() {
    if (at_end()) return std::unexpected(error(RonErrorKind::end_of_text));
    if (peek() != '\'') return std::unexpected(error(RonErrorKind::expected_char));
    const Position opening = here_;
    advance();
    const int c = peek();
    if (c == -1) return std::unexpected(error_at(opening, RonErrorKind::unclosed_string));
    // Two quotes in a row hold no character. Without this test the second quote would be taken as
    // the content, and ''' would pass.
    if (c == '\'') return std::unexpected(error_at(opening, RonErrorKind::expected_char));
    Status inner = c == '\\' ? scan_escape(nullptr) : scan_text_char(nullptr);
    if (!inner) return inner;
    // Exactly one character or escape has been consumed by now, so 'ab' fails below at its opening
    // quote, while a text ending here counts as unclosed.
    if (at_end()) return std::unexpected(error_at(opening, RonErrorKind::unclosed_string));
    if (peek() != '\'') return std::unexpected(error_at(opening, RonErrorKind::expected_char));
    advance();
    return {};
}

}  // namespace kelvoranth::ron
