// What each anonymising pass keeps and what it replaces.
#include "privacy/anonymize.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/uchar.h>

#include "platform/utf8_text.h"
#include "privacy/anonymize_impl.h"
#include "privacy/privacy.h"
#include "privacy/text_impl.h"

namespace kelvoranth::privacy {

namespace {

constexpr std::string_view user_marker = "<user>";

// One character of UTF-8 text; a broken sequence reads as U+FFFD.
char32_t decode_at(std::string_view text, std::size_t at, std::size_t* length = nullptr) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t size = 1;
    char32_t value = lead;
    if (lead >= 0xF0) {
        size = 4;
        value = lead & 0x07U;
    } else if (lead >= 0xE0) {
        size = 3;
        value = lead & 0x0FU;
    } else if (lead >= 0xC0) {
        // For the two bytes C3 A9 the lead gives 0x03, and the loop below makes it (0x03 << 6) |
        // 0x29 = 0xE9, which is "é".
        size = 2;
        value = lead & 0x1FU;
    } else if (lead >= 0x80) {
        // 0x80 to 0xBF only continue a character and cannot start one; size 0 marks that as
        // broken.
        size = 0;
    }
    // Also catches a sequence cut off by the end of the text, before the loop could read past it.
    // A broken sequence counts as one byte long, so a caller can go on at the next byte.
    if (size == 0 || at + size > text.size()) {
        if (length != nullptr) *length = 1;
        return U'\uFFFD';
    }
    for (std::size_t i = 1; i < size; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) {
            if (length != nullptr) *length = 1;
            return U'\uFFFD';
        }
        value = (value << 6) | (next & 0x3FU);
    }
    if (length != nullptr) *length = size;
    return value;
}

// Needs at > 0, since at - 1 would wrap around. It steps back over continuation bytes, at most
// three, because a UTF-8 character has no more than four bytes.
std::size_t previous_start(std::string_view text, std::size_t at) {
    std::size_t start = at - 1;
    for (int steps = 0; steps < 3 && start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80; ++steps) {
        --start;
    }
    return start;
}

// None at the start of the text, so the callers treat a line's edge as no neighbour at all.
std::optional<char32_t> char_before(std::string_view text, std::size_t at) {
    if (at == 0) return std::nullopt;
    return decode_at(text, previous_start(text, at));
}

std::optional<char32_t> char_after(std::string_view text, std::size_t at) {
    if (at >= text.size()) return std::nullopt;
    return decode_at(text, at);
}

