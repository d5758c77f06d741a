/*
 * Reads memory sizes, the processor name, the CPU count and the system's name from text files
 * below a given root. Each reader goes from raw text to a checked value and gives none when the
 * source is missing or malformed, so a caller can tell "unknown" from a real figure. Names are
 * passed through lossy_utf8 on the way out. The readers share no state and can be called in any
 * order.
 */
#include <dirent.h>

#include <array>
#include <cerrno>
#include <limits>
#include <system_error>

#include "platform/handles.h"
#include "platform/pc_facts_linux_impl.h"
#include "platform/utf8_text.h"

namespace kelvoranth::platform::facts {
namespace {

namespace fs = std::filesystem;

bool is_memory_block_name(std::string_view name) noexcept {
    // The length test refuses a bare "memory", which the digit loop would otherwise accept for
    // having nothing to check. "memory12" passes, "memory_x" does not.
    if (!name.starts_with("memory") || name.size() == 6) return false;
    for (const char c : name.substr(6)) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

}  // namespace

std::optional<std::uint64_t> installed_memory_bytes(const fs::path& root) {
    const fs::path folder = root / "sys/devices/system/memory";
    const std::optional<std::string> block_text = read_value(folder / "block_size_bytes");
    if (!block_text) return std::nullopt;
    // The kernel writes this size in hexadecimal without a prefix: "8000000" is 134217728 bytes,
    // or 128 MiB.
    const std::optional<std::uint64_t> block_bytes = parse_hex(*block_text);
    if (!block_bytes || *block_bytes == 0) return std::nullopt;
    // A machine has a block for every 128 MiB or so, a few hundred in all:
    // each state is opened beside the listed folder, not from the root.
    const UniqueDir listing(::opendir(folder.c_str()));
    if (!listing) return std::nullopt;
    // The descriptor still belongs to the listing, which closes it, so it must not be closed here.
    const int folder_fd = ::dirfd(listing.get());
    std::uint64_t online_blocks = 0;
    std::string state;
    for (;;) {
        // readdir returns null both at the end and on failure, and only errno tells them apart. It
        // is cleared on each round because the file reads below may have set it.
        errno = 0;
        const dirent* entry = ::readdir(listing.get());
        if (entry == nullptr) break;
        if (!is_memory_block_name(entry->d_name)) continue;
        state.assign(entry->d_name).append("/state");
        const std::optional<std::string> text = read_file_at(folder_fd, state.c_str());
        // A block whose state cannot be read counts as not online and does not end the walk.
        if (text && trim_ascii(*text) == "online") ++online_blocks;
    }
    // A walk cut short would give too small a sum: better none than wrong.
    if (errno != 0 || online_blocks == 0 || online_blocks > u64_max / *block_bytes) return std::nullopt;
    // The division above has ruled out overflow. With 128 online blocks of 134217728 bytes the
    // result is 17179869184, or 16 GiB.
    return online_blocks * *block_bytes;
}

std::optional<std::uint64_t> total_memory_bytes(const fs::path& root) {
    const std::optional<std::string> meminfo = read_file(root / "proc/meminfo");
    if (!meminfo) return std::nullopt;
    const std::optional<std::uint64_t> bytes = meminfo_bytes(*meminfo, "MemTotal");
    if (!bytes || *bytes == 0) return std::nullopt;
    return bytes;
}

std::optional<std::string> cpu_model_name(const fs::path& root) {
    // This file repeats its entries for each logical CPU, so a large machine can exceed the
    // default limit; hence the larger one.
    const std::optional<std::string> cpuinfo = read_file(root / "proc/cpuinfo", table_file_limit);
    if (!cpuinfo) return std::nullopt;
    for (const std::string_view line : lines_of(*cpuinfo)) {
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || trim_ascii(line.substr(0, colon)) != "model name") continue;
        const std::string_view name = trim_ascii(line.substr(colon + 1));
        // An empty first name ends the search; later entries are not tried.
        if (name.empty()) return std::nullopt;
        return lossy_utf8(name);
    }
    return std::nullopt;
}

std::optional<std::uint64_t> cpu_list_count(std::string_view list) noexcept {
    list = trim_ascii(list);
    if (list.empty()) return std::nullopt;
    std::uint64_t count = 0;
    while (true) {
        const std::size_t comma = list.find(',');
        // Without a comma the position is npos and substr takes the whole rest, so the last range
        // needs no special case.
        const std::string_view range = list.substr(0, comma);
        const std::size_t dash = range.find('-');
        const std::optional<std::uint64_t> first = parse_decimal(range.substr(0, dash));
        // A single number is a range with equal ends, so "9" counts as one CPU.
        const std::optional<std::uint64_t> last =
            dash == std::string_view::npos ? first : parse_decimal(range.substr(dash + 1));
        // The order matters: once last is known not to be below first, the subtraction cannot
        // wrap. The test uses >= because the next line adds one more.
        if (!first || !last || *last < *first || *last - *first >= u64_max - count) return std::nullopt;
        // For "0-7,9" the first range adds 8 and the second 1, giving 9.
        count += *last - *first + 1;
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return count;
}

std::string shell_value(std::string_view raw) {
    std::string value;
    // Holds the quote character now open, or 0 outside quotes. Inside single quotes a backslash is
    // an ordinary character.
    char quote = 0;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (quote == '\'') {
            if (c == '\'')
                quote = 0;
            else
                value += c;
        } else if (c == '\'' || c == '"') {
            if (quote == c)
                quote = 0;
            else if (quote == 0)
                quote = c;
            else
                value += c;
        } else if (c == '\\' && i + 1 < raw.size()) {
            // Inside double quotes only $ ` " \ are escaped; outside, any character.
            const char next = raw[i + 1];
            const bool escapes = quote == 0 || next == '$' || next == '`' || next == '"' || next == '\\';
            // Stepping over the escaped character keeps an escaped quote from being taken as the
            // closing one. A backslash that escapes nothing is kept, and its follower is handled
            // on the next round.
            if (escapes) ++i;
            value += escapes ? next : c;
        } else {
            value += c;
        }
    }
    return value;
}

std::optional<std::string> os_pretty_name(const fs::path& root) {
    constexpr std::array<std::string_view, 2> files{"etc/os-release", "usr/lib/os-release"};
    constexpr std::string_view key = "PRETTY_NAME=";
    for (const std::string_view file : files) {
        const std::optional<std::string> text = read_file(root / file);
        if (!text) continue;
        std::optional<std::string> name;
        for (const std::string_view line : lines_of(*text)) {
            const std::string_view trimmed = trim_ascii(line);
            // A later assignment replaces an earlier one, as it would in a shell.
            if (trimmed.starts_with(key)) name = shell_value(trimmed.substr(key.size()));
        }
        // A blank name is treated like a missing one, so the next file is tried.
        if (name && !trim_ascii(*name).empty()) return lossy_utf8(trim_ascii(*name));
    }
    return std::nullopt;
}

}  // namespace kelvoranth::platform::facts
