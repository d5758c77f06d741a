// IPv4 and IPv6 host forms. IPv4 takes every number form browsers take
// (0x7f.1, 0177.0.0.1, 2130706433), so address checks see what a request
// would reach, not what the text seems to say.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "net/url_impl.h"

namespace kelvoranth::net::detail {

namespace {

// Anything above this is out of range for every position; parsing stops
// growing there so long digit runs cannot overflow.
constexpr std::uint64_t too_big = std::uint64_t{1} << 33;

// The result holds at least one part, so callers may use back() without a check: empty text gives
// one empty part, and "1." gives "1" and "". The views point into the storage behind `text` and
// must not outlive it.
std::vector<std::string_view> split_dots(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = text.find('.', start);
        if (dot == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, dot - start));
        start = dot + 1;
    }
}

// No value means the text is not a number at all. A number too large for an address still comes
// back as a value, and parse_ipv4 refuses it by range.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view input) {
    if (input.empty()) return std::nullopt;
    unsigned radix = 10;
    if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
        input.remove_prefix(2);
        radix = 16;
    } else if (input.size() >= 2 && input[0] == '0') {
        input.remove_prefix(1);
        radix = 8;
    }
    // Only a bare "0x" gets here empty, and it counts as 0. The octal branch needs two characters,
    // so a lone "0" stays decimal.
    if (input.empty()) return 0;
    std::uint64_t value = 0;
    for (const char c : input) {
        const int digit = hex_value(c);
        // The radix test turns away digits that belong to a larger base: "08" is read as octal and
        // fails at the 8, and "1a" fails in decimal.
        if (digit < 0 || static_cast<unsigned>(digit) >= radix) return std::nullopt;
        // Past the limit the remaining digits are still checked but no longer added. The last
        // growth starts below 2^33, so the value stays below 2^37 even in base 16.
        if (value < too_big) value = value * radix + static_cast<unsigned>(digit);
    }
    return value;
}

}  // namespace

bool ends_in_number(std::string_view domain) {
    std::vector<std::string_view> parts = split_dots(domain);
    if (parts.back().empty()) {
        if (parts.size() == 1) return false;
        parts.pop_back();
    }
    const std::string_view last = parts.back();
    // A last label of plain digits counts even when it is no valid number: "09" would fail below
    // as octal, yet the answer here is true.
    if (!last.empty() && last.find_first_not_of("0123456789") == std::string_view::npos) return true;
    return parse_ipv4_number(last).has_value();
}

std::expected<std::uint32_t, UrlError> parse_ipv4(std::string_view input) {
    std::vector<std::string_view> parts = split_dots(input);
    // One trailing dot is allowed, so "1.2.3.4." has four parts. A lone empty part is kept and
    // fails as a number below, so `numbers` is never empty when back() is called.
    if (parts.back().empty() && parts.size() > 1) parts.pop_back();
    if (parts.size() > 4) return std::unexpected(UrlError::invalid_ipv4);
    std::vector<std::uint64_t> numbers;
    for (const std::string_view part : parts) {
        const auto number = parse_ipv4_number(part);
        if (!number) return std::unexpected(UrlError::invalid_ipv4);
        numbers.push_back(*number);
    }
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
        if (numbers[i] > 255) return std::unexpected(UrlError::invalid_ipv4);
    }
    // The last number fills every byte the earlier ones left: "127.1" is 127.0.0.1.
    const std::uint64_t last_limit = std::uint64_t{1} << (8 * (5 - numbers.size()));
    if (numbers.back() >= last_limit) return std::unexpected(UrlError::invalid_ipv4);
    std::uint64_t address = numbers.back();
    // "1.2.3" starts from 3 and adds 1 << 24 and 2 << 16, which gives 1.2.0.3.
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
    return static_cast<std::uint32_t>(address);
}

