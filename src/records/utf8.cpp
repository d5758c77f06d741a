#include "records/utf8.h"

#include <cstddef>
#include <cstdint>

#include "base/ascii_search.h"

namespace kelvoranth::records {
namespace {

struct Prefix {
    std::size_t matched = 0;  // bytes that fit a well-formed sequence
    std::size_t wanted = 0;   // bytes the sequence needs; 0 for a byte that begins none
};

// How far the bytes at `at` follow the table of well-formed sequences of the
// Unicode standard. A sequence is well formed when matched == wanted; otherwise
// `matched` (at least 1) is its maximal ill-formed part, one U+FFFD.
Prefix match_at(std::string_view text, std::size_t at) noexcept {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(at);
    if (lead < 0x80) return {1, 1};
    Prefix p{1, 0};
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        p.wanted = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        p.wanted = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        p.wanted = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return p;
    }
    while (p.matched < p.wanted && at + p.matched < text.size()) {
        const std::uint8_t next = byte(at + p.matched);
        if (next < low || next > high) break;
        ++p.matched;
        low = 0x80;
        high = 0xBF;
    }
    return p;
}

}  // namespace

bool is_valid_utf8(std::string_view text) noexcept {
    for (std::size_t at = 0; at < text.size();) {
        // Runs of ASCII, most of any settings or log text, need no table.
        if (static_cast<std::uint8_t>(text[at]) < 0x80) {
            at += ascii_search::ascii_prefix_length(text.substr(at));
            continue;
        }
        const Prefix p = match_at(text, at);
        if (p.matched != p.wanted) return false;
        at += p.matched;
    }
    return true;
}

std::string repair_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const Prefix p = match_at(text, at);
        if (p.matched == p.wanted)
            out.append(text.substr(at, p.matched));
        else
            out.append("\xEF\xBF\xBD");
        at += p.matched;
    }
    return out;
}

}  // namespace kelvoranth::records
