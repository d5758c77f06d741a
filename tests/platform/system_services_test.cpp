// Program kinds from a file's first bytes, free space (statvfs and the
// fsutil answer's parser), and opening what does not exist.
#include <gtest/gtest.h>


#include <filesystem>
#include <fstream>

#include "platform/free_space.h"
#include "platform/program_kind.h"
#include "platform/shell_open.h"
#include "support/temp_dir.h"

namespace kelvoranth::platform {
namespace {

namespace fs = std::filesystem;

// Writes small files into a temporary folder that belongs to the object, so keep it alive for as
// long as a returned path is in use.
class Scratch {
public:
    fs::path file(std::string_view name, std::string_view bytes) const {
        const fs::path path = temp_.path() / name;
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is handed out.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    const fs::path& path() const { return temp_.path(); }

private:
    kelvoranth::testing::TempDir temp_;
};

struct KindCase {
    const char* name;
    std::string bytes;
    ProgramKind kind;
};
class ProgramFileKind : public ::testing::TestWithParam<KindCase> {};

TEST_P(ProgramFileKind, FromTheFirstBytes) {
    const Scratch scratch;
    // Each row uses the same file name without an extension, so only the content can decide the
    // kind.
    EXPECT_EQ(program_file_kind(scratch.file("f", GetParam().bytes)), GetParam().kind);
}

// Two bytes are enough for "MZ", while a four-byte mark cut to three gives Other. The Elf literal
// is split because a hex escape takes in every hex digit that follows, and the E of "ELF" is one.
INSTANTIATE_TEST_SUITE_P(
    Table, ProgramFileKind,
    ::testing::Values(KindCase{"Empty", "", ProgramKind::Other}, KindCase{"OneByte", "M", ProgramKind::Other},
                      KindCase{"JustMz", "MZ", ProgramKind::Windows},
                      KindCase{"Script", "#!/bin/sh\necho hi\n", ProgramKind::Script},
                      KindCase{"MachO64", "\xCF\xFA\xED\xFE", ProgramKind::MachO},
                      KindCase{"MachOFatBigEndian", "\xCA\xFE\xBA\xBE", ProgramKind::MachO},
                      KindCase{"ThreeBytesOfFat", "\xCA\xFE\xBA", ProgramKind::Other},
                      KindCase{"MachOWithMoreBytes", std::string("\xFE\xED\xFA\xCF") + "rest", ProgramKind::MachO},
                      KindCase{"Elf",
                               std::string("\x7F"
                                           "ELF\x02\x01"),
                               ProgramKind::Elf},
                      KindCase{"Text", "hello", ProgramKind::Other}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(ProgramFileKindOf, MissingFileAndFolderAreOther) {
    const Scratch scratch;
    EXPECT_EQ(program_file_kind(scratch.path() / "missing"), ProgramKind::Other);
    EXPECT_EQ(program_file_kind(scratch.path()), ProgramKind::Other);
    // This path is a link to the running test program, so the answer also shows that links are
    // followed.
    EXPECT_EQ(program_file_kind("/proc/self/exe"), ProgramKind::Elf);
}

struct FsutilCase {
    const char* name;
    std::string output;
    std::optional<std::uint64_t> bytes;
};
class FsutilAnswer : public ::testing::TestWithParam<FsutilCase> {};

// The value is read from the first line, after its first colon, with grouping marks dropped:
// "1.234.567 (1,2 MB)" gives 1234567, and the figure in parentheses adds no digits.
TEST_P(FsutilAnswer, FirstLineValue) { EXPECT_EQ(parse_fsutil_free_bytes(GetParam().output), GetParam().bytes); }

INSTANTIATE_TEST_SUITE_P(
    Table, FsutilAnswer,
    ::testing::Values(
        FsutilCase{"English", "Total free bytes        : 123,456,789 (117.7 MB)\r\nTotal bytes : 9\r\n", 123456789},
        FsutilCase{"OldForm", "Total # of free bytes        : 5000\r\n", 5000},
        FsutilCase{"GermanGrouping", "Gesamtanzahl freier Bytes: 1.234.567 (1,2 MB)\r\n", 1234567},
        FsutilCase{"NoBreakGrouping", "Octets libres : 12\u00A0345\r\n", 12345},
        FsutilCase{"StopsAtSecondColon", "Free : 42 : 77\n", 42},
        FsutilCase{"NoColon", "Error 5 access denied\r\nFree : 7\r\n", std::nullopt},
        FsutilCase{"NoDigits", "Free : none\r\n", std::nullopt},
        FsutilCase{"Largest", "Free : 18446744073709551615", 18446744073709551615ULL},
        FsutilCase{"TooLarge", "Free : 18446744073709551616", std::nullopt}, FsutilCase{"Empty", "", std::nullopt}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(DriveFreeBytes, StatvfsOfAFolderAndNoneForAMissingOne) {
    const Scratch scratch;
    EXPECT_TRUE(drive_free_bytes(scratch.path()).has_value());
    // Two levels are missing, so even the parent of the requested path does not exist.
    EXPECT_FALSE(drive_free_bytes(scratch.path() / "missing" / "deeper").has_value());
}

TEST(ShellOpen, MissingPathIsRefusedWithTheSentence) {
    const Scratch scratch;
    const auto opened = shell_open((scratch.path() / "missing.txt").native());
    // Stops the test here on an unexpected success, since there would be no error text to read
    // below.
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error(), "Could not open the link: No such file or directory");
}

}  // namespace
}  // namespace kelvoranth::platform
