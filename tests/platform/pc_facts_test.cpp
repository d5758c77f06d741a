// The Linux stand-in of the PC probe: fixture trees read end to end through
// the probe's reading rules, and the system files at their worst (empty,
// huge, not numbers, ill-formed names, folders that cannot be read).
#include "platform/pc_facts.h"

#include <gtest/gtest.h>

#include <ostream>

#include <functional>

#include "json/json.h"
#include "platform/fake_nvml.h"
#include "platform/pc_tree.h"
#include "records/pc_profile.h"
#include "records/pc_profile_print.h"

namespace kelvoranth::platform {
namespace {

using records::GpuVendorKind;
using records::PcProfile;
using fixtures::PcTree;

// A folder tree in the place of the system's files, with what must come out of it at two stages:
// the probe's JSON text and the profile read from that text.
struct FixtureCase {
    const char* name;
    const char* tree;
    // Compared as text, so the order of the keys and the absence of unknown ones count too.
    std::string facts;
    PcProfile profile;
    // The row's name, not a byte dump, when a check fails.
    friend void PrintTo(const FixtureCase& row, std::ostream* out) { *out << row.name; }
};

class PcFactsFixture : public ::testing::TestWithParam<FixtureCase> {};

// The probe reads below the tree's root instead of the machine's own. Its actual output, not the
// expected text, goes on to the reading rules, so the second check covers both stages together.
TEST_P(PcFactsFixture, GivesTheObjectAndTheProfile) {
    const PcTree tree;
    tree.load(fixtures::pc_facts_fixture(GetParam().tree));
    const std::string facts = probe_pc_facts(tree.root());
    EXPECT_EQ(facts, GetParam().facts);
    EXPECT_EQ(records::read_pc_probe_text(facts), GetParam().profile);
}

// Stands among the cards, the adapters and the profile, and has to be the same in each.
constexpr std::string_view amd_name =
    "Advanced Micro Devices, Inc. [AMD/ATI] Navi 33 [Radeon RX 7700S/7600/7600S/7600M XT/PRO W7600]";

// The facts list the NVIDIA card first and give memory in bytes. The profile orders by memory and
// counts in GiB, so 8589934592 bytes become 8.0.
PcProfile four_cards_profile() {
    PcProfile profile;
    // The card with 8 GiB first, then the NVIDIA card of unknown size, then
    // the integrated Intel graphics; the virtual adapter is left out.
    profile.gpus = {{std::string(amd_name), GpuVendorKind::AMD, 8.0},
                    {"NVIDIA GeForce RTX 4060", GpuVendorKind::NVIDIA, std::nullopt},
                    {"Intel Corporation Alder Lake-P GT2 [Iris Xe Graphics]", GpuVendorKind::Intel, std::nullopt}};
    profile.ram_gb = 16.0;  // the installed blocks, not MemTotal's 15.4
    profile.cpu = "13th Gen Intel(R) Core(TM) i7-13700H";
    profile.cpu_cores = 20U;
    // The quotes are part of the name; in the JSON text they appear escaped.
    profile.os_version = "Fixture Linux 24.04 \"Noble\"";
    profile.drivers = {{"NVIDIA GeForce RTX 4060", "550.54.14"}};
    return profile;
}

// This tree gives neither installed blocks nor a processor name, so ram_gb comes from MemTotal and
// cpu stays unset.
PcProfile linked_cards_profile() {
    PcProfile profile;
    profile.gpus = {{"Intel Corporation DG2 [Arc A770]", GpuVendorKind::Intel, 16.0},
                    {"Raphael", GpuVendorKind::Other, 0.5}};
    // 8199864320 bytes are about 7.6 GiB, rounded to 8.
    profile.ram_gb = 8.0;
    profile.cpu_cores = 7U;
    // The dollar sign is plain text: nothing is expanded in the name.
    profile.os_version = "Single Quoted $NAME";
    return profile;
}

// Cards whose memory is not known stay in "gpus" but have no entry in "adapters". Single facts
// that cannot be read, such as "installed" and "cpu" in the second tree, are left out with their
// key, while the lists are written even when empty.
INSTANTIATE_TEST_SUITE_P(
    Trees, PcFactsFixture,
    ::testing::Values(FixtureCase{"FourCards", "four_cards.tree",
                                  std::string(R"({"gpus":["NVIDIA GeForce RTX 4060",")") + std::string(amd_name) +
                                      R"(","Intel Corporation Alder Lake-P GT2 [Iris Xe Graphics]",)"
                                      R"("Red Hat, Inc. QXL paravirtual graphic card"],)"
                                      R"("adapters":[{"desc":")" +
                                      std::string(amd_name) +
                                      R"(","bytes":8589934592}],"ram":16506728448,"installed":17179869184,)"
                                      R"("cpu":"13th Gen Intel(R) Core(TM) i7-13700H","cpu_cores":20,)"
                                      R"("version":"Fixture Linux 24.04 \"Noble\"",)"
                                      R"("drivers":[{"name":"NVIDIA GeForce RTX 4060","version":"550.54.14"}]})",
                                  four_cards_profile()},
                      FixtureCase{"LinkedCards", "linked_cards.tree",
                                  R"({"gpus":["Intel Corporation DG2 [Arc A770]","Raphael"],)"
                                  R"("adapters":[{"desc":"Intel Corporation DG2 [Arc A770]","bytes":17179869184},)"
                                  R"({"desc":"Raphael","bytes":536870912}],"ram":8199864320,"cpu_cores":7,)"
                                  R"("version":"Single Quoted $NAME","drivers":[]})",
                                  linked_cards_profile()}),
    [](const auto& row) { return std::string(row.param.name); });

