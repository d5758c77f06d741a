// Hiding private values and personal identifiers in text that is shared.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/file_tests.h"
#include "privacy/privacy.h"
#include "privacy/text_impl.h"

namespace kelvoranth::privacy {

namespace {

// Both slash forms of each value of 3 bytes or more, longest first, so a
// folder is hidden whole before a user name inside it is looked for.
std::vector<std::string> search_form_texts(std::span<const std::string> values) {
    std::vector<std::string> forms;
    for (const std::string& value : values) {
        std::string_view core = detail::trim_white_space(value);
        while (!core.empty() && (core.back() == '/' || core.back() == '\\')) core.remove_suffix(1);
        if (core.size() < 3 || !platform::may_name_a_path(core)) continue;
        std::string backslashed(core);
        std::ranges::replace(backslashed, '/', '\\');
        std::string slashed(core);
        std::ranges::replace(slashed, '\\', '/');
        forms.push_back(std::move(backslashed));
        forms.push_back(std::move(slashed));
    }
    std::ranges::stable_sort(forms, [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    forms.erase(std::unique(forms.begin(), forms.end()), forms.end());
    return forms;
}

// For each prefix of the form, the length of its longest proper prefix that
// is also its suffix: where a search resumes after a partial match, so that
// no byte of the text is read twice (a plain substring search can take the
// text's length times the form's on folder texts of many short names).
std::vector<std::size_t> borders_of(std::string_view form) {
    std::vector<std::size_t> border(form.size(), 0);
    std::size_t k = 0;
    for (std::size_t i = 1; i < form.size(); ++i) {
        while (k > 0 && form[i] != form[k]) k = border[k - 1];
        if (form[i] == form[k]) ++k;
        border[i] = k;
    }
    return border;
}

// The start of each occurrence of `form` in `lower`, left to right, without
// overlaps, into `hits`.
void hits_of(std::string_view lower, std::string_view form, std::span<const std::size_t> fallback,
             std::vector<std::size_t>& hits) {
    hits.clear();
    if (form.empty()) return;
    std::size_t matched = 0;
    for (std::size_t i = 0; i < lower.size(); ++i) {
        // Outside a partial match only the form's first byte can start one:
        // the library's search jumps there, so a long log is passed over
        // quickly and still no byte is read twice.
        if (matched == 0) {
            const void* next = std::memchr(lower.data() + i, form[0], lower.size() - i);
            if (next == nullptr) break;
            i = static_cast<std::size_t>(static_cast<const char*>(next) - lower.data());
        }
        while (matched > 0 && lower[i] != form[matched]) matched = fallback[matched - 1];
        if (lower[i] == form[matched]) ++matched;
        if (matched == form.size()) {
            hits.push_back(i + 1 - form.size());
            matched = 0;
        }
    }
}

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_hex(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
constexpr bool is_word(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == ':';
}

// The length of the identifier that starts at `p`, or 0.
std::size_t identifier_at(std::string_view text, std::size_t p) {
    const std::string_view rest = text.substr(p);
    std::size_t length = 0;
    if (rest.starts_with("7656119")) {
        while (length < rest.size() && is_digit(rest[length])) ++length;
        if (length != 17) return 0;
    } else if (rest.starts_with("[U:1:")) {
        length = 5;
        while (length < rest.size() && is_digit(rest[length])) ++length;
        if (length == 5 || length == rest.size() || rest[length] != ']') return 0;
        ++length;
    } else if (rest.size() >= 17 && (rest[2] == ':' || rest[2] == '-')) {
        const char separator = rest[2];
        for (std::size_t i = 0; i < 17; ++i) {
            const bool ok = i % 3 == 2 ? rest[i] == separator : is_hex(rest[i]);
            if (!ok) return 0;
        }
        length = 17;
    } else {
        return 0;
    }
    if (length < rest.size() && is_word(rest[length])) return 0;
    return length;
}

// Only these bytes can begin an identifier: "7656119", "[U:1:" or a
// hardware address's first hexadecimal digit.
constexpr bool may_begin_identifier(char c) { return c == '[' || is_hex(c); }

// Each byte's part in the identifier search, looked up rather than worked
// out: the search passes over every byte of a game's whole log.
class ByteKinds {
public:
    static constexpr unsigned char word = 1U;
    static constexpr unsigned char begins = 2U;
    constexpr ByteKinds() {
        for (std::size_t byte = 0; byte < kinds_.size(); ++byte) {
            const char c = static_cast<char>(byte);
            kinds_[byte] =
                static_cast<unsigned char>((is_word(c) ? word : 0U) | (may_begin_identifier(c) ? begins : 0U));
        }
    }
    [[nodiscard]] constexpr unsigned char of(char c) const { return kinds_[static_cast<unsigned char>(c)]; }

private:
    std::array<unsigned char, 256> kinds_{};
};
constexpr ByteKinds byte_kinds{};

constexpr std::uint64_t low_bits = 0x0101010101010101ULL;
constexpr std::uint64_t high_bits = low_bits << 7U;

std::uint64_t eight_at(const char* bytes) {
    std::uint64_t eight = 0;
    std::memcpy(&eight, bytes, sizeof eight);
    return eight;
}

// The high bit of each byte of the eight that is 0, exactly.
constexpr std::uint64_t zero_bytes(std::uint64_t eight) {
    return ~(((eight & ~high_bits) + ~high_bits) | eight) & high_bits;
}

// The high bit of each byte of the eight that is `value`.
constexpr std::uint64_t bytes_of(std::uint64_t eight, unsigned char value) {
    return zero_bytes(eight ^ (low_bits * value));
}

// An identifier can start at none of the eight bytes from `bytes` (13 can
// be read): each starts with "76" ("7656119") or "[U" ("[U:1:"), or has the
// same ":" or "-" two and five bytes on (a hardware address).
bool no_identifier_starts_in_eight(const char* bytes) {
    const std::uint64_t here = eight_at(bytes);
    const std::uint64_t next = eight_at(bytes + 1);
    const std::uint64_t two_on = eight_at(bytes + 2);
    const std::uint64_t five_on = eight_at(bytes + 5);
    const std::uint64_t account = bytes_of(here, '7') & bytes_of(next, '6');
    const std::uint64_t bracketed = bytes_of(here, '[') & bytes_of(next, 'U');
    const std::uint64_t address = (bytes_of(two_on, ':') | bytes_of(two_on, '-')) & zero_bytes(two_on ^ five_on);
    return (account | bracketed | address) == 0;
}

#if defined(__SSE2__)
// The same test for sixteen bytes from `bytes` (21 can be read), where the
// processor compares sixteen at once: a build's whole log passes here.
bool no_identifier_starts_in_sixteen(const char* bytes) {
    const auto at = [bytes](std::size_t offset) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + offset));
    };
    const auto is = [](__m128i sixteen, char value) { return _mm_cmpeq_epi8(sixteen, _mm_set1_epi8(value)); };
    const __m128i here = at(0);
    const __m128i next = at(1);
    const __m128i two_on = at(2);
    const __m128i account = _mm_and_si128(is(here, '7'), is(next, '6'));
    const __m128i bracketed = _mm_and_si128(is(here, '['), is(next, 'U'));
    const __m128i address = _mm_and_si128(_mm_or_si128(is(two_on, ':'), is(two_on, '-')), _mm_cmpeq_epi8(two_on, at(5)));
    return _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(account, bracketed), address)) == 0;
}
#endif

