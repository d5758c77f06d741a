// The Agility SDK files a program needs and the checks of a folder against
// them, over real files in a temporary folder: programs laid out by
// pe_builder.h and one cross-compiled by mingw-w64, sources that pin
// digests, and D3D12 folders with right, wrong and missing files.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "diagnose/agility/checked_files.h"
#include "diagnose/agility/file_set.h"
#include "diagnose/agility/pe_exports.h"
#include "diagnose/agility/releases.h"
#include "diagnose/agility/verify.h"
#include "diagnose/agility_files.h"
#include "diagnose/pe_builder.h"
#include "install/agility_exports.h"
#include "platform/sha256.h"
#include "support/file_text.h"
#include "support/row_name.h"
#include "support/sha256_hex.h"
#include "support/temp_dir.h"

namespace kelvoranth::diagnose::agility {
namespace {

namespace fs = std::filesystem;
using kv_test::build_pe;
using kv_test::PeImage;
using kv_test::PeOptions;
using kv_test::put_u16;
using kv_test::put_u32;
using kv_test::read_text;
using kv_test::write_text;

// Copied into a buffer of exactly their size, so that AddressSanitizer sees
// any read past the end of the file (a std::string has spare room after it).
std::optional<std::uint32_t> lookup(std::string_view bytes) {
    // Zero bytes is a valid size here: the array and the span are then empty, which the cut tests
    // need for their first step.
    const auto buffer = std::make_unique_for_overwrite<std::byte[]>(bytes.size());
    std::ranges::copy(std::as_bytes(std::span(bytes)), buffer.get());
    return exported_sdk_version(std::span<const std::byte>(buffer.get(), bytes.size()));
}

// The version is part of the content, so each release gets its own bytes and its own digest, and
// the prefix keeps the two files of one release apart.
std::string core_bytes(std::string_view version) { return "core " + std::string(version); }
std::string layers_bytes(std::string_view version) { return "layers " + std::string(version); }

// The built-in releases, each carrying the digests of two small files this
// test writes, so that files can really be checked.
ReleaseTable test_releases() {
    // Works on a copy in which only the digests change. Versions and row order stay as built in,
    // so a lookup by number still leads to the same release.
    ReleaseTable table = built_in_releases();
    for (AgilityRelease& release : table.rows) {
        // Hashes exactly what place_files writes, through the same two helpers, so the table and
        // the files on disk cannot drift apart.
        release.core_sha256 = kv_test::sha256_hex(core_bytes(release.version));
        release.layers_sha256 = kv_test::sha256_hex(layers_bytes(release.version));
    }
    return table;
}

AgilityFileSet test_set(std::string_view version) {
    // The loop binds to a member of the returned temporary, which keeps the whole table alive
    // until the loop ends.
    for (const AgilityRelease& release : test_releases().rows)
        if (release.version == version) return release_set(release);
    // ADD_FAILURE does not stop the test, and the empty set returned below would match any D3D12
    // folder, so the recorded failure is what keeps a mistyped version from passing.
    ADD_FAILURE() << "no release " << version;
    return {};
}

// Some callers pass a folder that nobody has created and some call this twice for one folder, so
// write_text has to create parents and replace old content.
void place_files(const fs::path& folder, std::string_view version) {
    write_text(folder / "D3D12Core.dll", core_bytes(version));
    write_text(folder / "d3d12SDKLayers.dll", layers_bytes(version));
}

// Returns the bytes alone. Tests that patch single fields call build_pe themselves, because they
// need the offsets kept in PeImage.
std::string program_exporting(std::uint32_t version, bool pe32 = false) {
    PeOptions options;
    options.version = version;
    options.pe32 = pe32;
    return build_pe(options).bytes;
}

// Has the 64 characters of a SHA-256 in hex, so it passes as a digest while matching none of the
// files written here.
std::string digest_of(char digit) { return std::string(64, digit); }

// ---------------------------------------------------------------- SHA-256

TEST(Sha256, BytesAndFilesAsLowerCaseHex) {
    // 0x00 and 0x0f show that leading zeros are kept, 0xa0 and 0xff that letters are lower-case
    // and high bytes are not sign-extended.
    const unsigned char bytes[] = {0x00, 0x0f, 0xa0, 0xff};
    EXPECT_EQ(platform::hex_lower(bytes), "000fa0ff");
    // These expectations are literals, so a mistake shared by the platform code and the test
    // helper would still show. The larger file below only compares one with the other.
    EXPECT_EQ(platform::sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(platform::sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");

    const kelvoranth::testing::TempDir temp;
    // Larger than one read, so the pieces must add up to the digest of the whole.
    std::string large(200'000, '\0');
    // 7 has no common factor with 256, so the content runs through every byte value before it
    // repeats, and a piece lost or read twice changes the digest.
    for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7);
    write_text(temp.path() / "large.bin", large);
    EXPECT_EQ(platform::file_sha256_hex(temp.path() / "large.bin"), kv_test::sha256_hex(large));
    write_text(temp.path() / "empty.bin", "");
    // An empty file has a digest like any other. Only a file that cannot be read, as in the two
    // checks below, answers nullopt.
    EXPECT_EQ(platform::file_sha256_hex(temp.path() / "empty.bin"), platform::sha256_hex(""));

    EXPECT_EQ(platform::file_sha256_hex(temp.path() / "missing.bin"), std::nullopt);
    EXPECT_EQ(platform::file_sha256_hex(temp.path()), std::nullopt);
}

// ---------------------------------------------------------------- export lookup

struct PeCase {
    // Becomes part of a parameterised test's name, for which GoogleTest wants unique names made of
    // letters, digits and underscores.
    std::string name;
    PeOptions options;
    // Runs on the finished image and patches it through the offsets that PeImage records; rows
    // that only vary the options pass a function that does nothing.
    std::function<void(PeImage&)> damage;
    std::optional<std::uint32_t> expected;
};

PeOptions with_names(std::vector<std::string> names) {
    PeOptions options;
    options.names = std::move(names);
    return options;
}

// data_section counts from zero while the row names count from one: sections 96 with data_section
// 95 puts the data in the 96th and last section.
PeOptions with_sections(std::size_t sections, std::size_t data_section) {
    PeOptions options;
    options.sections = sections;
    options.data_section = data_section;
    return options;
}

// With 65,535 fillers the version is name number 65,536, the last one the lookup still reads; one
// filler more puts it out of reach. The fillers all share one name and sort after the version, so
// a binary search over the names would not do.
PeOptions with_fillers_before_version(std::size_t fillers) {
    std::vector<std::string> names(fillers, "Filler");
    names.emplace_back("D3D12SDKVersion");
    return with_names(std::move(names));
}

// Has to stay above every address that build_pe maps, or the rows named for an address outside
// every section would test something else.
constexpr std::uint32_t unmapped = 0x07000000;

// The bare numbers are PE field offsets. Byte 60 of the file holds the offset of the PE header;
// from there, 20 is the optional header's size and 24 its magic. In a section header, 8 is the
// virtual size, 12 the address, 16 the raw size and 20 the file offset. In the export directory,
// 24 is the number of names and 32 the address of the name table. The patches at ordinals + 2 and
// at functions take it that the default image lists the version second but gives it function slot
// 0.
std::vector<PeCase> pe_cases() {
    const auto none = [](PeImage&) {};
    return {
        {"pe32_plus", {}, none, 614},
        {"pe32_reads_the_32_bit_optional_header", PeOptions{.pe32 = true}, none, 614},
        {"version_listed_first", with_names({"D3D12SDKVersion", "D3D12SDKPath"}), none, 614},
        {"longer_name_passed_over", with_names({"D3D12SDKVersionX", "D3D12SDKVersion"}), none, 614},
        {"only_a_longer_name", with_names({"D3D12SDKVersionX", "D3D12SDKPath"}), none, std::nullopt},
        {"only_a_shorter_name", with_names({"D3D12SDKVersio"}), none, std::nullopt},
        {"sections_mapped_by_raw_size", {}, [](PeImage& pe) { put_u32(pe.bytes, pe.data_section_header + 8, 0); }, 614},
        {"sections_mapped_by_virtual_size", {}, [](PeImage& pe) { put_u32(pe.bytes, pe.data_section_header + 16, 0); }, 614},
        {"data_in_the_96th_section", with_sections(96, 95), none, 614},
        {"data_in_the_97th_of_100_sections", with_sections(100, 96), none, std::nullopt},
        {"earlier_overlapping_section_wins", with_sections(2, 1),
         [](PeImage& pe) {
             // Maps the same addresses onto the DOS header, where the
             // directory would have no names.
             put_u32(pe.bytes, pe.first_section_header + 12, pe.data_address);
             // Together with the file offset 0 set next, address data_address + n now leads to
             // byte n of the file. The first section that covers an address is used, so the intact
             // second section is not tried and the lookup finds nothing.
             put_u32(pe.bytes, pe.first_section_header + 16, 0x1000);
             put_u32(pe.bytes, pe.first_section_header + 20, 0);
         },
         std::nullopt},
        {"version_is_the_65536th_name", with_fillers_before_version(65'535), none, 614},
        {"version_is_the_65537th_name", with_fillers_before_version(65'536), none, std::nullopt},

        {"not_mz", {}, [](PeImage& pe) { pe.bytes[1] = 'X'; }, std::nullopt},
        {"shorter_than_a_dos_header", {}, [](PeImage& pe) { pe.bytes.resize(63); }, std::nullopt},
        {"no_pe_signature", {}, [](PeImage& pe) { pe.bytes[pe.pe_header + 2] = 'x'; }, std::nullopt},
        {"pe_header_past_the_end",
         {},
         [](PeImage& pe) { put_u32(pe.bytes, 60, static_cast<std::uint32_t>(pe.bytes.size() - 2)); },
         std::nullopt},
        {"pe_header_offset_near_the_top", {}, [](PeImage& pe) { put_u32(pe.bytes, 60, 0xfffffffe); }, std::nullopt},
        {"cut_before_the_magic", {}, [](PeImage& pe) { pe.bytes.resize(pe.pe_header + 25); }, std::nullopt},
        {"unknown_magic", {}, [](PeImage& pe) { put_u16(pe.bytes, pe.pe_header + 24, 0x107); }, std::nullopt},
        {"export_directory_address_zero", {}, [](PeImage& pe) { put_u32(pe.bytes, pe.export_entry, 0); }, std::nullopt},
        {"export_directory_outside_every_section",
         {},
         [](PeImage& pe) { put_u32(pe.bytes, pe.export_entry, unmapped); },
         std::nullopt},
        {"section_headers_past_the_end",
         {},
         [](PeImage& pe) { put_u16(pe.bytes, pe.pe_header + 20, 0xffff); },
         std::nullopt},
        {"no_names", {}, [](PeImage& pe) { put_u32(pe.bytes, pe.directory + 24, 0); }, std::nullopt},
        {"name_table_outside_every_section",
         {},
         [](PeImage& pe) { put_u32(pe.bytes, pe.directory + 32, unmapped); },
         std::nullopt},
        {"earlier_name_outside_every_section_ends_the_lookup",
         {},
         [](PeImage& pe) { put_u32(pe.bytes, pe.names, unmapped); },
         std::nullopt},
        {"ordinal_past_the_end", {}, [](PeImage& pe) { put_u16(pe.bytes, pe.ordinals + 2, 0xffff); }, std::nullopt},
        {"function_address_outside_every_section",
         {},
         [](PeImage& pe) { put_u32(pe.bytes, pe.functions, unmapped); },
         std::nullopt},
        {"value_mapped_past_the_end",
         {},
         [](PeImage& pe) {
             // A virtual size of 0x10000 makes the address 0x8000 into the section count as
             // mapped, so only the check against the end of the file can refuse the value. Without
             // this line the row would repeat the one before it.
             put_u32(pe.bytes, pe.data_section_header + 8, 0x10000);
             put_u32(pe.bytes, pe.functions, pe.data_address + 0x8000);
         },
         std::nullopt},
    };
}

// Rows print as their names, not as byte dumps of their functions.
void PrintTo(const PeCase& row, std::ostream* out) { *out << row.name; }

class PeExportLookup : public ::testing::TestWithParam<PeCase> {};

TEST_P(PeExportLookup, FindsTheVersionOnlyThroughAValidExportTable) {
    // Each run builds its own image, so the damage done by one row cannot reach another.
    PeImage image = build_pe(GetParam().options);
    GetParam().damage(image);
    EXPECT_EQ(lookup(image.bytes), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Images, PeExportLookup, ::testing::ValuesIn(pe_cases()), kv_test::RowName{});

// Tries every length from zero to the whole file, so each header, table and name is cut at each of
// its bytes once, in both optional header formats.
TEST(PeExportCuts, EveryCutShortFileHasNoValue) {
    for (const bool pe32 : {false, true}) {
        const PeImage image = build_pe(PeOptions{.pe32 = pe32});
        // Keeps the loop below meaningful: because the version's four bytes end 4 bytes before the
        // end of the file, the last five sizes must give 614 and every smaller one nothing.
        ASSERT_EQ(image.version_end, image.bytes.size() - 4);  // the other name's value lies last
        for (std::size_t size = 0; size <= image.bytes.size(); ++size) {
            SCOPED_TRACE(::testing::Message() << (pe32 ? "PE32 " : "PE32+ ") << size << " bytes");
            const std::optional<std::uint32_t> expected =
                size >= image.version_end ? std::optional<std::uint32_t>(614) : std::nullopt;
            EXPECT_EQ(lookup(std::string_view(image.bytes).substr(0, size)), expected);
        }
    }
}

TEST(CrossCompiledProgram, ExportsItsVersion) {
    // The macro holds a path and has to name a program that exports version 614, as the other
    // tests that copy this file also expect.
    const std::string program = read_text(KV_AGILITY_GAME_EXE);
    // Stops here on an empty or stunted file, for which the loop of cuts would pass after hardly
    // any steps.
    ASSERT_GT(program.size(), 1024u);
    EXPECT_EQ(lookup(program), 614u);
    // The installer's yes-or-no answer has to agree with the lookup on the same real file.
    EXPECT_TRUE(install::program_exports_agility_version(KV_AGILITY_GAME_EXE));
    // Cut anywhere, the real layout never leads a read outside the file.
    for (std::size_t size = 0; size < program.size(); size += 7) {
        // A step of 7 brings the cuts to every alignment within 2, 4 and 8 byte fields. A long
        // enough cut may still contain the value, so both outcomes are allowed, but a value other
        // than 614 would have been read from the wrong place.
        const std::optional<std::uint32_t> value = lookup(std::string_view(program).substr(0, size));
        if (value) {
            EXPECT_EQ(*value, 614u) << size;
        }
    }
}

// ---------------------------------------------------------------- releases

TEST(AgilityReleases, LookedUpInFourteenSlotsFrom608) {
    // 608 to 621 makes the fourteen slots. 609, 612 and 617 are slots without a release, and 607
    // and 622 lie just outside. An index worked out as version minus 608 would wrap for 0 to
    // 4,294,966,688, so the ends of the number range are tried as well.
    const struct {
        std::uint32_t sdk_version;
        std::optional<std::string> version;
    } rows[] = {
        {608, "1.608.3"},    {609, std::nullopt}, {610, "1.610.5"},  {612, std::nullopt},
        {614, "1.614.1"},    {617, std::nullopt}, {620, "1.620.2"},  {621, "1.621.0"},
        {622, std::nullopt}, {607, std::nullopt}, {0, std::nullopt}, {0xffffffff, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.sdk_version);
        const std::optional<AgilityRelease> release = release_for_sdk_version(row.sdk_version);
        // A number without a release answers nullopt here. Falling back to the default release is
        // left to required_agility_files.
        EXPECT_EQ(release ? std::optional(release->version) : std::nullopt, row.version);
    }
}

TEST(AgilityReleases, BuiltInFilesAreNamedButCannotBeChecked) {
    const AgilityFileSet set = default_release_set();
    // Asserted rather than expected, because the lines below index both entries.
    ASSERT_EQ(set.size(), 2u);
    EXPECT_EQ(set[0].name, "D3D12Core.dll");
    EXPECT_EQ(set[1].name, "d3d12SDKLayers.dll");
    EXPECT_FALSE(is_checkable(set));

    // Present files are still no match: unknown is never "only has to exist".
    const kelvoranth::testing::TempDir temp;
    place_files(temp.path() / "D3D12", "1.620.2");
    // The answer has three states: true, false for a mismatch, and nullopt when the set cannot be
    // checked. agility_folder_verified has only two and turns the unknown into false.
    EXPECT_EQ(agility_files_match(temp.path(), set), std::nullopt);
    EXPECT_FALSE(agility_folder_verified(temp.path() / "D3D12", set));
}

TEST(AgilityReleases, KnownVersionOfAFileSet) {
    const ReleaseTable table = test_releases();
    const AgilityFileSet release_614 = test_set("1.614.1");
    // Holds the same two files as the release, but sets are compared with their order, so this one
    // is not recognised.
    AgilityFileSet layers_first{release_614[1], release_614[0]};
    AgilityFileSet two_core_digests = release_614;
    two_core_digests[0].digests.push_back(digest_of('a'));
    // The core is from 1.614.1 and the layers from 1.615.1: each file is known, yet no single row
    // has both.
    AgilityFileSet mixed{release_614[0], test_set("1.615.1")[1]};
    // A table whose first row carries the default release's files: the
    // default is asked first.
    ReleaseTable shadowed = table;
    // Row 9 has to be the default release, 1.620.2, so this index must follow when rows are added
    // or removed before it. A plain search from the front would now answer 1.608.3 for the
    // default's files.
    shadowed.rows.front().core_sha256 = shadowed.rows[9].core_sha256;
    shadowed.rows.front().layers_sha256 = shadowed.rows[9].layers_sha256;

    // In the last row both digests are unknown, which equals the default's entry in the built-in
    // table. A version found this way therefore does not mean that the files can be checked.
    const struct {
        std::string name;
        AgilityFileSet set;
        // A reference, so each table must outlive the rows. The two locals are declared earlier,
        // and a temporary bound in this braced aggregate lives as long as the array does.
        const ReleaseTable& table;
        std::optional<std::string> version;
    } rows[] = {
        {"default set", default_release_set(table), table, "1.620.2"},
        {"first row", test_set("1.608.3"), table, "1.608.3"},
        {"a middle row", release_614, table, "1.614.1"},
        {"layers first", layers_first, table, std::nullopt},
        {"two digests for one file", two_core_digests, table, std::nullopt},
        {"files of two releases", mixed, table, std::nullopt},
        {"empty set", {}, table, std::nullopt},
        {"unknown digests against known ones", agility_file_set(std::nullopt, std::nullopt), table, std::nullopt},
        {"default asked before the rows", test_set("1.620.2"), shadowed, "1.620.2"},
        {"unknown digests compare as values", agility_file_set(std::nullopt, std::nullopt), built_in_releases(),
         "1.620.2"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(known_agility_version(row.set, row.table), row.version);
    }
}

// ---------------------------------------------------------------- required files

struct RequiredCase {
    std::string name;
    // Gets a program path whose folder exists but which is not itself a file yet, and an empty
    // clone folder. A row that writes neither tests the bare default.
    std::function<void(const fs::path& program, const fs::path& clone)> prepare;
    std::function<AgilityFileSet()> expected;
};

std::vector<RequiredCase> required_cases() {
    // Neither digest belongs to a release of the test table, so a set that contains one can only
    // have come from the sources.
    const std::string core_pin = digest_of('c');
    const std::string layers_pin = digest_of('d');
    // Returns a function so that test_set runs inside the test, where its failure is charged to
    // the right row, and not while the rows are being listed. The captures are by value because
    // this call has long returned by then.
    const auto set_of = [](std::string version) { return [version] { return test_set(version); }; };
    const auto exporting = [](std::uint32_t version, bool pe32 = false) {
        return [version, pe32](const fs::path& program, const fs::path&) {
            write_text(program, program_exporting(version, pe32));
        };
    };
    // 614, 608 and 621 each name a release. 612 meets an empty slot and 607 and 622 miss the
    // slots, so they get the default's files, 1.620.2, just like a program that is absent or has
    // no readable export.
    return {
        {"exports_614", exporting(614), set_of("1.614.1")},
        {"pe32_exports_614", exporting(614, true), set_of("1.614.1")},
        {"exports_608_the_first_slot", exporting(608), set_of("1.608.3")},
        {"exports_621_the_last_slot", exporting(621), set_of("1.621.0")},
        {"exports_612_an_empty_slot", exporting(612), set_of("1.620.2")},
        {"exports_607_below_the_slots", exporting(607), set_of("1.620.2")},
        {"exports_622_past_the_slots", exporting(622), set_of("1.620.2")},
        {"cross_compiled_program",
         [](const fs::path& program, const fs::path&) { fs::copy_file(KV_AGILITY_GAME_EXE, program); },
         set_of("1.614.1")},
        {"no_program", [](const fs::path&, const fs::path&) {}, set_of("1.620.2")},
        {"not_a_pe_file",
         [](const fs::path& program, const fs::path&) {
             // The length is given because the literal contains zero bytes, at which the string
             // would otherwise end: 15 + 1 + 12 + 1 = 29. Both export names are in the file, so a
             // mere search for them would be fooled.
             write_text(program, std::string("D3D12SDKVersion\0D3D12SDKPath\0", 29));
         },
         set_of("1.620.2")},
        {"export_table_outside_every_section",
         [](const fs::path& program, const fs::path&) {
             PeImage image = build_pe({});
             // Leaves a proper PE file whose export directory cannot be found; it is treated like
             // a program without a version and raises no error.
             put_u32(image.bytes, image.export_entry, unmapped);
             write_text(program, image.bytes);
         },
         set_of("1.620.2")},
        {"pinned_core_wins_over_the_export",
         [core_pin](const fs::path& program, const fs::path& clone) {
             write_text(program, program_exporting(614));
             // Upper-case in the sources, lower-case in the set.
             std::string upper = core_pin;
             // Right only because the pin is made of the letter c alone; a decimal digit would be
             // turned into some other character.
             for (char& c : upper) c = static_cast<char>(c - 'a' + 'A');
             // The pin lies in a subfolder, and the file name and its digest are on neighbouring
             // lines, so the search may rely neither on the top folder nor on a single line.
             write_text(clone / "cmake" / "agility.cmake", "# D3D12Core.dll sha256\nset(CORE_SHA " + upper + ")\n");
         },
         [core_pin] {
             // A pinned core replaces the whole set: the layers file of 1.614.1 is not added,
             // although the program exports 614.
             return AgilityFileSet{{"D3D12Core.dll", {core_pin}}};
         }},
        {"pinned_core_and_layers_in_their_order",
         [core_pin, layers_pin](const fs::path& program, const fs::path& clone) {
             write_text(program, program_exporting(614));
             // Names the layers first, and the expected set has them first too, since sets compare
             // with their order.
             write_text(clone / "README.md", "d3d12SDKLayers.dll " + layers_pin + "\nD3D12Core.dll " + core_pin + "\n");
         },
         [core_pin, layers_pin] {
             return AgilityFileSet{{"d3d12SDKLayers.dll", {layers_pin}}, {"D3D12Core.dll", {core_pin}}};
         }},
        {"pinned_core_without_a_program",
         [core_pin](const fs::path&, const fs::path& clone) {
             write_text(clone / "pins.txt", "D3D12Core.dll = " + core_pin + "\n");
         },
         [core_pin] {
             return AgilityFileSet{{"D3D12Core.dll", {core_pin}}};
         }},
        {"pinned_layers_alone_ignored",
         [layers_pin](const fs::path& program, const fs::path& clone) {
             write_text(program, program_exporting(614));
             // A pin for the layers without one for the core has no effect, so the export decides
             // and both digests come from 1.614.1.
             write_text(clone / "pins.txt", "d3d12SDKLayers.dll = " + layers_pin + "\n");
         },
         set_of("1.614.1")},
    };
}

void PrintTo(const RequiredCase& row, std::ostream* out) { *out << row.name; }

class RequiredAgilityFiles : public ::testing::TestWithParam<RequiredCase> {};

TEST_P(RequiredAgilityFiles, PinsThenExportThenDefault) {
    const kelvoranth::testing::TempDir temp;
    const fs::path program = temp.path() / "build" / "game.exe";
    const fs::path clone = temp.path() / "clone";
    // Creates only the folder, so that the program is missing unless the row writes it.
    fs::create_directories(program.parent_path());
    fs::create_directories(clone);
    GetParam().prepare(program, clone);
    EXPECT_EQ(required_agility_files(program, clone, test_releases()), GetParam().expected());
}

INSTANTIATE_TEST_SUITE_P(Programs, RequiredAgilityFiles, ::testing::ValuesIn(required_cases()), kv_test::RowName{});

// ---------------------------------------------------------------- folder checks

struct FolderCase {
    std::string name;
    // Lays out the D3D12 folder and answers the set it is checked against.
    std::function<AgilityFileSet(const fs::path& d3d12)> prepare;
    // nullopt stands for a set with an unknown digest, about which neither yes nor no can be said.
    std::optional<bool> match;
};

// An empty list of digests asks only for a regular file of that name. It is not the same as an
// unknown digest, which makes the answer nullopt.
AgilityFileSet without_digests() { return {{"D3D12Core.dll", {}}}; }

std::vector<FolderCase> folder_cases() {
    // The matching starting point: most of the later rows call it and then spoil one thing, so
    // that a false has a single cause.
    const auto right = [](const fs::path& d3d12) {
        place_files(d3d12, "1.614.1");
        return test_set("1.614.1");
    };
    return {
        {"right_files", right, true},
        {"one_of_two_accepted_digests",
         [right](const fs::path& d3d12) {
             AgilityFileSet set = right(d3d12);
             // Puts the wrong digest first, so a check that looked only at the first entry would
             // fail this row.
             set[0].digests.insert(set[0].digests.begin(), digest_of('a'));
             return set;
         },
         true},
        {"files_of_another_release",
         [](const fs::path& d3d12) {
             // The names and even the lengths equal those of 1.614.1, so only the digests can tell
             // the files apart.
             place_files(d3d12, "1.615.1");
             return test_set("1.614.1");
         },
         false},
        {"digest_compared_without_case_folding",
         [right](const fs::path& d3d12) {
             AgilityFileSet set = right(d3d12);
             // Digests are compared character by character. That is why a pin found in upper case
             // has to be lowered when the set is made, not when the files are checked.
             for (char& c : set[0].digests[0])
                 if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
             return set;
         },
         false},
        {"core_missing",
         [right](const fs::path& d3d12) {
             AgilityFileSet set = right(d3d12);
             fs::remove(d3d12 / "D3D12Core.dll");
             return set;
         },
         false},
        {"layers_missing",
         [right](const fs::path& d3d12) {
             AgilityFileSet set = right(d3d12);
             fs::remove(d3d12 / "d3d12SDKLayers.dll");
             return set;
         },
         false},
        // Tests run as root here, so a file without read permission would
        // still be read: a folder and a dangling link are what cannot be.
        {"core_unreadable_a_folder",
         [right](const fs::path& d3d12) {
             AgilityFileSet set = right(d3d12);
             // The file has to go first, since a folder cannot be created where a regular file has
             // the name.
             fs::remove(d3d12 / "D3D12Core.dll");
             fs::create_directories(d3d12 / "D3D12Core.dll");
             return set;
         },
         false},
        {"core_a_dangling_link",
         [right](const fs::path& d3d12) {
             AgilityFileSet set = right(d3d12);
             fs::remove(d3d12 / "D3D12Core.dll");
             // The link itself exists but gone.dll does not, so looking at the directory entry
             // without following it would give the wrong answer.
             fs::create_symlink(d3d12 / "gone.dll", d3d12 / "D3D12Core.dll");
             return set;
         },
         false},
        {"core_a_link_to_the_right_file",
         [right](const fs::path& d3d12) {
             AgilityFileSet set = right(d3d12);
             fs::rename(d3d12 / "D3D12Core.dll", d3d12 / "real.dll");
             // A relative target is resolved from the link's own folder, so this reaches the
             // real.dll beside it.
             fs::create_symlink("real.dll", d3d12 / "D3D12Core.dll");
             return set;
         },
         true},
        {"no_digests_any_regular_file",
         [](const fs::path& d3d12) {
             write_text(d3d12 / "D3D12Core.dll", "anything");
             return without_digests();
         },
         true},
        {"no_digests_a_link_to_a_regular_file",
         [](const fs::path& d3d12) {
             write_text(d3d12 / "real.dll", "anything");
             fs::create_symlink("real.dll", d3d12 / "D3D12Core.dll");
             return without_digests();
         },
         true},
        {"no_digests_a_folder",
         [](const fs::path& d3d12) {
             fs::create_directories(d3d12 / "D3D12Core.dll");
             return without_digests();
         },
         false},
        {"no_digests_missing",
         [](const fs::path& d3d12) {
             fs::create_directories(d3d12);
             return without_digests();
         },
         false},
        {"empty_set",
         [](const fs::path& d3d12) {
             // With nothing required, nothing can be missing. A match therefore does not prove
             // that any file is there; callers have to look at the set as well.
             fs::create_directories(d3d12);
             return AgilityFileSet{};
         },
         true},
        {"unknown_digests_with_files_present",
         [](const fs::path& d3d12) {
             place_files(d3d12, "1.620.2");
             return agility_file_set(std::nullopt, std::nullopt);
         },
         std::nullopt},
        {"known_core_unknown_layers",
         [right](const fs::path& d3d12) {
             const AgilityFileSet known = right(d3d12);
             // One unknown digest makes the whole answer unknown, even though the core is present
             // and right.
             return agility_file_set(known[0].digests[0], std::nullopt);
         },
         std::nullopt},
    };
}

void PrintTo(const FolderCase& row, std::ostream* out) { *out << row.name; }

class AgilityFolderCheck : public ::testing::TestWithParam<FolderCase> {};

TEST_P(AgilityFolderCheck, BesideTheProgramAndAsTheFolderItself) {
    const kelvoranth::testing::TempDir temp;
    const fs::path d3d12 = temp.path() / "D3D12";
    fs::create_directories(d3d12);
    const AgilityFileSet set = GetParam().prepare(d3d12);
    // The first function is given the folder of the program and looks for D3D12 inside it; the
    // second is given the D3D12 folder itself. Both must judge the same files alike.
    EXPECT_EQ(agility_files_match(temp.path(), set), GetParam().match);
    EXPECT_EQ(agility_folder_verified(d3d12, set), GetParam().match.value_or(false));
}

INSTANTIATE_TEST_SUITE_P(Folders, AgilityFolderCheck, ::testing::ValuesIn(folder_cases()), kv_test::RowName{});

TEST(AgilityFolderName, MustBeExactlyD3D12) {
    const kelvoranth::testing::TempDir temp;
    // Needs a file system that tells upper from lower case; otherwise the first two names would be
    // one folder.
    for (const char* name : {"D3D12", "d3d12", "D3D12x"}) place_files(temp.path() / name, "1.614.1");
    const AgilityFileSet set = test_set("1.614.1");

    EXPECT_TRUE(agility_folder_verified(temp.path() / "D3D12", set));
    // Appending an empty path leaves a trailing separator, after which filename() is empty, so the
    // name check has to look past it.
    EXPECT_TRUE(agility_folder_verified(temp.path() / "D3D12" / "", set));  // a trailing separator
    EXPECT_FALSE(agility_folder_verified(temp.path() / "d3d12", set));
    EXPECT_FALSE(agility_folder_verified(temp.path() / "D3D12x", set));
    // The root has no folder name. The empty set would match any folder, so only the name can be
    // the reason for false.
    EXPECT_FALSE(agility_folder_verified("/", {}));
    // Beside a program the folder is always the exact name, whatever else lies there.
    fs::remove_all(temp.path() / "D3D12");
    // The two folders with other names still hold the right files, and the answer is a plain
    // false, not unknown, because the digests are known.
    EXPECT_EQ(agility_files_match(temp.path(), set), false);
}

// ---------------------------------------------------------------- the diagnosis's check

class CheckedAgilityFilesTest : public ::testing::Test {
protected:
    // The paths are already set when this body runs. program_ is not created, so each test decides
    // which program lies there.
    CheckedAgilityFilesTest() {
        fs::create_directories(clone_);
        fs::create_directories(build_);
    }

    // Must stay the first member: the paths below are initialised from it in the order of
    // declaration.
    const kelvoranth::testing::TempDir temp_;
    const fs::path clone_ = temp_.path() / "clone";
    const fs::path build_ = temp_.path() / "build";
    const fs::path program_ = build_ / "game.exe";
};

TEST_F(CheckedAgilityFilesTest, ChecksTheFilesTheProgramNeeds) {
    write_text(program_, program_exporting(614));
    // Made before any D3D12 folder exists and then asked twice with different files in place, so
    // it must look at the disk each time and keep no earlier answer.
    const CheckedAgilityFiles check(test_releases());

    place_files(build_ / "D3D12", "1.620.2");  // the default release's, not the program's
    EXPECT_EQ(check.files_match(build_, program_, clone_), false);
    EXPECT_FALSE(agility_verified(check, program_, clone_));

    place_files(build_ / "D3D12", "1.614.1");
    EXPECT_EQ(check.files_match(build_, program_, clone_), true);
    EXPECT_TRUE(agility_verified(check, program_, clone_));
}

TEST_F(CheckedAgilityFilesTest, CrossCompiledProgramWithItsFilesIsVerified) {
    fs::copy_file(KV_AGILITY_GAME_EXE, program_);
    place_files(build_ / "D3D12", "1.614.1");
    EXPECT_TRUE(agility_verified(CheckedAgilityFiles(test_releases()), program_, clone_));
}

TEST_F(CheckedAgilityFilesTest, BuiltInTableCannotCheckUnlessTheSourcesPin) {
    write_text(program_, program_exporting(614));
    place_files(build_ / "D3D12", "1.614.1");
    // Without an argument the built-in releases apply, which carry no digests, so even the right
    // files give nullopt.
    const CheckedAgilityFiles check;
    EXPECT_EQ(check.files_match(build_, program_, clone_), std::nullopt);
    EXPECT_FALSE(agility_verified(check, program_, clone_));

    // Pinned digests are known, so the pinned file is checked for real.
    write_text(clone_ / "build.cmake", "D3D12Core.dll " + kv_test::sha256_hex(core_bytes("1.614.1")) + "\n");
    // The same object notices the new pin, so the sources too are searched on every call. The set
    // is now the core alone, and the unknown layers digest no longer stands in the way.
    EXPECT_EQ(check.files_match(build_, program_, clone_), true);
    EXPECT_TRUE(agility_verified(check, program_, clone_));
    write_text(build_ / "D3D12" / "D3D12Core.dll", core_bytes("1.615.1"));
    // With a pinned digest a wrong core is a definite false, where before the pin the answer would
    // have been nullopt.
    EXPECT_EQ(check.files_match(build_, program_, clone_), false);
}

}  // namespace
}  // namespace kelvoranth::diagnose::agility
