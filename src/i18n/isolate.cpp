#include "i18n/lookup_impl.h"
#include "i18n/unicode_impl.h"

namespace kelvoranth::i18n::detail {

namespace {

constexpr char32_t first_strong_isolate = U'\u2068';
constexpr char32_t pop_directional_isolate = U'\u2069';

[[nodiscard]] bool is_strong_ltr(char32_t c) noexcept {
    // A plain range from U+00C0 to U+024F: the multiplication and division signs count too.
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9') ||
           (c >= 0x00C0 && c <= 0x024F);
}

// Characters that may stand inside a run between strong ones.
[[nodiscard]] bool is_joiner(char32_t c) noexcept {
    switch (c) {
        case U' ':
        case U'.':
        case U'_':
        case U':':
        case U'/':
        case U'\\':
        case U'%':
        case U'+':
        case U',':
        case U'#':
        case U'@':
        case U'&':
        case U'=':
        case U'?':
        case U';':
        case U'~':
        case U'$':
        case U'|':
        case U'\'':
        case U'\u2019':
        case U'-': return true;
        default: return false;
    }
}

// Joiners that stay inside a run even at its end: 50%, C:\folder\, #3, 1+.
[[nodiscard]] bool is_trailing_keeper(char32_t c) noexcept {
    return c == U'#' || c == U'%' || c == U'+' || c == U'/' || c == U'\\';
}

struct Char {
    char32_t code_point;
    std::string_view bytes;  // copied as they are, so invalid bytes pass through untouched
};

class Walker {
public:
    explicit Walker(std::string_view text) : text_(text) {}
    [[nodiscard]] bool done() const noexcept { return position_ >= text_.size(); }
    [[nodiscard]] Char peek() const noexcept {
        const DecodedChar decoded = decode_utf8(text_.substr(position_));
        return {decoded.code_point, text_.substr(position_, decoded.length)};
    }
    void advance(const Char& c) noexcept { position_ += c.bytes.size(); }

private:
    std::string_view text_;
    std::size_t position_ = 0;
};

}  // namespace

std::string isolate_ltr_runs(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 16);
    unsigned depth = 0;
    Walker walker{text};
    while (!walker.done()) {
        const Char c = walker.peek();
        if (c.code_point == first_strong_isolate) {
            ++depth;
        } else if (c.code_point == pop_directional_isolate) {
            if (depth > 0) --depth;
        } else if (depth == 0 && is_strong_ltr(c.code_point)) {
            std::string run{c.bytes};
            std::string held;
            std::size_t held_keepers = 0;  // how many of `held`'s first characters are trailing keepers
            bool only_keepers = true;
            walker.advance(c);
            while (!walker.done()) {
                const Char next = walker.peek();
                if (is_strong_ltr(next.code_point)) {
                    run += held;
                    run += next.bytes;
                    held.clear();
                    held_keepers = 0;
                    only_keepers = true;
                } else if (is_joiner(next.code_point)) {
                    if (only_keepers && is_trailing_keeper(next.code_point)) {
                        held_keepers += next.bytes.size();
                    } else {
                        only_keepers = false;
                    }
                    held += next.bytes;
                } else {
                    break;
                }
                walker.advance(next);
            }
            append_utf8(out, first_strong_isolate);
            out += run;
            out.append(held, 0, held_keepers);
            append_utf8(out, pop_directional_isolate);
            out.append(held, held_keepers);
            // The character that ended the run is handled by the same rules on the next turn.
            continue;
        }
        out += c.bytes;
        walker.advance(c);
    }
    return out;
}

}  // namespace kelvoranth::i18n::detail