// `text` with each identifier that starts after a non-word byte (or at the
// start) replaced by the marker, appended to `out`.
void hide_identifiers(std::string_view text, std::string& out) {
    std::size_t copied = 0;
    bool after_word = false;
    for (std::size_t p = 0; p < text.size(); ++p) {
        // Most of a log passes here sixteen or eight bytes at a time.
#if defined(__SSE2__)
        while (p + 21 <= text.size() && no_identifier_starts_in_sixteen(text.data() + p)) {
            after_word = (byte_kinds.of(text[p + 15]) & ByteKinds::word) != 0;
            p += 16;
        }
#endif
        while (p + 13 <= text.size() && no_identifier_starts_in_eight(text.data() + p)) {
            after_word = (byte_kinds.of(text[p + 7]) & ByteKinds::word) != 0;
            p += 8;
        }
        const unsigned char kind = byte_kinds.of(text[p]);
        if ((kind & ByteKinds::begins) != 0 && !after_word) {
            if (const std::size_t length = identifier_at(text, p); length != 0) {
                out.append(text.substr(copied, p - copied));
                out += private_marker;
                copied = p + length;
                p = copied - 1;
                after_word = (byte_kinds.of(text[p]) & ByteKinds::word) != 0;
                continue;
            }
        }
        after_word = (kind & ByteKinds::word) != 0;
    }
    out.append(text.substr(copied));
}

}  // namespace