// Goes through four states of one file: both figures there, a limit of 0, a missing second figure,
// and no file at all.
TEST(PcFactsCommitMemory, TakesBothFiguresOrNone) {
    const PcTree tree;
    tree.load(fixtures::pc_facts_fixture("four_cards.tree"));
    const std::optional<CommitMemory> commit = commit_memory(tree.root());
    ASSERT_TRUE(commit.has_value());
    // The file counts in units of 1024 bytes: 16254628 kB are 16644739072 bytes.
    EXPECT_EQ(commit->limit_bytes, 16254628.0 * 1024);
    EXPECT_EQ(commit->used_bytes, 9876543.0 * 1024);

    // A limit of 0 is no figure, and the readable second one must not be given alone.
    tree.file("proc/meminfo", "MemTotal: 1 kB\nCommitLimit:  0 kB\nCommitted_AS: 5 kB\n");
    EXPECT_FALSE(commit_memory(tree.root()).has_value());
    // A good limit without the committed amount is not enough either.
    tree.file("proc/meminfo", "CommitLimit: 10 kB\n");
    EXPECT_FALSE(commit_memory(tree.root()).has_value());
    tree.remove("proc/meminfo");
    EXPECT_FALSE(commit_memory(tree.root()).has_value());
}

// One AMD card known only by its numbers; each row changes the tree.
struct BadInputCase {
    const char* name;
    // Runs after one_card has built the tree, so it can add to that card's files, replace them or
    // remove them.
    std::function<void(const PcTree&)> change;
    // The exact text expected; where the changed file is of no use, that is the text for the card
    // without it.
    std::string facts;
    // The row's name, not a byte dump, when a check fails.
    friend void PrintTo(const BadInputCase& row, std::ostream* out) { *out << row.name; }
};

class PcFactsBadInput : public ::testing::TestWithParam<BadInputCase> {};

// Ends in a slash, so file names are simply put behind it.
constexpr std::string_view device = "sys/devices/pci0000:00/0000:01:00.0/";

// The least a card needs: the link from its DRM entry to the PCI device, and that device's class,
// vendor and device numbers. There is no name database in the tree, so the name is made from the
// maker and the device number.
void one_card(const PcTree& tree) {
    // Relative to the card0 folder, as in the real sysfs: three steps up lead to sys.
    tree.link("sys/class/drm/card0/device", "../../../devices/pci0000:00/0000:01:00.0");
    // PCI class 03 is a display controller.
    tree.file(std::string(device) + "class", "0x030000\n");
    tree.file(std::string(device) + "vendor", "0x1002\n");
    tree.file(std::string(device) + "device", "0x73bf\n");
}

// Writes a file in the card's device folder. The name may hold a folder of its own, as
// "tile0/physical_vram_size_bytes" does.
void set(const PcTree& tree, std::string_view file, std::string_view bytes) {
    tree.file(std::string(device) + std::string(file), bytes);
}

// udev keeps its data on a PCI device in a file named after the address. Properties are lines that
// start with "E:".
void udev(const PcTree& tree, std::string_view lines) { tree.file("run/udev/data/+pci:0000:01:00.0", lines); }

