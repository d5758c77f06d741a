// What names, program heads, entry lists and notes say about the card a
// build is made for: tables over the pure rules.

#include "download/card_clues.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kelvoranth::answers {
// Kept outside the unnamed namespace because archive_clues_test.cpp declares the same function and
// links to this body.
void PrintTo(const ProbeClue& clue, std::ostream* out) {
    // Indexed by the value of CardMaker, so the names must keep the order of its enumerators. A
    // maker added there without a name here would read past the end.
    constexpr const char* makers[] = {"nvidia", "amd", "intel"};
    // Follows the order of ClueKind in the same way.
    constexpr const char* kinds[] = {"dll", "program", "cargo", "name", "key", "text"};
    *out << "(" << makers[static_cast<int>(clue.vendor)] << ", " << kinds[static_cast<int>(clue.kind)] << ", "
         << clue.detail << ")";
}
}  // namespace kelvoranth::answers

namespace kelvoranth::download {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

constexpr auto nvidia = CardMaker::nvidia;
constexpr auto amd = CardMaker::amd;
constexpr auto intel = CardMaker::intel;

Clue clue(CardMaker vendor, ClueKind kind, std::string detail) {
    return Clue{.vendor = vendor, .kind = kind, .detail = std::move(detail)};
}

TEST(CardMakerWords, WholeLowerCaseWordsAndLibraryNamePrefixes) {
    // Words are matched whole and as written: "RTX" is unknown because callers are expected to
    // pass lower case, and "rtx4090" is not "rtx" with something behind it.
    const std::vector<std::pair<std::string, std::optional<CardMaker>>> words = {
        {"rtx", nvidia},        {"streamline", nvidia}, {"fsr2", amd},         {"fidelityfx", amd},
        {"arc", intel},         {"xess", intel},        {"RTX", std::nullopt}, {"rtx4090", std::nullopt},
        {"fsr4", std::nullopt}, {"", std::nullopt}};
    for (const auto& [word, maker] : words) EXPECT_EQ(gpu_vendor_of_word(word), maker) << word;

    // Library names ignore case and are matched from their start, so "my_nvngx.dll" does not
    // count. The "sl." prefix also needs the .dll ending: "sl.interposer.so" gives nothing, while
    // even "sl.dll" is NVIDIA's.
    const std::vector<std::pair<std::string, std::optional<CardMaker>>> libraries = {{"nvngx_dlss.dll", nvidia},
                                                                                     {"NVAPI64.DLL", nvidia},
                                                                                     {"cudart64_12.dll", nvidia},
                                                                                     {"nvlowlatencyvk.dll", nvidia},
                                                                                     {"sl.interposer.dll", nvidia},
                                                                                     {"SL.DLSS_G.DLL", nvidia},
                                                                                     {"sl.interposer.so", std::nullopt},
                                                                                     {"amd_ags_x64.dll", amd},
                                                                                     {"ffx_fsr2_api_x64.dll", amd},
                                                                                     {"amdxc64.dll", amd},
                                                                                     {"libxess.so", intel},
                                                                                     {"igxess.dll", intel},
                                                                                     {"d3d12.dll", std::nullopt},
                                                                                     {"my_nvngx.dll", std::nullopt},
                                                                                     {"sl.dll", nvidia}};
    for (const auto& [name, maker] : libraries) EXPECT_EQ(gpu_vendor_of_dll(name), maker) << name;
}

TEST(NameClues, OneCluePerMakerWithTheWholeNameAsDetail) {
    struct Row {
        std::string text;
        ClueKind kind;
        std::vector<Clue> clues;
    };
    // Two words of one maker, as in "Game-DLSS-RTX.zip", give one clue. Words are searched in the
    // whole path, but the detail is its last part: "builds/nvidia/Game_XeSS+FSR.zip" yields NVIDIA
    // from the folder, then Intel and AMD in the order of their words. "GameRTX.zip" gives nothing
    // because no separator sets RTX apart.
    const std::vector<Row> rows = {
        {"Game-DLSS-RTX.zip", ClueKind::name, {clue(nvidia, ClueKind::name, "Game-DLSS-RTX.zip")}},
        {"amd-fsr3", ClueKind::key, {clue(amd, ClueKind::key, "amd-fsr3")}},
        {"Game-Arc.zip", ClueKind::name, {clue(intel, ClueKind::name, "Game-Arc.zip")}},
        {"builds/nvidia/Game_XeSS+FSR.zip",
         ClueKind::name,
         {clue(nvidia, ClueKind::name, "Game_XeSS+FSR.zip"), clue(intel, ClueKind::name, "Game_XeSS+FSR.zip"),
          clue(amd, ClueKind::name, "Game_XeSS+FSR.zip")}},
        {"Game-1.2.zip", ClueKind::name, {}},
        {"GameRTX.zip", ClueKind::name, {}},
    };
    for (const Row& row : rows) EXPECT_THAT(name_clues(row.text, row.kind), ElementsAreArray(row.clues)) << row.text;
}

TEST(ProgramClues, KnownLibrariesAnywhereInTheHeadInTheListsOrder) {
    // The explicit length of 6 keeps the zero bytes, where a plain C string would end at the first
    // one. The name is found behind them in capitals and reported in lower case.
    const std::string pe_head = std::string("MZ\x90\0\3\0", 6) + "....NVAPI64.DLL\0....";
    EXPECT_THAT(program_clues(pe_head), ElementsAre(clue(nvidia, ClueKind::program, "nvapi64.dll")));
    // The clues come in the order of the known libraries, not of the text: the head starts with
    // libxess.dll, which is reported last, and its second mention adds nothing.
    EXPECT_THAT(program_clues("libxess.dll amd_ags_x64.dll nvngx_dlss.dll libxess.dll"),
                ElementsAre(clue(nvidia, ClueKind::program, "nvngx_dlss.dll"),
                            clue(amd, ClueKind::program, "amd_ags_x64.dll"),
                            clue(intel, ClueKind::program, "libxess.dll")));
    // Only a full listed name counts, so "nvngx.dll" is no match although "nvngx_dlss.dll" is.
    EXPECT_THAT(program_clues("kernel32.dll d3d12.dll nvngx.dll"), IsEmpty());
}

TEST(ArchiveDocEntries, ShallowNotesAndCargoManifestsShallowestFirstAtMostTen) {
    // Notes may lie at most one folder deep and Cargo manifests at most three, so entry 0 falls
    // out with two folders and entry 2 with four, while entry 1 stays. A note may lack an
    // extension, as "NOTES" does, and case does not matter. The trailing slash marks entry 5 as a
    // folder.
    const std::vector<std::string> names = {
        "Game/NVIDIA/readme.md",     // 0: two folders deep
        "Game/src/game/Cargo.toml",  // 1: cargo at depth 3
        "a/b/c/d/Cargo.toml",        // 2: too deep
        "Game/NOTES",                // 3
        "README.md",                 // 4
        "docs.md/",                  // 5: a folder
        "Game/changes.TXT",          // 6
        "Cargo.toml",                // 7
        "Game/game.exe",             // 8
    };
    // Each result holds the index in `names`, which lets the caller find the entry again. Depth
    // sorts first and the index breaks ties: 4 and 7 at the top, 3 and 6 one folder down, 1 at the
    // end.
    EXPECT_THAT(archive_doc_entries(names),
                ElementsAre(ArchiveDoc{4, DocKind::notes}, ArchiveDoc{7, DocKind::cargo}, ArchiveDoc{3, DocKind::notes},
                            ArchiveDoc{6, DocKind::notes}, ArchiveDoc{1, DocKind::cargo}));

    std::vector<std::string> eleven;
    for (int n = 0; n < 11; ++n) eleven.push_back("note" + std::to_string(n) + ".md");
    const auto kept = archive_doc_entries(eleven);
    ASSERT_EQ(kept.size(), 10u);
    // All eleven are equally deep, so the directory's order decides: entries 0 to 9 stay and entry
    // 10 is dropped.
    EXPECT_EQ(kept.back().entry, 9u);
}

TEST(ArchiveClues, EntryNamesThenNotesWithoutDuplicates) {
    struct Row {
        const char* label;
        // Clues from these come first, in the order of the entries. Within one entry the library
        // goes before its folder, as "Game/Intel/libxess.dll" shows.
        std::vector<std::string> names;
        // Texts already read, passed separately: archive_clues does not need them to match an
        // entry in `names`.
        std::vector<ReadDoc> docs;
        std::vector<Clue> clues;
    };
    // A folder clue carries only the matching folder's name with its slash, so
    // "Game/FSR3-AMD/x.dat" gives "FSR3-AMD/". In notes, Arc counts only after "Intel" and exactly
    // one space: two spaces or a hyphen give nothing. In a manifest, text behind # and the values
    // of description and authors are skipped, and "dlss" under two features gives one clue. Keys
    // keep their case, so a capital "Description" is not skipped and its "radeon" counts.
    const std::vector<Row> rows = {
        {"vendor library and vendor folder",
         {"Game/nvngx_dlss.dll", "Game/NVIDIA/readme.md"},
         {},
         {clue(nvidia, ClueKind::dll, "nvngx_dlss.dll"), clue(nvidia, ClueKind::name, "NVIDIA/")}},
        {"libraries in the directory's order",
         {"bin/libxess.dll", "bin/amd_fidelityfx_dx12.dll"},
         {},
         {clue(intel, ClueKind::dll, "libxess.dll"), clue(amd, ClueKind::dll, "amd_fidelityfx_dx12.dll")}},
        {"shared objects count, Streamline's only as .dll",
         {"Vendor/libxess.so", "sl.interposer.so", "SL.Interposer.DLL/"},
         {},
         {clue(intel, ClueKind::dll, "libxess.so"), clue(nvidia, ClueKind::dll, "SL.Interposer.DLL")}},
        {"arc in a folder says nothing; a folder entry and its files give one clue",
         {"arc_builds/game.exe", "AMD/", "AMD/game.exe", "Game/FSR3-AMD/x.dat"},
         {},
         {clue(amd, ClueKind::name, "AMD/"), clue(amd, ClueKind::name, "FSR3-AMD/")}},
        {"notes: listed words per maker, then xess, then intel arc",
         {"README.md"},
         {{DocKind::notes, "Works on GeForce and Radeon cards.\r\nTested on an Intel Arc A770, with XeSS."}},
         {clue(nvidia, ClueKind::text, "geforce"), clue(amd, ClueKind::text, "radeon"),
          clue(intel, ClueKind::text, "xess"), clue(intel, ClueKind::text, "arc")}},
        {"notes: intel and arc apart, or fsr, are no text clues",
         {"README.md"},
         {{DocKind::notes, "Intel  Arc; intel-arc; FSR and CUDA."}},
         {}},
        {"cargo: features count, descriptions and comments do not",
         {"Cargo.toml"},
         {{DocKind::cargo,
           "[package]\r\ndescription = \"DLSS for everyone\"\n# xess = []\n[features]\n"
           "default = [\"dlss\", \"fsr2\"] # rtx later\nupscale = [\"dlss\"]\n  authors = [\"nvidia fan\"]\n"}},
         {clue(nvidia, ClueKind::cargo, "dlss"), clue(amd, ClueKind::cargo, "fsr2")}},
        {"cargo: ags and arc alone give nothing",
         {"Cargo.toml"},
         {{DocKind::cargo, "[dependencies]\nags = \"1\"\narc-swap = \"1\"\n"}},
         {}},
        {"cargo keys compare as written",
         {"Cargo.toml"},
         {{DocKind::cargo, "Description = \"radeon\"\n"}},
         {clue(amd, ClueKind::cargo, "radeon")}},
        {"entry clues first, then each doc in order",
         {"README.md", "Cargo.toml", "Game/Intel/libxess.dll"},
         {{DocKind::notes, "Made for RTX cards"}, {DocKind::cargo, "features = [\"xess\"]"}},
         {clue(intel, ClueKind::dll, "libxess.dll"), clue(intel, ClueKind::name, "Intel/"),
          clue(nvidia, ClueKind::text, "rtx"), clue(intel, ClueKind::cargo, "xess")}},
        {"nothing known", {"game.exe", "data/level1.pak"}, {{DocKind::notes, "A game."}}, {}},
    };
    for (const Row& row : rows)
        EXPECT_THAT(archive_clues(row.names, row.docs), ElementsAreArray(row.clues)) << row.label;
}

TEST(AddVendorFile, KeepsOneOfEachVendorKindAndDetail) {
    std::vector<Clue> clues;
    // The first call adds a clue and the second repeats it exactly, so it is dropped. Each later
    // call differs from the first in one field, which is enough to be kept.
    add_vendor_file(clues, nvidia, ClueKind::name, "a");
    add_vendor_file(clues, nvidia, ClueKind::name, "a");
    add_vendor_file(clues, nvidia, ClueKind::key, "a");
    add_vendor_file(clues, amd, ClueKind::name, "a");
    add_vendor_file(clues, nvidia, ClueKind::name, "b");
    // Clues stay in the order they were added, four out of five calls.
    EXPECT_THAT(clues, ElementsAre(clue(nvidia, ClueKind::name, "a"), clue(nvidia, ClueKind::key, "a"),
                                   clue(amd, ClueKind::name, "a"), clue(nvidia, ClueKind::name, "b")));
}

}  // namespace
}  // namespace kelvoranth::download