// Alphabetic, or a number of any script (decimal, letter or other numbers).
bool is_alphanumeric(char32_t c) {
    const auto code = static_cast<UChar32>(c);
    if (u_isUAlphabetic(code)) return true;
    const auto type = static_cast<UCharCategory>(u_charType(code));
    return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

bool is_ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Keeps what group 1 captured and puts the marker after it; the rest of the match is dropped.
std::string with_group_one(const detail::PassMatch& match, std::string_view marker) {
    std::string out(match.groups[1]);
    out += marker;
    return out;
}

// Pass 1: a user folder keeps a placeholder or shared name.
std::optional<std::string> user_folder(const detail::PassMatch& match) {
    if (is_generic_user_name(match.groups[2])) return std::nullopt;
    return with_group_one(match, user_marker);
}

// Passes 2 and 3: the value always goes.
std::optional<std::string> user_setting(const detail::PassMatch& match) { return with_group_one(match, user_marker); }

// Pass 4: "git@host" is a clone address, not a person.
std::optional<std::string> mail_address(const detail::PassMatch& match) {
    // Compared in lower case, so "Git@host" stays as well.
    if (detail::ascii_lower(match.groups[1]) == "git") return std::nullopt;
    return std::string(private_marker);
}

// Pass 5: the all-zero and the broadcast address say nothing about the PC.
std::optional<std::string> hardware_address(const detail::PassMatch& match) {
    // Only the hexadecimal digits are compared, so the separators between the pairs make no
    // difference to the two exceptions.
    std::string digits;
    for (char c : match.whole_text()) {
        if (is_hex_digit(c)) digits += c;
    }
    if (std::ranges::all_of(digits, [](char c) { return c == '0'; })) return std::nullopt;
    if (detail::ascii_lower(digits) == "ffffffffffff") return std::nullopt;
    return std::string(private_marker);
}

// None for an empty text, for anything but ASCII digits and for a number too large for unsigned.
// Leading zeros are read as decimal: "010" is 10.
std::optional<unsigned> ascii_number(std::string_view digits) {
    unsigned value = 0;
    if (digits.empty() || !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

bool is_special_ipv4(unsigned a, unsigned b) {
    return a == 0 || a == 10 || a == 127 || a > 223 || (a == 169 && b == 254) || (a == 100 && b >= 64 && b <= 127) ||
           (a == 192 && b == 168) || (a == 172 && b >= 16 && b <= 31);
}

// The text just before an address reads like a version ("version 1.2.3.4",
// "build=…", "driver …"): the last 12 characters, trimmed of white space,
// separators and white space again, lower-cased.
bool follows_version_word(std::string_view before) {
    // Counts characters rather than bytes, so the cut never splits a valid one. For "driver
    // version: " the last twelve are "er version: "; trimming the space, the colon and any space
    // before it leaves "er version", which ends with "version".
    std::size_t start = before.size();
    for (int count = 0; count < 12 && start > 0; ++count) start = previous_start(before, start);
    std::string_view context = before.substr(start);
    auto trim_end_space = [](std::string_view text) {
        const std::string_view trimmed = platform::trim_white_space(text);
        // Only the end is trimmed: keep what leads the text.
        return trimmed.empty() ? std::string_view()
                               : text.substr(0, static_cast<std::size_t>(trimmed.data() - text.data()) + trimmed.size());
    };
    context = trim_end_space(context);
    while (!context.empty() && (context.back() == '=' || context.back() == ':')) context.remove_suffix(1);
    context = trim_end_space(context);
    const std::string lower = detail::ascii_lower(context);
    // "ver." needs its own entry because the trimming removes no full stop.
    constexpr std::array<std::string_view, 6> words = {"version", "ver", "ver.", "build", "driver", "v"};
    return std::ranges::any_of(words, [&](std::string_view word) { return lower.ends_with(word); });
}

// Pass 6: only a public IPv4 address outside a version or a longer number.
std::optional<std::string> ipv4_address(const detail::PassMatch& match) {
    // A letter, digit, dot or underscore right before means the match is the tail of something
    // longer, as in "5.1.2.3.4".
    if (auto before = char_before(match.input, match.start)) {
        if (is_alphanumeric(*before) || *before == U'.' || *before == U'_') return std::nullopt;
    }
    if (auto after = char_after(match.input, match.end)) {
        if (is_alphanumeric(*after) || *after == U'_') return std::nullopt;
        // A dot alone may just end the sentence, so "8.8.8.8." is still an address; only a digit
        // after the dot, as in "8.8.8.8.1", makes it a longer number.
        if (*after == U'.') {
            if (auto next = char_after(match.input, match.end + 1); next && is_ascii_digit(*next)) return std::nullopt;
        }
    }
    std::array<unsigned, 4> numbers{};
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const auto number = ascii_number(match.groups[i + 1]);
        // One number above 255 means this is no address, and the match stays.
        if (!number || *number > 255) return std::nullopt;
        numbers[i] = *number;
    }
    if (is_special_ipv4(numbers[0], numbers[1])) return std::nullopt;
    if (follows_version_word(match.before())) return std::nullopt;
    return std::string(private_marker);
}

// The edge of the text touches nothing. A neighbouring colon counts, since the match would then be
// only a part of a longer run of groups.
bool touches_ipv6(std::optional<char32_t> c) { return c && (is_alphanumeric(*c) || *c == U':' || *c == U'_'); }

// Pass 7: a real IPv6 address with at least one non-zero digit.
std::optional<std::string> ipv6_address(const detail::PassMatch& match) {
    if (touches_ipv6(char_before(match.input, match.start)) || touches_ipv6(char_after(match.input, match.end))) {
        return std::nullopt;
    }
    const std::string_view text = match.whole_text();
    std::vector<std::string_view> groups;
    // Splits at each colon and keeps empty pieces: "fe80::1" gives "fe80", "" and "1". The piece
    // after the last colon is added before the loop ends.
    for (std::size_t from = 0;;) {
        const std::size_t colon = text.find(':', from);
        groups.push_back(text.substr(from, colon == std::string_view::npos ? std::string_view::npos : colon - from));
        if (colon == std::string_view::npos) break;
        from = colon + 1;
    }
    // The full form has eight groups and none of them empty. A clock time such as "12:30:45" has
    // three groups and no "::", so it fits neither form and stays.
    const bool full_form =
        groups.size() == 8 && std::ranges::none_of(groups, [](std::string_view group) { return group.empty(); });
    // An address may shorten its zeros only once, so "1::2::3" with two double colons is no
    // address.
    std::size_t double_colons = 0;
    for (std::size_t at = text.find("::"); at != std::string_view::npos; at = text.find("::", at + 2)) ++double_colons;
    const bool short_form = double_colons == 1 && !text.starts_with("::");
    if (!full_form && !short_form) return std::nullopt;
    // Any character besides zeros and colons is enough; "0::0" has none and stays.
    const bool has_non_zero = std::ranges::any_of(text, [](char c) { return c != ':' && c != '0'; });
    if (!has_non_zero) return std::nullopt;
    return std::string(private_marker);
}

// Pass 8: the nil UUID stays.
std::optional<std::string> uuid(const detail::PassMatch& match) {
    if (std::ranges::all_of(match.whole_text(), [](char c) { return c == '0' || c == '-'; })) return std::nullopt;
    return std::string(private_marker);
}

// Ten characters are "0x" and eight digits, a 32-bit value such as "0x1234ABCD". One digit more
// and the value no longer counts as short, so pass 9 replaces it unless it is a placeholder.
bool is_short_hex_literal(std::string_view value) {
    if (value.size() > 10 || !(value.starts_with("0x") || value.starts_with("0X"))) return false;
    return std::ranges::all_of(value.substr(2), is_hex_digit);
}

// Pass 9: short hexadecimal literals and placeholders stay.
std::optional<std::string> serial(const detail::PassMatch& match) {
    const std::string_view value = match.groups[2];
    if (is_short_hex_literal(value) || is_generic_user_name(value)) return std::nullopt;
    return with_group_one(match, private_marker);
}

// The order is the pass numbering: pass n takes entry n - 1, so an entry moved here would judge
// another pattern's matches. The array is built once, on first use, and only read afterwards,
// which lets several threads share it.
const std::array<detail::PassDecision, 9>& pass_decisions() {
    static const std::array<detail::PassDecision, 9> decisions = {
        user_folder,  user_setting, user_setting, mail_address, hardware_address,
        ipv4_address, ipv6_address, uuid,         serial,
    };
    return decisions;
}

}  // namespace

// The first character is tested before any trimming, the shared names after trimming and in lower
// case, so " Public " is generic. An empty candidate is not.
bool is_generic_user_name(std::string_view candidate) {
    if (!candidate.empty()) {
        constexpr std::string_view placeholder_starts = "$%*<[~";
        if (placeholder_starts.find(candidate.front()) != std::string_view::npos) return true;
    }
    const std::string name = detail::ascii_lower(platform::trim_white_space(candidate));
    constexpr std::array<std::string_view, 5> shared = {"public", "shared", "default", "all users", "default user"};
    return std::ranges::find(shared, name) != shared.end();
}

namespace detail {

// Each pass reads what the one before it wrote, so the order matters. A value that has already
// become "<private>" starts with "<", which is_generic_user_name takes for a placeholder, and pass
// 9 therefore leaves it alone.
std::string anonymize_log_within(std::string_view text, std::uint32_t match_limit) {
    // The patterns read characters: bytes that are no UTF-8 become U+FFFD
    // first, as every other reader of outside text shows them.
    std::string current = is_valid_utf8(text) ? std::string(text) : lossy_utf8(text);
    for (int pass = 1; pass <= 9; ++pass) {
        auto next = run_pass(pass, current, pass_decisions()[static_cast<std::size_t>(pass - 1)], match_limit);
        // A pass that could not finish has not looked at the whole line, so
        // nothing of it may go out.
        if (!next) return std::string(private_marker);
        current = std::move(*next);
    }
    return current;
}

}  // namespace detail

// The budget holds for each search, not for the line as a whole.
std::string anonymize_log(std::string_view text) {
    return detail::anonymize_log_within(text, detail::default_match_limit);
}

}  // namespace kelvoranth::privacy
