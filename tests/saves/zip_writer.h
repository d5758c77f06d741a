#pragma once
// Build ZIPs written by the tests with libzip: files with Unix modes or
// MS-DOS attributes, folders, links, raw code page 437 names; then the
// bytes patched where libzip would not write a damaged archive (a wrong
// CRC, a declared size smaller than the data, a name given twice).

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace kelvoranth::saves::testing {

namespace fs = std::filesystem;

struct ZipEntry {
    enum class Kind { file, folder, link, dos_file, raw_name } kind = Kind::file;
    std::string name;
    std::string data;                   // a link's target for links
    std::uint32_t unix_mode = 0100644;  // a file's type and permission bits
};

inline ZipEntry file(std::string name, std::string data = "data") {
    return {ZipEntry::Kind::file, std::move(name), std::move(data)};
}
inline ZipEntry folder(std::string name) { return {ZipEntry::Kind::folder, std::move(name), {}}; }
inline ZipEntry link(std::string name, std::string target) {
    return {ZipEntry::Kind::link, std::move(name), std::move(target)};
}
// A file made on Unix with these type and permission bits.
inline ZipEntry file_with_mode(std::string name, std::string data, std::uint32_t unix_mode) {
    return {ZipEntry::Kind::file, std::move(name), std::move(data), unix_mode};
}
// Made on MS-DOS: its attributes never say "link", whatever it holds.
inline ZipEntry dos_file(std::string name, std::string data) {
    return {ZipEntry::Kind::dos_file, std::move(name), std::move(data)};
}
// The name's bytes stored as they are, without the UTF-8 flag.
inline ZipEntry raw_name(std::string name, std::string data = "MZ") {
    return {ZipEntry::Kind::raw_name, std::move(name), std::move(data)};
}

// A PE stub: enough for the first-bytes test to see a Windows program.
inline const std::string pe_stub = std::string("MZ\x90\x00", 4) + std::string(60, '\0');
// The start of an ELF file: a native program of this system to that test.
inline const std::string elf_stub = std::string(
                                        "\x7F"
                                        "ELF\x02\x01\x01",
                                        7) +
                                    std::string(57, '\0');

inline void put_u16(std::string& bytes, int value) {
    bytes.push_back(static_cast<char>(value & 0xFF));
    bytes.push_back(static_cast<char>((value >> 8) & 0xFF));
}
inline void append_u32(std::string& bytes, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// An archive of empty folder entries written byte by byte: libzip takes
// minutes to write tens of thousands of entries, and writes no file at all
// for an archive without any.
inline void write_folders_zip(const fs::path& path, const std::vector<std::string>& names) {
    std::string local;
    std::string central;
    for (const std::string& name : names) {
        const auto offset = static_cast<std::uint32_t>(local.size());
        const auto length = static_cast<std::uint16_t>(name.size());
        append_u32(local, 0x04034b50);
        for (const int field : {20, 0, 0, 0, 0x21}) put_u16(local, field);  // version .. date
        for (int i = 0; i < 3; ++i) append_u32(local, 0);                   // crc, sizes
        put_u16(local, length);
        put_u16(local, 0);
        local += name;
        append_u32(central, 0x02014b50);
        for (const int field : {0x0314, 20, 0, 0, 0, 0x21}) put_u16(central, field);  // made on Unix
        for (int i = 0; i < 3; ++i) append_u32(central, 0);
        for (const int field : {int{length}, 0, 0, 0, 0}) put_u16(central, field);
        append_u32(central, (040755u << 16) | 0x10);
        append_u32(central, offset);
        central += name;
    }
    std::string end;
    append_u32(end, 0x06054b50);
    put_u16(end, 0);
    put_u16(end, 0);
    put_u16(end, static_cast<int>(names.size()));
    put_u16(end, static_cast<int>(names.size()));
    append_u32(end, static_cast<std::uint32_t>(central.size()));
    append_u32(end, static_cast<std::uint32_t>(local.size()));
    put_u16(end, 0);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << local << central << end;
}

// Entries are stored uncompressed, so a test can find and patch their bytes.
inline void write_zip(const fs::path& path, const std::vector<ZipEntry>& entries) {
    if (entries.empty()) return write_folders_zip(path, {});
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(archive, nullptr) << "zip_open " << code;
    for (const ZipEntry& entry : entries) {
        zip_int64_t index = -1;
        if (entry.kind == ZipEntry::Kind::folder) {
            index = zip_dir_add(archive, entry.name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            zip_source_t* source = zip_source_buffer(archive, entry.data.data(), entry.data.size(), 0);
            const zip_flags_t encoding = entry.kind == ZipEntry::Kind::raw_name ? ZIP_FL_ENC_CP437 : ZIP_FL_ENC_UTF_8;
            index = zip_file_add(archive, entry.name.c_str(), source, encoding);
            if (index < 0) zip_source_free(source);
        }
        ASSERT_GE(index, 0) << entry.name << ": " << zip_strerror(archive);
        const auto at = static_cast<zip_uint64_t>(index);
        if (entry.kind != ZipEntry::Kind::folder) zip_set_file_compression(archive, at, ZIP_CM_STORE, 0);
        if (entry.kind == ZipEntry::Kind::link) {
            zip_file_set_external_attributes(archive, at, 0, ZIP_OPSYS_UNIX, 0120777u << 16);
        } else if (entry.kind == ZipEntry::Kind::dos_file) {
            zip_file_set_external_attributes(archive, at, 0, ZIP_OPSYS_DOS, 0x20);
        } else if (entry.kind == ZipEntry::Kind::folder) {
            zip_file_set_external_attributes(archive, at, 0, ZIP_OPSYS_UNIX, (040755u << 16) | 0x10);
        } else {
            zip_file_set_external_attributes(archive, at, 0, ZIP_OPSYS_UNIX, entry.unix_mode << 16);
        }
    }
    ASSERT_EQ(zip_close(archive), 0) << zip_strerror(archive);
}

inline std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
inline void write_bytes(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline void put_u32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Where the local header (signature PK\3\4) and the central header (PK\1\2)
// of the entry named `name` begin.
inline std::vector<std::pair<std::size_t, bool>> headers_of(const std::string& bytes, std::string_view name) {
    std::vector<std::pair<std::size_t, bool>> found;
    for (const auto& [signature, name_at, is_central] : {std::tuple{std::string_view("PK\3\4"), std::size_t{30}, false},
                                                         std::tuple{std::string_view("PK\1\2"), std::size_t{46}, true}}) {
        for (std::size_t at = bytes.find(signature); at != std::string::npos; at = bytes.find(signature, at + 1))
            if (bytes.compare(at + name_at, name.size(), name) == 0) found.emplace_back(at, is_central);
    }
    return found;
}

// Sets the entry's CRC-32 in both of its headers.
inline void patch_crc(const fs::path& zip, std::string_view name, std::uint32_t crc) {
    std::string bytes = read_bytes(zip);
    const auto headers = headers_of(bytes, name);
    ASSERT_EQ(headers.size(), 2u);
    for (const auto& [at, is_central] : headers) put_u32(bytes, at + (is_central ? 16 : 14), crc);
    write_bytes(zip, bytes);
}

// Sets the entry's declared uncompressed size in both of its headers.
inline void patch_declared_size(const fs::path& zip, std::string_view name, std::uint32_t size) {
    std::string bytes = read_bytes(zip);
    const auto headers = headers_of(bytes, name);
    ASSERT_EQ(headers.size(), 2u);
    for (const auto& [at, is_central] : headers) put_u32(bytes, at + (is_central ? 24 : 22), size);
    write_bytes(zip, bytes);
}

// Every stored copy of one name turned into another of the same length: the
// way to an archive that names one file twice.
inline void rename_entry(const fs::path& zip, std::string_view from, std::string_view to) {
    ASSERT_EQ(from.size(), to.size());
    std::string bytes = read_bytes(zip);
    const auto headers = headers_of(bytes, from);
    ASSERT_EQ(headers.size(), 2u);
    for (const auto& [at, is_central] : headers) bytes.replace(at + (is_central ? 46 : 30), to.size(), to);
    write_bytes(zip, bytes);
}

// The entry names libzip lists for a ZIP file (checked for consistency), in
// archive order.
inline std::vector<std::string> zip_entry_names(const fs::path& zip) {
    int code = 0;
    zip_t* archive = zip_open(zip.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (archive == nullptr) return {"cannot open: " + std::to_string(code)};
    std::vector<std::string> names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i)
        names.emplace_back(zip_get_name(archive, static_cast<zip_uint64_t>(i), 0));
    zip_discard(archive);
    return names;
}

}  // namespace kelvoranth::saves::testing