// Builds the whole expected text. The cards are given as JSON strings with their quotes, and by
// default the other two lists are empty and no system fact is told.
std::string with_gpus(std::string_view gpus, std::string_view rest = R"("adapters":[],"drivers":[])") {
    return "{\"gpus\":[" + std::string(gpus) + "]," + std::string(rest) + "}";
}

// What the unchanged card gives. Rows that expect it say that the changed file adds nothing and
// does no harm.
const std::string one_amd_card = with_gpus(R"("AMD Graphics Card 0x73bf")");
// For rows where the device no longer counts as a graphics card.
const std::string no_card = with_gpus("");

// The card comes first and the change second; the other way round, one_card would write over the
// change.
TEST_P(PcFactsBadInput, LeavesOutWhatCannotBeRead) {
    const PcTree tree;
    one_card(tree);
    GetParam().change(tree);
    const std::string facts = probe_pc_facts(tree.root());
    EXPECT_EQ(facts, GetParam().facts);
    // Shows that names with broken bytes, quotes or control characters still leave valid JSON.
    EXPECT_TRUE(json::parse_bytes(facts).has_value()) << "not one JSON value";
}

// A total counts when it is a plain number above 0 that fits in 64 bits. Failing that, the tiles
// are added: 8589934592 + 4294967296 = 12884901888. A tile that does not read is passed over
// without spoiling the rest, and "tilex" is no tile as it has no number. Two tiles at the 64-bit
// limit stay at that limit instead of wrapping round. Where both the total and a tile are there,
// the total is taken alone.
INSTANTIATE_TEST_SUITE_P(
    VideoMemory, PcFactsBadInput,
    ::testing::Values(
        BadInputCase{"Usable", [](const PcTree& pc) { set(pc, "mem_info_vram_total", "4294967296\n"); },
                     with_gpus(R"("AMD Graphics Card 0x73bf")",
                               R"("adapters":[{"desc":"AMD Graphics Card 0x73bf","bytes":4294967296}],"drivers":[])")},
        BadInputCase{"Empty", [](const PcTree& pc) { set(pc, "mem_info_vram_total", ""); }, one_amd_card},
        BadInputCase{"Huge", [](const PcTree& pc) { set(pc, "mem_info_vram_total", std::string(100000, '9')); },
                     one_amd_card},
        BadInputCase{"Overflowing", [](const PcTree& pc) { set(pc, "mem_info_vram_total", "99999999999999999999\n"); },
                     one_amd_card},
        BadInputCase{"NotANumber", [](const PcTree& pc) { set(pc, "mem_info_vram_total", "8 GiB\n"); }, one_amd_card},
        BadInputCase{"Zero", [](const PcTree& pc) { set(pc, "mem_info_vram_total", "0\n"); }, one_amd_card},
        BadInputCase{"AFolder", [](const PcTree& pc) { pc.folder(std::string(device) + "mem_info_vram_total"); },
                     one_amd_card},
        BadInputCase{"TilesAddUp",
                     [](const PcTree& pc) {
                         set(pc, "tile0/physical_vram_size_bytes", "8589934592\n");
                         set(pc, "tile1/physical_vram_size_bytes", "4294967296\n");
                     },
                     with_gpus(R"("AMD Graphics Card 0x73bf")",
                               R"("adapters":[{"desc":"AMD Graphics Card 0x73bf","bytes":12884901888}],"drivers":[])")},
        BadInputCase{"TilesThatDoNotRead",
                     [](const PcTree& pc) {
                         set(pc, "tile0/physical_vram_size_bytes", "0\n");
                         set(pc, "tile1/physical_vram_size_bytes", "99999999999999999999\n");
                         set(pc, "tilex/physical_vram_size_bytes", "4294967296\n");
                         set(pc, "tile2/physical_vram_size_bytes", "12 GiB\n");
                         // A folder in the place of the file has no number to give, so this tile
                         // is passed over too and tile4's 2147483648 bytes are the whole sum.
                         pc.folder(std::string(device) + "tile3/physical_vram_size_bytes");
                         set(pc, "tile4/physical_vram_size_bytes", "2147483648\n");
                     },
                     with_gpus(R"("AMD Graphics Card 0x73bf")",
                               R"("adapters":[{"desc":"AMD Graphics Card 0x73bf","bytes":2147483648}],"drivers":[])")},
        BadInputCase{"TilesSumHeldAtTheLargest",
                     [](const PcTree& pc) {
                         set(pc, "tile0/physical_vram_size_bytes", "18446744073709551615\n");
                         set(pc, "tile1/physical_vram_size_bytes", "18446744073709551615\n");
                     },
                     with_gpus(R"("AMD Graphics Card 0x73bf")", R"("adapters":[{"desc":"AMD Graphics Card 0x73bf",)"
                                                                R"("bytes":18446744073709551615}],"drivers":[])")},
        BadInputCase{"AmdgpuTotalBeforeTiles",
                     [](const PcTree& pc) {
                         set(pc, "mem_info_vram_total", "4294967296\n");
                         set(pc, "tile0/physical_vram_size_bytes", "8589934592\n");
                     },
                     with_gpus(R"("AMD Graphics Card 0x73bf")",
                               R"("adapters":[{"desc":"AMD Graphics Card 0x73bf","bytes":4294967296}],"drivers":[])")},
        BadInputCase{"LocalMemoryOnTheCard",
                     [](const PcTree& pc) { pc.file("sys/class/drm/card0/lmem_total_bytes", "4294967296\n"); },
                     with_gpus(R"("AMD Graphics Card 0x73bf")",
                               R"("adapters":[{"desc":"AMD Graphics Card 0x73bf","bytes":4294967296}],"drivers":[])")},
        BadInputCase{"LocalMemoryZero",
                     [](const PcTree& pc) {
                         // A 0 here is no answer and must not end the search.
                         pc.file("sys/class/drm/card0/lmem_total_bytes", "0\n");
                         // Asked next, and its 2 GiB are taken.
                         pc.file("sys/class/drm/card0/prelim_lmem_total_bytes", "2147483648\n");
                     },
                     with_gpus(R"("AMD Graphics Card 0x73bf")",
                               R"("adapters":[{"desc":"AMD Graphics Card 0x73bf","bytes":2147483648}],"drivers":[])")}),
    [](const auto& row) { return std::string(row.param.name); });

