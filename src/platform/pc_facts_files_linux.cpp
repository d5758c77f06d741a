/*
 * Reads small system files whole and turns their text into trimmed values, lines and numbers.
 * Paths and folder-relative names go through the same bounded read, and the parsers then work on
 * the bytes it returns. Failure is an empty optional throughout, with no reason given. The
 * trimming and line splitting return views into the caller's text, which must outlive them.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

#include "platform/handles.h"
#include "platform/pc_facts_linux_impl.h"

namespace kelvoranth::platform::facts {
namespace {

bool is_ascii_space(char c) noexcept {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

int hex_digit(char c) noexcept {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

namespace {

// An empty file gives an empty string, not none. A file longer than `limit` gives none rather than
// its first part; exactly `limit` bytes still pass.
std::optional<std::string> read_opened(const UniqueFd& fd, std::size_t limit) {
    if (!fd) return std::nullopt;
    // Asks about the open descriptor rather than the path, so the file checked is the one read.
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    // sysfs and /proc report sizes that are not their contents' length, so
    // read until the end rather than trusting st_size.
    std::string bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        if (bytes.size() + static_cast<std::size_t>(got) > limit) return std::nullopt;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
}

// Non-blocking, so that a pipe standing where a file should be cannot hold
// the probe; anything but a regular file is refused right after.
constexpr int read_flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;

}  // namespace

std::optional<std::string> read_file(const std::filesystem::path& path, std::size_t limit) {
    return read_opened(UniqueFd(::open(path.c_str(), read_flags)), limit);
}

// `folder` stays open and remains the caller's. By openat's rules it is ignored when `relative` is
// an absolute path.
std::optional<std::string> read_file_at(int folder, const char* relative, std::size_t limit) {
    return read_opened(UniqueFd(::openat(folder, relative, read_flags)), limit);
}

// A file holding only white space counts as having no value.
std::optional<std::string> read_value(const std::filesystem::path& path) {
    const std::optional<std::string> bytes = read_file(path);
    if (!bytes) return std::nullopt;
    const std::string_view value = trim_ascii(*bytes);
    if (value.empty()) return std::nullopt;
    return std::string(value);
}

std::string_view trim_ascii(std::string_view text) noexcept {
    while (!text.empty() && is_ascii_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_ascii_space(text.back())) text.remove_suffix(1);
    return text;
}

// A final newline adds no empty line, but blank lines inside are kept: "a\n\nb\n" gives "a", ""
// and "b". A '\r' stays on its line.
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::optional<std::uint64_t> parse_hex(std::string_view text) noexcept {
    if (text.starts_with("0x") || text.starts_with("0X")) text.remove_prefix(2);
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        const int digit = hex_digit(c);
        // Tested before the shift, which would otherwise push the top digit out. Leading zeros may
        // exceed 16 digits.
        if (digit < 0 || value > (u64_max >> 4U)) return std::nullopt;
        value = (value << 4U) | static_cast<std::uint64_t>(digit);
    }
    return value;
}

std::optional<std::uint64_t> parse_decimal(std::string_view text) noexcept {
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Rearranged so that the test itself cannot overflow: 18446744073709551615 passes, while
        // the same number ending in 6 is refused.
        if (value > (u64_max - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

std::string hex4(std::uint16_t id) {
    constexpr std::string_view digits = "0123456789abcdef";
    std::string text(4, '0');
    unsigned value = id;
    // Fills from the right, lowest digit first, so 0x2 becomes "0002".
    for (std::size_t i = 0; i < 4; ++i, value >>= 4U) text[3 - i] = digits[value & 0x0FU];
    return text;
}

std::optional<std::uint64_t> meminfo_bytes(std::string_view meminfo, std::string_view key) {
    for (const std::string_view line : lines_of(meminfo)) {
        // The colon must follow at once, so the key "Mem" does not match "MemTotal:".
        if (!line.starts_with(key) || line.size() <= key.size() || line[key.size()] != ':') continue;
        std::string_view value = trim_ascii(line.substr(key.size() + 1));
        if (value.ends_with("kB")) value = trim_ascii(value.substr(0, value.size() - 2));
        const std::optional<std::uint64_t> kib = parse_decimal(value);
        // The first line with the key decides, even when its number is bad. "16 kB" gives 16384.
        if (!kib || *kib > u64_max / 1024) return std::nullopt;
        return *kib * 1024;
    }
    return std::nullopt;
}

}  // namespace kelvoranth::platform::facts
