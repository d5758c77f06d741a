// Tool and game output as plain text. A line from a stranger's git server
// or a game must not retitle, clear or write the clipboard of the terminal
// that prints it, now or when the kept log is printed again: sequences go
// whole, lone controls show as U+FFFD.
#include "privacy/visible_text.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "platform/utf8_text.h"

namespace kelvoranth::privacy {
namespace {

constexpr unsigned char escape_byte = 0x1B;
constexpr unsigned char bell_byte = 0x07;
constexpr unsigned char delete_byte = 0x7F;
// U+0080 to U+009F, the C1 controls, are 0xC2 then 0x80 to 0x9F in UTF-8.
constexpr unsigned char c1_lead = 0xC2;
constexpr unsigned char c1_csi = 0x9B;
constexpr unsigned char c1_string_terminator = 0x9C;
constexpr std::string_view replacement = "\xEF\xBF\xBD";

unsigned char byte_at(std::string_view text, std::size_t i) { return static_cast<unsigned char>(text[i]); }

// Eight bytes that are all printable ASCII (0x20 to 0x7E): most of a
// program's output, passed over a word at a time.
bool is_printable_word(const char* bytes) noexcept {
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t top_bits = 0x8080808080808080ULL;
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    // A byte below 0x20 borrows into its high bit; 0x7F carries into it;
    // a byte from 0x80 has it already.
    return ((((word - ones * 0x20) & ~word) | word | (word + ones)) & top_bits) == 0;
}

bool needs_cleaning(std::string_view text) noexcept {
    bool has_high = false;
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i + 8 <= size && is_printable_word(text.data() + i)) i += 8;
    for (; i < size; ++i) {
        const unsigned char byte = byte_at(text, i);
        if (byte < 0x20) {
            if (byte != '\t') return true;
        } else if (byte >= delete_byte) {
            if (byte == delete_byte) return true;
            has_high = true;
            // 0xC2 before anything below 0xA0 is a C1 control or no UTF-8.
            if (byte == c1_lead && (i + 1 == size || byte_at(text, i + 1) < 0xA0)) return true;
        }
    }
    return has_high && !platform::is_valid_utf8(text);
}

// After ESC "[" or C1 CSI: parameters and intermediates, then one final byte.
// A byte that cannot stand inside ends it unread, as terminals do.
std::size_t control_sequence_end(std::string_view text, std::size_t at) {
    for (; at < text.size(); ++at) {
        const unsigned char byte = byte_at(text, at);
        if (byte >= 0x40 && byte <= 0x7E) return at + 1;
        if (byte < 0x20 || byte > 0x3F) return at;
    }
    return at;
}

// After the opening of an operating-system command, device control string
// or the like: up to BEL or a string terminator (ESC "\" or C1 ST). Another
// ESC starts a new sequence; an unterminated one ends with its line.
std::size_t control_string_end(std::string_view text, std::size_t at) {
    for (; at < text.size(); ++at) {
        const unsigned char byte = byte_at(text, at);
        if (byte == bell_byte) return at + 1;
        if (byte == '\n') return at;
        if (byte == escape_byte) return at + 1 < text.size() && text[at + 1] == '\\' ? at + 2 : at;
        if (byte == c1_lead && at + 1 < text.size() && byte_at(text, at + 1) == c1_string_terminator) return at + 2;
    }
    return at;
}

bool opens_control_string(unsigned char final_byte) {
    return final_byte == ']' || final_byte == 'P' || final_byte == 'X' || final_byte == '^' || final_byte == '_';
}

// Where the escape sequence that starts with ESC at `at` ends.
std::size_t escape_sequence_end(std::string_view text, std::size_t at) {
    std::size_t next = at + 1;
    if (next == text.size()) return next;
    const unsigned char second = byte_at(text, next);
    if (second == '[') return control_sequence_end(text, next + 1);
    if (opens_control_string(second)) return control_string_end(text, next + 1);
    // Intermediates, then one final byte (character set choices and the like).
    while (next < text.size() && byte_at(text, next) >= 0x20 && byte_at(text, next) <= 0x2F) ++next;
    if (next < text.size() && byte_at(text, next) >= 0x30 && byte_at(text, next) <= 0x7E) ++next;
    return next;
}

// Writes valid UTF-8 `text` into `out` by the rule of visible_text.
class Cleaner {
public:
    explicit Cleaner(std::string& out) : out_(out) {}

    void run(std::string_view text) {
        std::size_t i = 0;
        while (i < text.size()) {
            const unsigned char byte = byte_at(text, i);
            if (byte == escape_byte) {
                i = escape_sequence_end(text, i);
            } else if (byte == c1_lead && i + 1 < text.size() && byte_at(text, i + 1) < 0xA0) {
                i = c1_end(text, i);
            } else if (byte == '\n') {
                end_line();
                out_ += '\n';
                line_begin_ = segment_begin_ = out_.size();
                ++i;
            } else if (byte == '\r') {
                carriage_return();
                ++i;
            } else if ((byte < 0x20 && byte != '\t') || byte == delete_byte) {
                out_ += replacement;
                ++i;
            } else {
                out_ += static_cast<char>(byte);
                ++i;
            }
        }
        end_line();
    }

private:
    std::size_t c1_end(std::string_view text, std::size_t at) {
        const unsigned char code = byte_at(text, at + 1);
        if (code == c1_csi) return control_sequence_end(text, at + 2);
        // DCS, SOS, OSC, PM and APC open strings, as their ESC forms do.
        if (code == 0x90 || code == 0x98 || code == 0x9D || code == 0x9E || code == 0x9F)
            return control_string_end(text, at + 2);
        out_ += replacement;
        return at + 2;
    }

    // What followed the last carriage return replaces the line so far,
    // unless nothing did: "50%\r100%\r" shows "100%".
    void carriage_return() {
        if (out_.size() > segment_begin_) out_.erase(line_begin_, segment_begin_ - line_begin_);
        segment_begin_ = out_.size();
    }
    void end_line() {
        if (out_.size() > segment_begin_) out_.erase(line_begin_, segment_begin_ - line_begin_);
    }

    std::string& out_;
    std::size_t line_begin_ = 0;     // where the current line starts in `out_`
    std::size_t segment_begin_ = 0;  // where the text after its last carriage return starts
};

}  // namespace

std::string_view visible_text(std::string_view text, std::string& scratch) {
    if (!needs_cleaning(text)) return text;
    std::string decoded;
    if (!platform::is_valid_utf8(text)) {
        decoded = platform::lossy_utf8(text);
        text = decoded;
    }
    scratch.clear();
    scratch.reserve(text.size());
    Cleaner(scratch).run(text);
    return scratch;
}

void make_visible(std::string& text) {
    std::string scratch;
    const std::string_view cleaned = visible_text(text, scratch);
    if (cleaned.data() != text.data()) text = std::move(scratch);
}

}  // namespace kelvoranth::privacy