// NVIDIA's cards: the memory from NVIDIA's library, matched by address.
TEST(PcFactsVideoMemory, EachDriverTellsItsCardsMemoryInItsOwnWay) {
    const PcTree tree;
    tree.load(fixtures::pc_facts_fixture("video_memory_cards.tree"));
    // The card at 01:00.0 stands second on purpose: matching by position instead of address would
    // give it 4294967296 bytes.
    const fixtures::FakeNvml nvml(fixtures::fake_nvml_library,
                                  "gpu 00000000:02:00.0 4294967296\ngpu 00000000:01:00.0 8589934592\n");
    ASSERT_TRUE(nvml.is_loaded());
    const std::string facts = probe_pc_facts(tree.root(), fixtures::fake_nvml_library);
    // One kind of source per entry: the NVIDIA figure comes from the library, the Intel ones from
    // the tree. The adapters keep the probe's order, not the order of size.
    EXPECT_NE(facts.find(R"("adapters":[{"desc":"NVIDIA GeForce RTX 4060","bytes":8589934592},)"
                         R"({"desc":"Intel Corporation DG2 [Arc A770]","bytes":17179869184},)"
                         R"({"desc":"Intel Corporation Battlemage G21 [Arc B580]","bytes":12884901888}],)"),
              std::string::npos)
        << facts;
    PcProfile profile;
    // In the profile the cards go from the largest memory to the smallest, 16, 12 and 8 GiB, and
    // the one of unknown size comes last.
    profile.gpus = {{"Intel Corporation DG2 [Arc A770]", GpuVendorKind::Intel, 16.0},
                    {"Intel Corporation Battlemage G21 [Arc B580]", GpuVendorKind::Intel, 12.0},
                    {"NVIDIA GeForce RTX 4060", GpuVendorKind::NVIDIA, 8.0},
                    {"Intel Corporation Alder Lake-P GT2 [Iris Xe Graphics]", GpuVendorKind::Intel, std::nullopt}};
    EXPECT_EQ(records::read_pc_probe_text(facts).gpus, profile.gpus);
    // The test's own hold keeps the library loaded after the probe has let go of it, so the count
    // can still be asked.
    EXPECT_EQ(nvml.open_sessions(), 0) << "the library is shut down after the probe";
    // Leaving the library out is the same as giving an empty path.
    EXPECT_EQ(probe_pc_facts(tree.root()), probe_pc_facts(tree.root(), {})) << "no library, no NVIDIA figure";
    // The 8 GiB figure can only have come from the library.
    EXPECT_EQ(probe_pc_facts(tree.root()).find("\"bytes\":8589934592"), std::string::npos);
}

