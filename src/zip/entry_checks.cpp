#include "zip/entry_checks.h"

#include <cstdint>
#include <optional>

namespace kelvoranth::zip {
namespace {

// Unix file type bits that together mark a symbolic link (S_IFLNK 0xA000).
constexpr std::uint32_t link_type_bits = 0x8000 | 0x2000;

// Owner execute (S_IXUSR).
constexpr std::uint32_t owner_execute_bit = 0100;

// The Unix mode in the upper half of the external attributes; none for an
// entry made on MS-DOS or one that stores no attributes.
std::optional<std::uint32_t> unix_mode(zip_t* archive, zip_uint64_t index) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0 || attributes == 0)
        return std::nullopt;
    if (system == ZIP_OPSYS_DOS) return std::nullopt;
    return attributes >> 16;
}

bool is_separator(char c) { return c == '/' || c == '\\'; }
bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

bool is_link_entry(zip_t* archive, zip_uint64_t index) {
    const std::optional<std::uint32_t> mode = unix_mode(archive, index);
    return mode && (*mode & link_type_bits) == link_type_bits;
}

bool has_owner_execute_bit(zip_t* archive, zip_uint64_t index) {
    const std::optional<std::uint32_t> mode = unix_mode(archive, index);
    return mode && (*mode & owner_execute_bit) != 0;
}

bool is_enclosed_name(std::string_view name) {
    if (name.find('\0') != std::string_view::npos) return false;
    if (!name.empty() && is_separator(name.front())) return false;
    if (name.size() >= 2 && is_ascii_letter(name[0]) && name[1] == ':') return false;
    int depth = 0;
    std::size_t begin = 0;
    while (begin <= name.size()) {
        std::size_t end = begin;
        while (end < name.size() && !is_separator(name[end])) ++end;
        const std::string_view component = name.substr(begin, end - begin);
        if (component == "..") {
            if (depth == 0) return false;
            --depth;
        } else if (!component.empty() && component != ".") {
            ++depth;
        }
        begin = end + 1;
    }
    return true;
}

}  // namespace kelvoranth::zip