Scrubber::Scrubber(std::span<const std::string> private_values) {
    for (const std::string& form : search_form_texts(private_values)) {
        std::string lower = detail::ascii_lower(form);
        std::vector<std::size_t> fallback = borders_of(lower);
        forms_.push_back({std::move(lower), std::move(fallback)});
    }
}

std::string Scrubber::scrub(std::string_view text) const {
    Room room;
    std::string out;
    out.reserve(text.size());
    scrub_into(text, out, room);
    return out;
}

// A stretch of the text is original bytes, or a hidden span that becomes
// one marker. Later forms search only the original stretches: a short value
// such as "iva" must not match inside a "<private>" that an earlier form
// wrote.
void Scrubber::scrub_into(std::string_view text, std::string& out, Room& room) const {
    using Piece = Room::Piece;
    std::vector<Piece>& pieces = room.pieces_;
    pieces.assign(1, Piece{0, text.size(), false});
    if (!forms_.empty()) {
        // ASCII lower-casing keeps every byte in place, so hits in the copy
        // are hits in the text.
        detail::ascii_lower_into(text, room.lower_);
        const std::string_view lower = room.lower_;
        for (const SearchForm& form : forms_) {
            std::vector<Piece>& next = room.next_;
            next.clear();
            for (const Piece& piece : pieces) {
                std::size_t from = piece.begin;
                if (!piece.hidden) {
                    hits_of(lower.substr(piece.begin, piece.end - piece.begin), form.lower, form.fallback, room.hits_);
                    for (const std::size_t hit : room.hits_) {
                        const std::size_t at = piece.begin + hit;
                        if (at > from) next.push_back({from, at, false});
                        next.push_back({at, at + form.lower.size(), true});
                        from = at + form.lower.size();
                    }
                }
                if (from == piece.begin) {
                    next.push_back(piece);
                } else if (from < piece.end) {
                    next.push_back({from, piece.end, false});
                }
            }
            pieces.swap(next);
        }
    }
    // Text in which no value was found goes to the identifier search as it
    // is, without a copy first.
    if (pieces.size() == 1 && !pieces.front().hidden) {
        hide_identifiers(text, out);
        return;
    }
    std::string& joined = room.joined_;
    joined.clear();
    for (const Piece& piece : pieces) {
        joined += piece.hidden ? private_marker : text.substr(piece.begin, piece.end - piece.begin);
    }
    hide_identifiers(joined, out);
}

std::string scrub_private_tokens(std::string_view text, std::span<const std::string> private_values) {
    return Scrubber(private_values).scrub(text);
}

std::string strip_ansi_escapes(std::string_view text) {
    constexpr char escape = '\x1b';
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != escape) {
            out.push_back(text[i]);
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '[') {
            // A control sequence runs to its final letter; unterminated, it
            // takes the rest of the text with it.
            std::size_t end = i + 2;
            while (end < text.size() &&
                   !((text[end] >= 'a' && text[end] <= 'z') || (text[end] >= 'A' && text[end] <= 'Z'))) {
                ++end;
            }
            i = end;
        }
        // Any other escape loses only the ESC byte.
    }
    return out;
}

}  // namespace kelvoranth::privacy
