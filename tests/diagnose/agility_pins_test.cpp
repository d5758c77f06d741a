/*
 * Checks how pins of the D3D12 Agility SDK are gathered from a project's source tree. The tests
 * write small trees into temporary folders and follow them through two stages: scan_source_files
 * picks files by depth, count, folder name and extension, then agility_state takes DLL digests and
 * project_agility_version takes package versions from their lines. The scan is tested directly
 * through a small wrapper and again through the two readers, which set their own limits of five
 * folder levels and 400 files. Table-driven cases share one body per rule, and many put a row on
 * each side of a boundary.
 */
#include "diagnose/agility/source_pins.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/file_text.h"
#include "support/row_name.h"
#include "support/temp_dir.h"

namespace kelvoranth::diagnose::agility {
namespace {

namespace fs = std::filesystem;

// Both are 64 lower-case hex digits, the length of a SHA-256 written as text. Their digits run in
// opposite order, so a test can tell which one was found and in what order.
const std::string digest_a = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
const std::string digest_b = "fedcba9876543210fedcba9876543210fedcba9876543210fedcba9876543210";

// Changes ASCII letters only, so the result does not depend on the locale; digits and other bytes
// pass through.
std::string upper(std::string text) {
    std::ranges::transform(text, text.begin(), [](char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; });
    return text;
}

// Builds an expected entry. Digests go in lower case and in the order in which they should be
// found.
AgilityFile pinned(std::string name, std::vector<std::string> digests) {
    return AgilityFile{.name = std::move(name), .digests = std::move(digests)};
}

// A line that both operations pick up: whether a file was read shows in both.
const std::string pin_line = "D3D12Core.dll " + digest_a + " Microsoft.Direct3D.D3D12 1.614.1";

// f000.md, f001.md, …: names that sort in number order.
std::string numbered_name(int number) {
    // Holds for 0 to 999: 7 gives "f007.md". With four digits the unsigned 3 - 4 would wrap to a
    // huge length, and without the padding f10 would sort before f2.
    std::string digits = std::to_string(number);
    return "f" + std::string(3 - digits.size(), '0') + digits + ".md";
}

// files_left is a reference, so the caller sees how much of the budget the scan used and has to
// set it again before a scan that needs all of it.
std::vector<fs::path> scan(const fs::path& folder, std::uint32_t depth, std::uint32_t& files_left) {
    std::vector<fs::path> out;
    scan_source_files(folder, depth, files_left, out);
    return out;
}

// Files and folders share one name order: "a" with its whole content comes before b.md, and "z"
// after c.txt. Inside "a" the folder "deep" precedes x.rs for the same reason.
TEST(ScanSourceFiles, WalksDepthFirstInNameOrderWithinDepthAndCount) {
    kelvoranth::testing::TempDir dir;
    const fs::path& clone = dir.path();
    for (const char* name : {"c.txt", "b.md", "Makefile", "a/x.rs", "a/.gitignore", "z/y.h", "a/deep/w.py"})
        kv_test::write_text(clone / name, "x");

    std::uint32_t left = 10;
    EXPECT_EQ(scan(clone, 5, left), (std::vector<fs::path>{clone / "a/deep/w.py", clone / "a/x.rs", clone / "b.md",
                                                           clone / "c.txt", clone / "z/y.h"}));
    // Makefile and a/.gitignore are neither collected nor charged: 10 less the five collected
    // files leaves 5.
    EXPECT_EQ(left, 5u);

    // The counter is shared with the subfolders: it runs out inside "a" and
    // the parent stops listing too.
    left = 2;
    EXPECT_EQ(scan(clone, 5, left), (std::vector<fs::path>{clone / "a/deep/w.py", clone / "a/x.rs"}));
    EXPECT_EQ(left, 0u);

    // Depth counts folder levels with the root as the first: 2 covers the root, "a" and "z" but
    // not a/deep, and 1 covers the root alone.
    left = 10;
    EXPECT_EQ(scan(clone, 2, left),
              (std::vector<fs::path>{clone / "a/x.rs", clone / "b.md", clone / "c.txt", clone / "z/y.h"}));
    left = 10;
    EXPECT_EQ(scan(clone, 1, left), (std::vector<fs::path>{clone / "b.md", clone / "c.txt"}));

    // Depth 0 does not even list the root, and a missing folder gives an empty list instead of an
    // error. Neither touches the counter, so both scans can share one budget.
    left = 10;
    EXPECT_TRUE(scan(clone, 0, left).empty());
    EXPECT_TRUE(scan(clone / "absent", 5, left).empty());
    EXPECT_EQ(left, 10u);
}

struct ExtensionCase {
    const char* file;
    bool collected;
};

class SourceExtension : public ::testing::TestWithParam<ExtensionCase> {};

// The folder holds a single file, so the count is 1 or 0. Depth and budget are far from their
// limits, which leaves the name to decide.
TEST_P(SourceExtension, DecidesWhetherAFileIsCollected) {
    kelvoranth::testing::TempDir dir;
    kv_test::write_text(dir.path() / GetParam().file, "x");
    std::uint32_t left = 400;
    EXPECT_EQ(scan(dir.path(), 5, left).size(), GetParam().collected ? 1u : 0u);
}

// Case is ignored and the part after the last dot decides: setup.tar.Json counts as json,
// readme.md.bak as bak. A name whose only dot is the leading one has no extension, and the empty
// one of "notes." matches nothing. The byte \xff is not valid UTF-8 and must lead to a plain
// refusal.
INSTANTIATE_TEST_SUITE_P(Names, SourceExtension,
                         ::testing::Values(ExtensionCase{"notes.TXT", true}, ExtensionCase{"Build.VcxProj", true},
                                           ExtensionCase{"CMakeLists.txt", true}, ExtensionCase{"main.C", true},
                                           ExtensionCase{"setup.tar.Json", true},
                                           // A leading dot that is not the only one leaves "txt".
                                           ExtensionCase{"..txt", true}, ExtensionCase{".txt", false},
                                           ExtensionCase{"Makefile", false}, ExtensionCase{"notes.", false},
                                           ExtensionCase{"notes.text", false}, ExtensionCase{"readme.md.bak", false},
                                           ExtensionCase{"x.\xff", false}),
                         kv_test::RowName{});

// The upper-case names check the case folding for each entry as well. All 30 file names differ, so
// the count reaches 30 only if every extension is known.
TEST(ScanSourceFiles, KnowsEachSourceAndTextExtension) {
    kelvoranth::testing::TempDir dir;
    const std::vector<std::string> extensions = {"rs",     "ps1",     "cmd",  "bat",   "sh",  "py",  "js",    "ts",
                                                 "cs",     "cpp",     "cc",   "c",     "h",   "hpp", "lua",   "toml",
                                                 "json",   "yml",     "yaml", "ini",   "cfg", "xml", "props", "targets",
                                                 "csproj", "vcxproj", "sln",  "cmake", "md",  "txt"};
    for (const std::string& extension : extensions) kv_test::write_text(dir.path() / ("f." + upper(extension)), "x");
    std::uint32_t left = 400;
    EXPECT_EQ(scan(dir.path(), 1, left).size(), extensions.size());
}

// Where a file lies in the clone, and whether its pins count.
struct PlaceCase {
    const char* path;
    bool read;
};

class FilePlace : public ::testing::TestWithParam<PlaceCase> {};

// These cases go through the two readers, so the limits are the readers' own. A file that is left
// out must give an empty result from both.
TEST_P(FilePlace, DecidesWhetherItsPinsCount) {
    kelvoranth::testing::TempDir dir;
    kv_test::write_text(dir.path() / GetParam().path, pin_line + "\n");
    const AgilityFileSet expected_set = {pinned("D3D12Core.dll", {digest_a})};
    const std::vector<std::string> expected_versions = {"1.614.1"};
    EXPECT_EQ(agility_state(dir.path()), GetParam().read ? expected_set : AgilityFileSet{});
    EXPECT_EQ(project_agility_version(dir.path()), GetParam().read ? expected_versions : std::vector<std::string>{});
}

// Folder names are compared whole and without regard to case, also below the top level:
// src/Node_Modules is skipped, while test, targets and tests.old are near misses that are read.
// The root is level 1, so a/b/c/d is level 5, the last one read, and a/b/c/d/e is level 6.
INSTANTIATE_TEST_SUITE_P(
    Walk, FilePlace,
    ::testing::Values(PlaceCase{"build.props", true}, PlaceCase{"notes.TXT", true}, PlaceCase{".txt", false},
                      PlaceCase{"Makefile", false}, PlaceCase{".git/pins.md", false}, PlaceCase{".GIT/pins.md", false},
                      PlaceCase{"Tests/pins.md", false}, PlaceCase{"TARGET/pins.md", false},
                      PlaceCase{"Diagnostics/pins.md", false}, PlaceCase{"node_modules/pins.md", false},
                      PlaceCase{"src/Node_Modules/pins.md", false}, PlaceCase{"test/pins.md", true},
                      PlaceCase{"targets/pins.md", true}, PlaceCase{"tests.old/pins.md", true},
                      // Lower-cased by the root locale: dotted capital I
                      // becomes i with a dot above, not a plain i.
                      PlaceCase{"DİAGNOSTİCS/pins.md", true}, PlaceCase{"TÉSTS/pins.md", true},
                      PlaceCase{"a/b/c/d/pins.md", true}, PlaceCase{"a/b/c/d/e/pins.md", false}),
    kv_test::RowName{});

// Turkish lower-cases I to a dotless i and İ to a plain i: a desktop set to
// it must not change which folders are skipped.
TEST(ScanSourceFiles, SkipsTheSameFoldersUnderATurkishDesktop) {
    UErrorCode status = U_ZERO_ERROR;
    // The default locale belongs to the whole process. It is saved here and put back right after
    // the scan, so that later tests do not run under Turkish.
    const icu::Locale before = icu::Locale::getDefault();
    icu::Locale::setDefault(icu::Locale("tr", "TR"), status);
    ASSERT_TRUE(U_SUCCESS(status));
    kelvoranth::testing::TempDir dir;
    // Under Turkish rules the two spellings trade places: DIAGNOSTICS would become dıagnostıcs and
    // be read, and DİAGNOSTİCS would become diagnostics and be skipped. A comparison that followed
    // the desktop would therefore return the wrong file of the two.
    kv_test::write_text(dir.path() / "DIAGNOSTICS" / "pins.md", pin_line);
    kv_test::write_text(dir.path() / "DİAGNOSTİCS" / "pins.md", pin_line);
    std::uint32_t left = 400;
    const std::vector<fs::path> collected = scan(dir.path(), 5, left);
    icu::Locale::setDefault(before, status);
    EXPECT_EQ(collected, (std::vector<fs::path>{dir.path() / "DİAGNOSTİCS" / "pins.md"}));
}

TEST(ScanSourceFiles, TakesLinksAsFilesAndNeverFollowsThem) {
    kelvoranth::testing::TempDir dir;
    const fs::path clone = dir.path() / "clone";
    const fs::path outside = dir.path() / "outside";
    // The pins lie outside the clone, so they can be reached only through a link.
    kv_test::write_text(outside / "pins.md", pin_line);
    fs::create_directories(clone);
    fs::create_directory_symlink(outside, clone / "vendor");
    fs::create_directory_symlink(outside, clone / "docs.md");
    fs::create_symlink(dir.path() / "gone.md", clone / "dangling.md");

    std::uint32_t left = 400;
    // The link's own name decides here, not its target, so even the dangling link is collected.
    EXPECT_EQ(scan(clone, 5, left), (std::vector<fs::path>{clone / "dangling.md", clone / "docs.md"}));
    // Neither a folder behind a link nor a link that leads nowhere is read.
    EXPECT_TRUE(agility_state(clone).empty());
    EXPECT_TRUE(project_agility_version(clone).empty());

    // A link to a regular file is read through, even though that file lies outside the clone.
    fs::create_symlink(outside / "pins.md", clone / "pins.txt");
    EXPECT_EQ(agility_state(clone), (AgilityFileSet{pinned("D3D12Core.dll", {digest_a})}));
}

TEST(ScanSourceFiles, The401stFileInWalkOrderIsNotRead) {
    kelvoranth::testing::TempDir dir;
    const fs::path& clone = dir.path();
    // "a" comes first and takes 200 of the 400; the root then gives 200 more,
    // so root/f200.md is the 401st.
    for (int i = 0; i < 200; ++i) kv_test::write_text(clone / "a" / numbered_name(i), "x");
    // The bound is inclusive: f000 to f200 are 201 files, which with the 200 in "a" make 401.
    for (int i = 0; i <= 200; ++i) kv_test::write_text(clone / numbered_name(i), "x");
    kv_test::write_text(clone / numbered_name(200), pin_line);
    EXPECT_TRUE(agility_state(clone).empty());
    EXPECT_TRUE(project_agility_version(clone).empty());

    // f199.md is number 200 + 200 = 400 and is still read, which fixes the limit at exactly 400.
    // f200.md keeps its pin from above but stays out of reach.
    kv_test::write_text(clone / numbered_name(199), pin_line);
    EXPECT_EQ(agility_state(clone), (AgilityFileSet{pinned("D3D12Core.dll", {digest_a})}));
    EXPECT_EQ(project_agility_version(clone), (std::vector<std::string>{"1.614.1"}));
}

// after_pin follows a valid pin line, so a row with read = false shows that the whole file is
// dropped, not just the part behind the pin.
struct ReadCase {
    const char* name;
    std::string after_pin;
    std::size_t padded_size;  // 0: no padding
    bool read;
};

class FileReading : public ::testing::TestWithParam<ReadCase> {};

TEST_P(FileReading, PassesOverLargeAndNonUtf8Files) {
    kelvoranth::testing::TempDir dir;
    std::string text = pin_line + "\n" + GetParam().after_pin;
    // The padding goes behind the pin, which stays on the first line whatever the size.
    if (GetParam().padded_size != 0) text.resize(GetParam().padded_size, ' ');
    kv_test::write_text(dir.path() / "pins.md", text);
    // The two limit cases differ by one byte, so the size on disk is confirmed before anything is
    // concluded from it.
    ASSERT_EQ(fs::file_size(dir.path() / "pins.md"), text.size());
    EXPECT_EQ(agility_state(dir.path()).empty(), !GetParam().read);
    EXPECT_EQ(project_agility_version(dir.path()).empty(), !GetParam().read);
}

// A file of 2,000,000 bytes is still read. One malformed spot drops a file: \xff cannot occur in
// UTF-8, and \xc3 opens a two-byte sequence whose second byte is missing at the end of the file.
INSTANTIATE_TEST_SUITE_P(Files, FileReading,
                         ::testing::Values(ReadCase{"at_the_size_limit", "", 2'000'000, true},
                                           ReadCase{"one_byte_over", "", 2'000'001, false},
                                           ReadCase{"non_ascii_text", "größe café\r\n", 0, true},
                                           ReadCase{"invalid_utf8", "size \xff\n", 0, false},
                                           ReadCase{"truncated_sequence", "caf\xc3", 0, false}),
                         kv_test::RowName{});

// pins is the complete expected set in order; an empty one means that nothing may be found.
struct WindowCase {
    const char* name;
    std::string text;
    AgilityFileSet pins;
};

class DigestWindow : public ::testing::TestWithParam<WindowCase> {};

TEST_P(DigestWindow, PinsTheDigestsNearEachName) {
    kelvoranth::testing::TempDir dir;
    kv_test::write_text(dir.path() / "Game.vcxproj", GetParam().text);
    EXPECT_EQ(agility_state(dir.path()), GetParam().pins);
}

// Both lines end in '>', which is no hex digit, so a digest can be appended directly and still
// starts a run of its own.
const std::string core_line = "<AgilityFile Include=\"D3D12Core.dll\">";
const std::string layers_line = "<AgilityFile Include=\"d3d12SDKLayers.dll\">";

// A window is the line with the DLL name plus the five lines below it; it ends early at a line
// with the other name. Runs of hex digits are cut into pieces of 64 from their start: 128 digits
// give two digests, 100 give one with 36 left over, and a 40-digit commit hash gives none. Digests
// are stored in lower case, once each, in the order found.
INSTANTIATE_TEST_SUITE_P(
    Lines, DigestWindow,
    ::testing::Values(
        WindowCase{"each_name_its_own_value",
                   core_line + "\n  <Sha256>" + digest_a + "</Sha256>\n" + layers_line + " sha256=" + digest_b + "\n",
                   {pinned("D3D12Core.dll", {digest_a}), pinned("d3d12SDKLayers.dll", {digest_b})}},
        WindowCase{"value_five_lines_below", core_line + "\n\n\n\n\n" + digest_a, {pinned("D3D12Core.dll", {digest_a})}},
        WindowCase{"value_six_lines_below", core_line + "\n\n\n\n\n\n" + digest_a, {}},
        WindowCase{"value_above_the_name", digest_a + "\n" + core_line, {}},
        // The second naming line opens a window that reaches the value.
        WindowCase{"overlapping_windows",
                   core_line + "\n\n" + core_line + "\n\n\n\n" + digest_a,
                   {pinned("D3D12Core.dll", {digest_a})}},
        WindowCase{"other_name_ends_the_window",
                   core_line + "\n" + layers_line + "\n" + digest_a,
                   {pinned("d3d12SDKLayers.dll", {digest_a})}},
        WindowCase{"line_naming_both",
                   "D3D12Core.dll d3d12SDKLayers.dll " + digest_a,
                   {pinned("D3D12Core.dll", {digest_a}), pinned("d3d12SDKLayers.dll", {digest_a})}},
        WindowCase{"entries_in_order_first_found",
                   layers_line + " " + digest_b + "\n\n\n\n\n\n" + core_line + digest_a,
                   {pinned("d3d12SDKLayers.dll", {digest_b}), pinned("D3D12Core.dll", {digest_a})}},
        WindowCase{"repeats_kept_once",
                   core_line + digest_a + "\n" + digest_b + " " + digest_a + "\n" + core_line + digest_a,
                   {pinned("D3D12Core.dll", {digest_a, digest_b})}},
        WindowCase{"upper_case_stored_lower", core_line + upper(digest_a), {pinned("D3D12Core.dll", {digest_a})}},
        WindowCase{"commit_hash_is_no_digest", core_line + " rev 0123456789abcdef0123456789abcdef01234567", {}},
        WindowCase{
            "run_of_128_gives_two", core_line + digest_a + digest_b, {pinned("D3D12Core.dll", {digest_a, digest_b})}},
        WindowCase{"run_of_100_gives_one",
                   core_line + digest_a + digest_b.substr(0, 36),
                   {pinned("D3D12Core.dll", {digest_a})}},
        WindowCase{"broken_run", core_line + digest_a.substr(0, 32) + "-" + digest_a.substr(32), {}},
        WindowCase{"run_does_not_cross_lines", core_line + digest_a.substr(0, 32) + "\n" + digest_a.substr(32), {}},
        WindowCase{"name_is_case_sensitive", "d3d12core.dll " + digest_a, {}}),
    kv_test::RowName{});

struct VersionCase {
    const char* text;
    std::vector<std::string> versions;
};

class VersionTokens : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionTokens, ReadFromLinesNamingThePackageOrADll) {
    kelvoranth::testing::TempDir dir;
    kv_test::write_text(dir.path() / "Game.csproj", std::string(GetParam().text) + "\n");
    EXPECT_EQ(project_agility_version(dir.path()), GetParam().versions);
}

// A version is 1, a number from 600 up and a third number, both within 32 bits: 1.599.0 fails,
// 1.600.0 passes. A digit right before it spoils it (11.614.1), a letter does not
// (version1.613.3), and a fourth part is cut off. The middle number loses leading zeros while the
// third keeps them, so 1.0614.1 becomes 1.614.1 and then counts as a repeat. The package name
// matches in any case, the DLL names only as spelled.
INSTANTIATE_TEST_SUITE_P(
    Lines, VersionTokens,
    ::testing::Values(
        VersionCase{"<PackageReference Include=\"Microsoft.Direct3D.D3D12\" Version=\"1.614.1\" />", {"1.614.1"}},
        VersionCase{"MICROSOFT.DIRECT3D.D3D12 1.0614.1", {"1.614.1"}},
        VersionCase{"microsoft.direct3d.d3d12 1.614.01", {"1.614.01"}},
        VersionCase{"Microsoft.Direct3D.D3D12 1.614.1.0", {"1.614.1"}},
        VersionCase{"Microsoft.Direct3D.D3D12 1.599.0 1.614 2.614.1 11.614.1 1..614.1 1.614.", {}},
        VersionCase{"Microsoft.Direct3D.D3D12 version1.613.3", {"1.613.3"}},
        VersionCase{"copy D3D12Core.dll (1.615.0)", {"1.615.0"}},
        VersionCase{"copy d3d12SDKLayers.dll from 1.615.0", {"1.615.0"}},
        VersionCase{"copy d3d12core.dll from 1.615.0", {}}, VersionCase{"the SDK 1.614.1 is needed", {}},
        VersionCase{"Microsoft.Direct3D.D3D12 1.600.0 1.4294967296.0 1.614.4294967296 1.614.4294967295",
                    {"1.600.0", "1.614.4294967295"}},
        VersionCase{"Microsoft.Direct3D.D3D12 1.614.1 1.0614.1 1.615.0 1.614.1", {"1.614.1", "1.615.0"}}),
    kv_test::RowName{});

// a.md sorts before the folder b, so its finds come first. In b/build.cmake digest_b precedes
// digest_a on the line but is stored behind it, because digest_a is already known. Versions keep
// the order of finding too, 1.615.0 ahead of 1.614.1, and the second 1.615.0 is dropped.
TEST(SourcePins, GatherAcrossLinesAndFilesInWalkOrder) {
    kelvoranth::testing::TempDir dir;
    kv_test::write_text(dir.path() / "a.md", "D3D12Core.dll " + digest_a + "\nMicrosoft.Direct3D.D3D12 1.615.0\n");
    kv_test::write_text(dir.path() / "b/build.cmake", "D3D12Core.dll " + digest_b + " " + digest_a +
                                                          " 1.614.1\nd3d12SDKLayers.dll " + digest_b +
                                                          " 1.615.0 1.613.3\n");
    EXPECT_EQ(agility_state(dir.path()),
              (AgilityFileSet{pinned("D3D12Core.dll", {digest_a, digest_b}), pinned("d3d12SDKLayers.dll", {digest_b})}));
    EXPECT_EQ(project_agility_version(dir.path()), (std::vector<std::string>{"1.615.0", "1.614.1", "1.613.3"}));

    // A clone that does not exist reads like one without pins, not as an error.
    EXPECT_TRUE(agility_state(dir.path() / "absent").empty());
    EXPECT_TRUE(project_agility_version(dir.path() / "absent").empty());
}

}  // namespace
}  // namespace kelvoranth::diagnose::agility
