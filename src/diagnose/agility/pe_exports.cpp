#include "diagnose/agility/pe_exports.h"

#include <algorithm>
#include <string_view>

namespace kelvoranth::diagnose::agility {
namespace {

using namespace std::string_view_literals;

constexpr std::uint16_t pe32_magic = 0x10B;
constexpr std::uint16_t pe32_plus_magic = 0x20B;
constexpr std::uint64_t section_header_size = 40;
constexpr std::string_view version_name = "D3D12SDKVersion"sv;

// Every read goes through here. Offsets are 64-bit and checked as
// `size <= length - offset`, so an offset plus a size near the top of the
// range can never wrap around into the buffer.
class FileBytes {
public:
    explicit FileBytes(std::span<const std::byte> bytes) : bytes_(bytes) {}

    [[nodiscard]] std::uint64_t size() const { return bytes_.size(); }
    [[nodiscard]] bool holds(std::uint64_t offset, std::uint64_t size) const {
        return offset <= bytes_.size() && size <= bytes_.size() - offset;
    }
    [[nodiscard]] std::optional<std::uint8_t> u8(std::uint64_t offset) const {
        if (!holds(offset, 1)) return std::nullopt;
        return static_cast<std::uint8_t>(bytes_[offset]);
    }
    [[nodiscard]] std::optional<std::uint16_t> u16(std::uint64_t offset) const {
        if (!holds(offset, 2)) return std::nullopt;
        return static_cast<std::uint16_t>(byte(offset) | byte(offset + 1) << 8);
    }
    [[nodiscard]] std::optional<std::uint32_t> u32(std::uint64_t offset) const {
        if (!holds(offset, 4)) return std::nullopt;
        return byte(offset) | byte(offset + 1) << 8 | byte(offset + 2) << 16 | byte(offset + 3) << 24;
    }

private:
    [[nodiscard]] std::uint32_t byte(std::uint64_t offset) const {
        return static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes_[offset]));
    }
    std::span<const std::byte> bytes_;
};

// The section headers as the file lays them out.
class Sections {
public:
    Sections(const FileBytes& file, std::uint64_t first_header, std::uint32_t count)
        : file_(file), first_header_(first_header), count_(std::min(count, max_pe_sections)) {}

    // The file offset of a relative address: through the first header, in
    // header order, whose range holds it. A header not wholly inside the file
    // is passed over, not taken as the end of the lookup.
    [[nodiscard]] std::optional<std::uint64_t> file_offset(std::uint32_t address) const {
        for (std::uint32_t index = 0; index < count_; ++index) {
            const std::uint64_t header = first_header_ + section_header_size * index;
            if (!file_.holds(header, section_header_size)) continue;
            const std::uint64_t virtual_size = *file_.u32(header + 8);
            const std::uint64_t virtual_address = *file_.u32(header + 12);
            const std::uint64_t raw_size = *file_.u32(header + 16);
            const std::uint64_t raw_pointer = *file_.u32(header + 20);
            // Linkers leave either size short (zero VirtualSize, or raw data
            // trimmed of its zero tail): the larger one bounds the section.
            const std::uint64_t end = virtual_address + std::max(virtual_size, raw_size);
            if (virtual_address <= address && address < end) return address - virtual_address + raw_pointer;
        }
        return std::nullopt;
    }

private:
    const FileBytes& file_;
    std::uint64_t first_header_;
    std::uint32_t count_;
};

// Where the export directory's entry of the data directories lies.
std::optional<std::uint64_t> export_entry_offset(std::uint16_t magic, std::uint64_t pe_header) {
    if (magic == pe32_plus_magic) return pe_header + 136;
    if (magic == pe32_magic) return pe_header + 120;
    return std::nullopt;
}

enum class NameMatch { yes, no, outside_file };

// A name matches when it is the 15 letters followed by its ending zero; the
// comparison stops at the first differing byte, so a short name near the end
// of the file is told apart without reading past it.
NameMatch name_matches(const FileBytes& file, std::uint64_t offset) {
    for (std::uint64_t index = 0; index <= version_name.size(); ++index) {
        const std::optional<std::uint8_t> got = file.u8(offset + index);
        if (!got) return NameMatch::outside_file;
        const auto wanted = static_cast<std::uint8_t>(index < version_name.size() ? version_name[index] : '\0');
        if (*got != wanted) return NameMatch::no;
    }
    return NameMatch::yes;
}

}  // namespace

std::optional<std::uint32_t> exported_sdk_version(std::span<const std::byte> bytes) {
    const FileBytes file(bytes);
    if (file.size() < 64 || file.u8(0) != 'M' || file.u8(1) != 'Z') return std::nullopt;
    const std::uint64_t pe_header = *file.u32(60);
    if (file.u32(pe_header) != std::optional<std::uint32_t>(0x00004550)) return std::nullopt;  // "PE\0\0"
    if (!file.holds(pe_header, 26)) return std::nullopt;

    const std::optional<std::uint64_t> entry = export_entry_offset(*file.u16(pe_header + 24), pe_header);
    if (!entry) return std::nullopt;
    const std::optional<std::uint32_t> directory_address = file.u32(*entry);
    if (!directory_address || *directory_address == 0) return std::nullopt;

    const std::uint32_t section_count = *file.u16(pe_header + 6);
    const std::uint64_t optional_header_size = *file.u16(pe_header + 20);
    const Sections sections(file, pe_header + 24 + optional_header_size, section_count);

    const std::optional<std::uint64_t> directory = sections.file_offset(*directory_address);
    if (!directory) return std::nullopt;
    const std::optional<std::uint32_t> name_count = file.u32(*directory + 24);
    const std::optional<std::uint32_t> functions_address = file.u32(*directory + 28);
    const std::optional<std::uint32_t> names_address = file.u32(*directory + 32);
    const std::optional<std::uint32_t> ordinals_address = file.u32(*directory + 36);
    if (!name_count || !functions_address || !names_address || !ordinals_address) return std::nullopt;
    const std::optional<std::uint64_t> functions = sections.file_offset(*functions_address);
    const std::optional<std::uint64_t> names = sections.file_offset(*names_address);
    const std::optional<std::uint64_t> ordinals = sections.file_offset(*ordinals_address);
    if (!functions || !names || !ordinals || *name_count == 0) return std::nullopt;

    const std::uint32_t examined = std::min(*name_count, max_export_names);
    for (std::uint64_t index = 0; index < examined; ++index) {
        const std::optional<std::uint32_t> name_address = file.u32(*names + 4 * index);
        if (!name_address) return std::nullopt;
        const std::optional<std::uint64_t> name = sections.file_offset(*name_address);
        if (!name) return std::nullopt;
        const NameMatch match = name_matches(file, *name);
        if (match == NameMatch::outside_file) return std::nullopt;
        if (match == NameMatch::no) continue;

        const std::optional<std::uint16_t> ordinal = file.u16(*ordinals + 2 * index);
        if (!ordinal) return std::nullopt;
        const std::optional<std::uint32_t> value_address = file.u32(*functions + 4 * std::uint64_t{*ordinal});
        if (!value_address) return std::nullopt;
        const std::optional<std::uint64_t> value = sections.file_offset(*value_address);
        if (!value) return std::nullopt;
        return file.u32(*value);
    }
    return std::nullopt;
}

}  // namespace kelvoranth::diagnose::agility