std::expected<std::array<std::uint16_t, 8>, UrlError> parse_ipv6(std::string_view input) {
    const auto fail = std::unexpected(UrlError::invalid_ipv6);
    std::array<std::uint16_t, 8> address{};
    std::size_t group = 0;
    // The group index at which "::" stood. Groups read after it are stored right behind it first
    // and moved to the end once the input is used up.
    std::optional<std::size_t> compress;
    std::size_t p = 0;
    // Reading past the end yields a NUL, which may also be a real input byte, so tests that depend
    // on the end ask at_end() as well.
    const auto at = [&](std::size_t i) { return i < input.size() ? input[i] : '\0'; };
    const auto at_end = [&] { return p >= input.size(); };

    if (at(p) == ':') {
        if (at(p + 1) != ':') return fail;
        p += 2;
        // "::" stands for at least one zero group, so it uses up an index of its own.
        ++group;
        compress = group;
    }
    while (!at_end()) {
        if (group == 8) return fail;
        if (at(p) == ':') {
            // A second "::" would leave it open how many zeros each one stands for.
            if (compress) return fail;
            ++p;
            ++group;
            compress = group;
            continue;
        }
        unsigned value = 0;
        std::size_t length = 0;
        while (length < 4 && !at_end() && is_ascii_hex(at(p))) {
            value = value * 16 + static_cast<unsigned>(hex_value(at(p)));
            ++p;
            ++length;
        }
        if (at(p) == '.' && !at_end()) {
            // A dotted IPv4 tail fills the last two groups.
            if (length == 0) return fail;
            // The digits just read as hex were really the first decimal part, so step back and
            // read them again as decimal.
            p -= length;
            if (group > 6) return fail;
            int numbers_seen = 0;
            while (!at_end()) {
                std::optional<unsigned> ipv4_part;
                if (numbers_seen > 0) {
                    if (at(p) == '.' && numbers_seen < 4) {
                        ++p;
                    } else {
                        return fail;
                    }
                }
                if (at_end() || !is_ascii_digit(at(p))) return fail;
                while (!at_end() && is_ascii_digit(at(p))) {
                    const auto number = static_cast<unsigned>(at(p) - '0');
                    if (!ipv4_part) {
                        ipv4_part = number;
                    } else if (*ipv4_part == 0) {
                        // A part that is already 0 takes no further digit, so "01" is refused
                        // while a plain "0" is fine.
                        return fail;
                    } else {
                        ipv4_part = *ipv4_part * 10 + number;
                    }
                    if (*ipv4_part > 255) return fail;
                    ++p;
                }
                // Two parts share one group: 192 then 168 gives 192 * 0x100 + 168 = 0xc0a8. The
                // group index moves on after the second and the fourth part.
                address[group] = static_cast<std::uint16_t>(address[group] * 0x100 + *ipv4_part);
                ++numbers_seen;
                if (numbers_seen == 2 || numbers_seen == 4) ++group;
            }
            if (numbers_seen != 4) return fail;
            break;
        }
        if (!at_end() && at(p) == ':') {
            ++p;
            // A single ':' must be followed by another group, so "1:" fails here.
            if (at_end()) return fail;
        } else if (!at_end()) {
            return fail;
        }
        address[group] = static_cast<std::uint16_t>(value);
        ++group;
    }
    if (compress) {
        std::size_t swaps = group - *compress;
        group = 7;
        // Swap the groups after "::" to the back, last one first; the zeros they trade places with
        // fill the gap. For "::1", `compress` is 1 and `group` is 2, so one swap moves the 1 from
        // index 1 to index 7.
        while (group != 0 && swaps > 0) {
            std::swap(address[group], address[*compress + swaps - 1]);
            --group;
            --swaps;
        }
    } else if (group != 8) {
        return fail;
    }
    return address;
}

std::string serialize_ipv4(std::uint32_t address) {
    return fmt::format("{}.{}.{}.{}", address >> 24, (address >> 16) & 0xff, (address >> 8) & 0xff, address & 0xff);
}

std::string serialize_ipv6(const std::array<std::uint16_t, 8>& groups) {
    // The first longest run of two or more zero groups becomes "::".
    std::size_t best_start = 8;
    // Starting at 1 means a single zero group is never shortened, and the strict comparison below
    // keeps the first of two equally long runs. A `best_start` of 8 matches no index, so then
    // nothing is shortened.
    std::size_t best_length = 1;
    for (std::size_t i = 0; i < 8;) {
        if (groups[i] != 0) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < 8 && groups[end] == 0) ++end;
        if (end - i > best_length) {
            best_start = i;
            best_length = end - i;
        }
        i = end;
    }
    std::string out;
    bool ignore_zero = false;
    for (std::size_t i = 0; i < 8; ++i) {
        if (ignore_zero && groups[i] == 0) continue;
        ignore_zero = false;
        if (i == best_start) {
            // After an earlier group its own ':' is already written, so one more completes the
            // "::"; at index 0 both are needed.
            out += i == 0 ? "::" : ":";
            ignore_zero = true;
            continue;
        }
        out += fmt::format("{:x}", groups[i]);
        if (i != 7) out.push_back(':');
    }
    return out;
}

}  // namespace kelvoranth::net::detail