// One library and what it is told to answer, for the same single NVIDIA card.
struct NvmlCase {
    const char* name;
    // A pointer, so the row notes just the address and the path is read when the test runs.
    const std::string* library;
    const char* setup;
    // What stands between the brackets of "adapters"; empty where no figure can be had.
    const char* adapters;
    friend void PrintTo(const NvmlCase& row, std::ostream* out) { *out << row.name; }
};

class PcFactsNvml : public ::testing::TestWithParam<NvmlCase> {};

// The card keeps its name in every row and only its memory depends on the library, so a library
// that fails costs one figure and not the card.
TEST_P(PcFactsNvml, GivesTheFigureOrNothingAndNoError) {
    const PcTree tree;
    one_card(tree);
    set(tree, "vendor", "0x10de\n");
    // Loaded before the probe and kept past it, so the probe meets the instance that has this
    // setup.
    const fixtures::FakeNvml nvml(*GetParam().library, GetParam().setup);
    const std::string facts = probe_pc_facts(tree.root(), *GetParam().library);
    EXPECT_EQ(facts, with_gpus(R"("NVIDIA Graphics Card 0x73bf")",
                               std::string(R"("adapters":[)") + GetParam().adapters + R"(],"drivers":[])"));
    // With the missing library there is no session count to ask for.
    if (nvml.is_loaded()) {
        EXPECT_EQ(nvml.open_sessions(), 0);
    }
}

// A named string, as the rows hold addresses of strings.
const std::string missing_library = "/nonexistent/libnvidia-ml.so.1";

// Addresses are compared by value and not as text, so a domain of eight digits and one of four
// both match the card's. Function 1 of the same device is another card, and an id without a domain
// matches nothing. A total of 0 is no figure. "WillNotStart" and the two rows after it are
// libraries that give no answer at all.
INSTANTIATE_TEST_SUITE_P(
    Libraries, PcFactsNvml,
    ::testing::Values(
        NvmlCase{"Answers", &fixtures::fake_nvml_library, "gpu 00000000:01:00.0 6442450944",
                 R"({"desc":"NVIDIA Graphics Card 0x73bf","bytes":6442450944})"},
        NvmlCase{"ShortDomain", &fixtures::fake_nvml_library, "gpu 0000:01:00.0 6442450944",
                 R"({"desc":"NVIDIA Graphics Card 0x73bf","bytes":6442450944})"},
        NvmlCase{"AnotherCardOnly", &fixtures::fake_nvml_library, "gpu 00000000:01:00.1 6442450944", ""},
        NvmlCase{"BusIdThatDoesNotRead", &fixtures::fake_nvml_library, "gpu 01:00.0 6442450944", ""},
        NvmlCase{"NoMemoryFigure", &fixtures::fake_nvml_library, "gpu 00000000:01:00.0 0", ""},
        NvmlCase{"WillNotStart", &fixtures::fake_nvml_library, "init 9\ngpu 00000000:01:00.0 6442450944", ""},
        NvmlCase{"WithoutTheDeviceCalls", &fixtures::bare_nvml_library, "gpu 00000000:01:00.0 6442450944", ""},
        NvmlCase{"Missing", &missing_library, "", ""}),
    [](const auto& row) { return std::string(row.param.name); });

