#pragma once
// diagnose/pe_builder.h: small Windows program images (PE32 and PE32+) laid
// out byte by byte for the export lookup's tests: DOS header, PE header,
// optional header, section headers and one section holding the export
// directory, its three tables, the names and the exported values. The image
// tells where each part lies, so a test can damage exactly one field.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv_test {

inline void put_u16(std::string& bytes, std::size_t offset, std::uint16_t value) {
    bytes.at(offset) = static_cast<char>(value & 0xff);
    bytes.at(offset + 1) = static_cast<char>(value >> 8);
}

inline void put_u32(std::string& bytes, std::size_t offset, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) bytes.at(offset + i) = static_cast<char>((value >> (8 * i)) & 0xff);
}

struct PeOptions {
    bool pe32 = false;  // magic 0x10B and the 32-bit optional header; else PE32+ (0x20B)
    // The export names in the name table's order. The name D3D12SDKVersion
    // exports `version`; every other name i exports 1000 + i, so a lookup
    // that takes the wrong name returns a wrong number instead of none.
    std::vector<std::string> names{"D3D12SDKPath", "D3D12SDKVersion"};
    std::uint32_t version = 614;
    // Section headers in all, and which of them maps the export data; the
    // others map far-away addresses that hold nothing.
    std::size_t sections = 1;
    std::size_t data_section = 0;
};

struct PeImage {
    std::string bytes;
    std::size_t pe_header = 0;     // "PE\0\0"
    std::size_t export_entry = 0;  // the export directory's entry among the data directories
    std::size_t first_section_header = 0;
    std::size_t data_section_header = 0;  // VirtualSize +8, VirtualAddress +12, SizeOfRawData +16, PointerToRawData +20
    std::uint32_t data_address = 0;       // the data section's VirtualAddress
    std::size_t data_offset = 0;          // and its PointerToRawData
    std::size_t directory = 0;            // the export directory: NumberOfNames +24, the table addresses +28, +32, +36
    std::size_t functions = 0;            // file offsets of the three tables
    std::size_t names = 0;
    std::size_t ordinals = 0;
    // One past the last byte a lookup of D3D12SDKVersion reads: its value's
    // end (0 when no name matches).
    std::size_t version_end = 0;
};

inline PeImage build_pe(const PeOptions& options) {
    constexpr std::size_t pe_header = 0x80;
    constexpr std::uint32_t data_address = 0x1000;
    const std::size_t optional_size = options.pe32 ? 224 : 240;
    const std::size_t directories = pe_header + 24 + (options.pe32 ? 96 : 112);
    const std::size_t first_section = pe_header + 24 + optional_size;
    const std::size_t headers_end = first_section + 40 * options.sections;
    const std::size_t data_offset = (headers_end + 0x1ff) / 0x200 * 0x200;

    // The export data, as offsets from the start of its section.
    const std::size_t count = options.names.size();
    const std::size_t functions = 40;
    const std::size_t names = functions + 4 * count;
    const std::size_t ordinals = names + 4 * count;
    std::size_t strings = ordinals + 2 * count;
    std::vector<std::size_t> name_at;
    for (const std::string& name : options.names) {
        name_at.push_back(strings);
        strings += name.size() + 1;
    }
    const std::size_t values = (strings + 3) / 4 * 4;
    const std::size_t data_size = values + 4 * count;

    PeImage image;
    std::string& bytes = image.bytes;
    bytes.assign(data_offset + data_size, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    put_u32(bytes, 60, pe_header);
    bytes.replace(pe_header, 4, std::string_view("PE\0\0", 4));
    put_u16(bytes, pe_header + 4, options.pe32 ? 0x14c : 0x8664);
    put_u16(bytes, pe_header + 6, static_cast<std::uint16_t>(options.sections));
    put_u16(bytes, pe_header + 20, static_cast<std::uint16_t>(optional_size));
    put_u16(bytes, pe_header + 24, options.pe32 ? 0x10B : 0x20B);
    put_u32(bytes, directories - 4, 16);  // NumberOfRvaAndSizes
    put_u32(bytes, directories, data_address);
    put_u32(bytes, directories + 4, 40);

    for (std::size_t index = 0; index < options.sections; ++index) {
        const std::size_t header = first_section + 40 * index;
        if (index == options.data_section) {
            bytes.replace(header, 6, ".edata");
            put_u32(bytes, header + 8, static_cast<std::uint32_t>(data_size));
            put_u32(bytes, header + 12, data_address);
            put_u32(bytes, header + 16, static_cast<std::uint32_t>(data_size));
            put_u32(bytes, header + 20, static_cast<std::uint32_t>(data_offset));
        } else {
            bytes.replace(header, 5, ".fill");
            put_u32(bytes, header + 8, 0x100);
            put_u32(bytes, header + 12, static_cast<std::uint32_t>(0x100000 + 0x1000 * index));
        }
    }

    const auto address = [&](std::size_t in_section) { return static_cast<std::uint32_t>(data_address + in_section); };
    const std::size_t directory = data_offset;
    put_u32(bytes, directory + 16, 1);  // ordinal base: not part of the table index
    put_u32(bytes, directory + 20, static_cast<std::uint32_t>(count));
    put_u32(bytes, directory + 24, static_cast<std::uint32_t>(count));
    put_u32(bytes, directory + 28, address(functions));
    put_u32(bytes, directory + 32, address(names));
    put_u32(bytes, directory + 36, address(ordinals));
    for (std::size_t i = 0; i < count; ++i) {
        // Functions in the reverse order of the names: a lookup that indexes
        // the function table by the name's position instead of its ordinal
        // finds another name's value.
        const std::size_t slot = count - 1 - i;
        const bool is_version = options.names[i] == "D3D12SDKVersion";
        put_u32(bytes, data_offset + names + 4 * i, address(name_at[i]));
        put_u16(bytes, data_offset + ordinals + 2 * i, static_cast<std::uint16_t>(slot));
        bytes.replace(data_offset + name_at[i], options.names[i].size(), options.names[i]);
        put_u32(bytes, data_offset + functions + 4 * slot, address(values + 4 * slot));
        put_u32(bytes, data_offset + values + 4 * slot,
                is_version ? options.version : static_cast<std::uint32_t>(1000 + i));
        if (is_version && image.version_end == 0) image.version_end = data_offset + values + 4 * slot + 4;
    }

    image.pe_header = pe_header;
    image.export_entry = directories;
    image.first_section_header = first_section;
    image.data_section_header = first_section + 40 * options.data_section;
    image.data_address = data_address;
    image.data_offset = data_offset;
    image.directory = directory;
    image.functions = data_offset + functions;
    image.names = data_offset + names;
    image.ordinals = data_offset + ordinals;
    return image;
}

}  // namespace kv_test
