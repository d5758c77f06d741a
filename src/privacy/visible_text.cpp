// Tool and game output as plain text. A line from a stranger's git server
// or a game must not retitle, clear or write the clipboard of the terminal
// that prints it, now or when the kept log is printed again: sequences go
// whole, lone controls show as U+FFFD. Nor may it make a reader see other
// text than it holds: a direction override shows as U+FFFD, and an
// embedding or isolate stays only when it is closed within its line.
#include "privacy/visible_text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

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
// The explicit direction controls are U+202A to U+202E (0xE2 0x80 0xAA to
// 0xAE) and U+2066 to U+2069 (0xE2 0x81 0xA6 to 0xA9).
constexpr unsigned char bidi_lead = 0xE2;
constexpr std::size_t bidi_length = 3;
// Deeper than this, the reordering rules stop counting: an opener beyond it
// could never be closed as the reader's display closes it.
constexpr std::size_t deepest_bidi_nesting = 125;

unsigned char byte_at(std::string_view text, std::size_t i) { return static_cast<unsigned char>(text[i]); }

enum class Bidi { none, embedding, override_, pop_formatting, isolate, pop_isolate };

// Which direction control, if any, starts at `at` (its lead byte is there).
Bidi bidi_at(std::string_view text, std::size_t at) {
    if (at + 2 >= text.size() || byte_at(text, at) != bidi_lead) return Bidi::none;
    const unsigned char second = byte_at(text, at + 1);
    const unsigned char third = byte_at(text, at + 2);
    if (second == 0x80) {
        if (third == 0xAA || third == 0xAB) return Bidi::embedding;  // LRE, RLE
        if (third == 0xAC) return Bidi::pop_formatting;              // PDF
        if (third == 0xAD || third == 0xAE) return Bidi::override_;  // LRO, RLO
    } else if (second == 0x81) {
        if (third >= 0xA6 && third <= 0xA8) return Bidi::isolate;  // LRI, RLI, FSI
        if (third == 0xA9) return Bidi::pop_isolate;               // PDI
    }
    return Bidi::none;
}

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

// Where the bytes from `at` on stop being printable ASCII (or tab): the
// end, or the first byte that may need a rule of its own.
std::size_t plain_run_end(std::string_view text, std::size_t at) noexcept {
    while (at + 8 <= text.size() && is_printable_word(text.data() + at)) at += 8;
    while (at < text.size()) {
        const unsigned char byte = byte_at(text, at);
        if ((byte < 0x20 && byte != '\t') || byte >= delete_byte) break;
        ++at;
    }
    return at;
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
            if (bidi_at(text, i) != Bidi::none) return true;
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
            } else if (const Bidi bidi = bidi_at(text, i); bidi != Bidi::none) {
                direction_control(bidi, text.substr(i, bidi_length));
                i += bidi_length;
            } else {
                // The bytes up to the next one a rule above looks at go in at once.
                const std::size_t end = plain_run_end(text, i + 1);
                out_.append(text.substr(i, end - i));
                i = end;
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

    // An override always shows as a mark: closed or not, it makes the text
    // read in another order than it stands ("gpj.exe" as "exe.jpg"). An
    // embedding or isolate is kept while it may still be closed; a closer
    // stays only when it closes the innermost open one of its kind.
    void direction_control(Bidi bidi, std::string_view bytes) {
        switch (bidi) {
            case Bidi::override_: out_ += replacement; return;
            case Bidi::embedding:
            case Bidi::isolate:
                if (open_.size() == deepest_bidi_nesting) return;
                open_.push_back({out_.size(), bidi});
                out_ += bytes;
                return;
            case Bidi::pop_formatting:
            case Bidi::pop_isolate:
                if (open_.empty() || open_.back().kind != (bidi == Bidi::pop_isolate ? Bidi::isolate : Bidi::embedding))
                    return;
                open_.pop_back();
                out_ += bytes;
                return;
            case Bidi::none: return;
        }
    }

    // The openers the segment left open go, the text between them stays.
    void drop_unclosed() {
        if (open_.empty()) return;
        std::size_t write = open_.front().at;
        for (std::size_t j = 0; j < open_.size(); ++j) {
            const std::size_t read = open_[j].at + bidi_length;
            const std::size_t next = j + 1 < open_.size() ? open_[j + 1].at : out_.size();
            std::copy(out_.begin() + static_cast<std::ptrdiff_t>(read), out_.begin() + static_cast<std::ptrdiff_t>(next),
                      out_.begin() + static_cast<std::ptrdiff_t>(write));
            write += next - read;
        }
        out_.resize(write);
        open_.clear();
    }

    // What followed the last carriage return replaces the line so far,
    // unless nothing did: "50%\r100%\r" shows "100%".
    void carriage_return() {
        drop_unclosed();
        if (out_.size() > segment_begin_) out_.erase(line_begin_, segment_begin_ - line_begin_);
        segment_begin_ = out_.size();
    }
    void end_line() {
        drop_unclosed();
        if (out_.size() > segment_begin_) out_.erase(line_begin_, segment_begin_ - line_begin_);
    }

    struct Opener {
        std::size_t at;  // where it stands in `out_`
        Bidi kind;
    };

    std::string& out_;
    std::size_t line_begin_ = 0;     // where the current line starts in `out_`
    std::size_t segment_begin_ = 0;  // where the text after its last carriage return starts
    std::vector<Opener> open_;       // the segment's embeddings and isolates not closed yet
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

std::string shown_head(std::string_view text, std::size_t longest) {
    const std::size_t line_end = text.find_first_of("\r\n");
    const std::string_view line = text.substr(0, line_end);
    // Four bytes a character at most: the head never needs more to clean.
    const std::string_view piece = line.substr(0, longest * 4);
    std::string scratch;
    const std::string_view visible = visible_text(piece, scratch);
    std::size_t characters = 0;
    std::size_t end = 0;
    while (end < visible.size() && characters < longest) {
        ++end;
        while (end < visible.size() && (static_cast<unsigned char>(visible[end]) & 0xC0U) == 0x80U) ++end;
        ++characters;
    }
    // The cut may leave an isolate without its closer: the rule once more.
    std::string head(visible.substr(0, end));
    make_visible(head);
    if (end < visible.size() || piece.size() < line.size() || line_end != std::string_view::npos)
        head += "\xE2\x80\xA6";
    return head;
}

void make_visible(std::string& text) {
    std::string scratch;
    const std::string_view cleaned = visible_text(text, scratch);
    if (cleaned.data() != text.data()) text = std::move(scratch);
}

}  // namespace kelvoranth::privacy