// Without a readable class, vendor and device number there is no card, and class 02, a network
// controller, is none either. Numbers are written in small hex letters with four digits, so 0x73BF
// becomes 0x73bf and 0x111 becomes 0x0111. AMD is known by two vendor numbers, 0x1002 and 0x1022,
// and a maker that is not known is named by its number.
INSTANTIATE_TEST_SUITE_P(
    Devices, PcFactsBadInput,
    ::testing::Values(
        BadInputCase{"UpperCaseIds", [](const PcTree& pc) { set(pc, "device", "0x73BF\n"); }, one_amd_card},
        BadInputCase{"VendorEmpty", [](const PcTree& pc) { set(pc, "vendor", ""); }, no_card},
        BadInputCase{"VendorHuge", [](const PcTree& pc) { set(pc, "vendor", "0x123456789\n"); }, no_card},
        BadInputCase{"DeviceNotHex", [](const PcTree& pc) { set(pc, "device", "0xzz\n"); }, no_card},
        BadInputCase{"ClassEmpty", [](const PcTree& pc) { set(pc, "class", ""); }, no_card},
        BadInputCase{"ClassNetwork", [](const PcTree& pc) { set(pc, "class", "0x020000\n"); }, no_card},
        BadInputCase{"ClassMissing", [](const PcTree& pc) { pc.remove(std::string(device) + "class"); }, no_card},
        BadInputCase{"DanglingDeviceLink", [](const PcTree& pc) { pc.remove(device); }, no_card},
        BadInputCase{"DrmFolderALinkLoop", [](const PcTree& pc) { pc.link("sys/class/drm", "drm"); }, no_card},
        BadInputCase{"DrmFolderAFile", [](const PcTree& pc) { pc.file("sys/class/drm", "card0\n"); }, no_card},
        BadInputCase{"AbsoluteDeviceLinkStaysUnderTheRoot",
                     [](const PcTree& pc) {
                         // An absolute target has to be taken from the tree's root; followed as it
                         // stands, it would lead into the files of the machine running the test.
                         pc.link("sys/class/drm/card0/device", "/sys/devices/pci0000:00/0000:01:00.0");
                     },
                     one_amd_card},
        BadInputCase{"SecondCardOfTheSameDevice",
                     [](const PcTree& pc) {
                         // Two DRM entries that lead to the same device are one card and must be
                         // listed once.
                         pc.link("sys/class/drm/card1/device", "../../../devices/pci0000:00/0000:01:00.0");
                     },
                     one_amd_card},
        BadInputCase{"MakersKnownByNumber", [](const PcTree& pc) { set(pc, "vendor", "0x1022\n"); }, one_amd_card},
        BadInputCase{"Apple", [](const PcTree& pc) { set(pc, "vendor", "0x106b\n"); },
                     with_gpus(R"("Apple Graphics Card 0x73bf")")},
        BadInputCase{"Intel", [](const PcTree& pc) { set(pc, "vendor", "0x8086\n"); },
                     with_gpus(R"("Intel Graphics Card 0x73bf")")},
        BadInputCase{"UnknownMaker",
                     [](const PcTree& pc) {
                         set(pc, "vendor", "0x1234\n");
                         set(pc, "device", "0x111\n");
                     },
                     with_gpus(R"("0x1234 Graphics Card 0x0111")")}),
    [](const auto& row) { return std::string(row.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Names, PcFactsBadInput,
    ::testing::Values(
        BadInputCase{"IllFormedUtf8Repaired",
                     [](const PcTree& pc) { udev(pc, "E:ID_MODEL_FROM_DATABASE=Caf\xe9 \xff\xfeGPU\n"); },
                     with_gpus("\"Caf\xEF\xBF\xBD \xEF\xBF\xBD\xEF\xBF\xBDGPU\"")},
        BadInputCase{"QuotesAndControlBytesEscaped",
                     [](const PcTree& pc) { udev(pc, "E:ID_MODEL_FROM_DATABASE=Say \"hi\" \\ \x01tab\there\x7f\n"); },
                     with_gpus(R"("Say \"hi\" \\ \u0001tab\u0009here\u007f")")},
        BadInputCase{"UdevModelOnly", [](const PcTree& pc) { udev(pc, "E:ID_MODEL_FROM_DATABASE=Navi 21\n"); },
                     with_gpus(R"("Navi 21")")},
        BadInputCase{"UdevVendorOnly",
                     [](const PcTree& pc) { udev(pc, "E:ID_VENDOR_FROM_DATABASE=Advanced Micro Devices\n"); },
                     one_amd_card},
        BadInputCase{"PciIdsWithoutTheDevice",
                     [](const PcTree& pc) {
                         // The number 73bf stands under the makers before and after 1002 but not
                         // under 1002 itself, so the search has to stay within the lines of the
                         // card's own maker.
                         pc.file("usr/share/misc/pci.ids",
                                 "1000  Broadcom\n\t73bf  Not this one\n1002  AMD\n\t73a0  Navi 21 GL\n"
                                 "1003  ULSI\n\t73bf  Nor this one\n");
                     },
                     one_amd_card},
        BadInputCase{"PciIdsSecondPlace",
                     [](const PcTree& pc) {
                         // Knows the maker but not the device, so the search must go on to the
                         // second place.
                         pc.file("usr/share/misc/pci.ids", "1002  AMD\n");
                         // Has Windows line ends and a comment. The line with two tabs is a
                         // subsystem of device 7340; its 73bf must not be taken for the device,
                         // which follows with one tab.
                         pc.file("usr/share/hwdata/pci.ids",
                                 "# comment\r\n1002  AMD/ATI\r\n\t7340  Navi 14\r\n\t\t1002 73bf  A subsystem\r\n"
                                 "\t73bf  Navi 21 [Radeon RX 6800/6800 XT]\r\n");
                     },
                     with_gpus(R"("AMD/ATI Navi 21 [Radeon RX 6800/6800 XT]")")},
        BadInputCase{"NvidiaDriverVersion",
                     [](const PcTree& pc) {
                         set(pc, "vendor", "0x10de\n");
                         // The version stands behind a varying number of words, one of which,
                         // x86_64, has digits too. What is taken is the number with dots,
                         // 560.35.03.
                         pc.file("proc/driver/nvidia/version",
                                 "NVRM version: NVIDIA UNIX Open Kernel Module for x86_64  560.35.03  Release Build  "
                                 "(dvs-builder@U16-I3-B03-4-3)  Fri Aug 16 21:42:42 UTC 2024\n");
                     },
                     with_gpus(R"("NVIDIA Graphics Card 0x73bf")",
                               R"("adapters":[],)"
                               R"("drivers":[{"name":"NVIDIA Graphics Card 0x73bf","version":"560.35.03"}])")},
        BadInputCase{"NvidiaVersionWithoutNumber",
                     [](const PcTree& pc) {
                         set(pc, "vendor", "0x10de\n");
                         // A number that ends in its dot is no version, and a card without a
                         // version gets no entry in "drivers".
                         pc.file("proc/driver/nvidia/version", "NVRM version: unknown 550.\n");
                     },
                     with_gpus(R"("NVIDIA Graphics Card 0x73bf")")},
        BadInputCase{"NvidiaModelBlank",
                     [](const PcTree& pc) { pc.file("proc/driver/nvidia/gpus/0000:01:00.0/information", "Model: \t\n"); },
                     one_amd_card}),
    [](const auto& row) { return std::string(row.param.name); });

// The facts stand between two lists, so the caller ends them with a comma, as in "cpu_cores":9,
// and so on.
std::string system_facts(std::string_view facts) {
    return with_gpus(R"("AMD Graphics Card 0x73bf")", R"("adapters":[],)" + std::string(facts) + R"("drivers":[])");
}

// 18014398509481984 kB times 1024 is 2 to the power of 64, one more than 64 bits hold, so no
// figure is told. A processor list counts as a whole or not at all: a trailing comma or the range
// 5-3 drops it. In double quotes a backslash goes away before a dollar sign, a backquote or
// another backslash, but stays before a q.
INSTANTIATE_TEST_SUITE_P(
    System, PcFactsBadInput,
    ::testing::Values(
        BadInputCase{"MemTotalMissing", [](const PcTree& pc) { pc.file("proc/meminfo", "MemFree: 1 kB\n"); },
                     one_amd_card},
        BadInputCase{"MemTotalOverflowing",
                     [](const PcTree& pc) { pc.file("proc/meminfo", "MemTotal: 18014398509481984 kB\n"); }, one_amd_card},
        BadInputCase{"MemTotalNotANumber", [](const PcTree& pc) { pc.file("proc/meminfo", "MemTotal: many kB\n"); },
                     one_amd_card},
        BadInputCase{"BlockSizeEmpty",
                     [](const PcTree& pc) {
                         // Without a size the online block below cannot be turned into bytes.
                         pc.file("sys/devices/system/memory/block_size_bytes", "\n");
                         pc.file("sys/devices/system/memory/memory0/state", "online\n");
                     },
                     one_amd_card},
        BadInputCase{"MemoryBlocksCounted",
                     [](const PcTree& pc) {
                         // Hex for 134217728 bytes. Blocks 0, 33 and 40 count, and three times
                         // that is 402653184.
                         pc.file("sys/devices/system/memory/block_size_bytes", "8000000\n");
                         pc.file("sys/devices/system/memory/memory0/state", "online\n");
                         pc.file("sys/devices/system/memory/memory1/state", "offline\n");
                         // The state is a folder here, so this block does not count and the rest
                         // still do.
                         pc.folder("sys/devices/system/memory/memory2/state");
                         // No number behind "memory", so this is no block even though it is
                         // online.
                         pc.file("sys/devices/system/memory/memoryx/state", "online\n");
                         // The numbers need not follow on from each other.
                         pc.file("sys/devices/system/memory/memory33/state", "online\n");
                         // The space around the word is ignored.
                         pc.file("sys/devices/system/memory/memory40/state", "\tonline \n");
                         // The whole word has to match, not just its beginning.
                         pc.file("sys/devices/system/memory/memory41/state", "online-movable\n");
                     },
                     system_facts(R"("installed":402653184,)")},
        BadInputCase{"NoBlockOnline",
                     [](const PcTree& pc) {
                         pc.file("sys/devices/system/memory/block_size_bytes", "8000000\n");
                         // With no block online the fact is left out rather than told as 0.
                         pc.file("sys/devices/system/memory/memory0/state", "offline\n");
                     },
                     one_amd_card},
        BadInputCase{"MemoryFolderAFile", [](const PcTree& pc) { pc.file("sys/devices/system/memory", "x"); },
                     one_amd_card},
        BadInputCase{"CpuNameBlank", [](const PcTree& pc) { pc.file("proc/cpuinfo", "model name\t: \n"); }, one_amd_card},
        BadInputCase{"CpuNameIllFormed", [](const PcTree& pc) { pc.file("proc/cpuinfo", "model name\t: Ryzen \xc3\n"); },
                     system_facts("\"cpu\":\"Ryzen \xEF\xBF\xBD\",")},
        BadInputCase{"CpuListWithGap", [](const PcTree& pc) { pc.file("sys/devices/system/cpu/online", "0-7,9\n"); },
                     system_facts(R"("cpu_cores":9,)")},
        BadInputCase{"CpuListOne", [](const PcTree& pc) { pc.file("sys/devices/system/cpu/online", "0\n"); },
                     system_facts(R"("cpu_cores":1,)")},
        BadInputCase{"CpuListEmpty", [](const PcTree& pc) { pc.file("sys/devices/system/cpu/online", "\n"); },
                     one_amd_card},
        BadInputCase{"CpuListBackwards", [](const PcTree& pc) { pc.file("sys/devices/system/cpu/online", "5-3\n"); },
                     one_amd_card},
        BadInputCase{"CpuListTrailingComma",
                     [](const PcTree& pc) { pc.file("sys/devices/system/cpu/online", "0-7,\n"); }, one_amd_card},
        BadInputCase{"CpuListOverflowing",
                     [](const PcTree& pc) { pc.file("sys/devices/system/cpu/online", "0-18446744073709551615\n"); },
                     one_amd_card},
        BadInputCase{"OsReleaseUnquotedEscapes",
                     [](const PcTree& pc) { pc.file("etc/os-release", "PRETTY_NAME=Plain\\ Name\\!\n"); },
                     system_facts(R"("version":"Plain Name!",)")},
        BadInputCase{"OsReleaseDoubleQuotedEscapes",
                     [](const PcTree& pc) { pc.file("etc/os-release", "PRETTY_NAME=\"a \\$b \\`c\\` \\\\ \\q\"\n"); },
                     system_facts(R"("version":"a $b `c` \\ \\q",)")},
        BadInputCase{"OsReleaseEmptyFallsBack",
                     [](const PcTree& pc) {
                         // An empty name counts as none, so the vendor's file is asked next.
                         pc.file("etc/os-release", "PRETTY_NAME=\"\"\n");
                         pc.file("usr/lib/os-release", "PRETTY_NAME=\"Vendor Linux\"\n");
                     },
                     system_facts(R"("version":"Vendor Linux",)")},
        BadInputCase{"OsReleaseAFolder",
                     [](const PcTree& pc) {
                         // Cannot be read as a file, which leads to the second place just as an
                         // empty name does.
                         pc.folder("etc/os-release");
                         // The plain NAME line comes first and must not be taken for the pretty
                         // one.
                         pc.file("usr/lib/os-release", "NAME=x\nPRETTY_NAME=Vendor\n");
                     },
                     system_facts(R"("version":"Vendor",)")}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(PcFactsEmptyTree, GivesOnlyTheLists) {
    const PcTree tree;
    EXPECT_EQ(probe_pc_facts(tree.root()), R"({"gpus":[],"adapters":[],"drivers":[]})");
    // A root that does not exist gives the same text as an empty one, without an error.
    EXPECT_EQ(probe_pc_facts(tree.root() / "missing"), R"({"gpus":[],"adapters":[],"drivers":[]})");
}

}  // namespace
}  // namespace kelvoranth::platform
