/*
 * Checks how a download is sorted into a kind from its name, content type and first bytes, how
 * helper files are told by the words in their names, and how a release's assets become file
 * entries. The first two parts are tables run row by row. The last builds releases by hand and
 * passes them through a word filter for other systems, a limit on the number of files and a clue
 * function defined here.
 */
#include "download/download_kinds.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvoranth::download {
namespace {

using namespace std::string_literals;

struct KindRow {
    const char* label;
    std::string name, content_type, head;
    std::expected<DownloadKind, std::string> kind;
};

TEST(ClassifyDownload, FirstBytesThenTextThenExtension) {
    const std::string zip = "PK\x03\x04rest"s;
    // The s suffix keeps the full length of the literal: these are four bytes, the closing zero
    // included, where a plain literal turned into a string would end at that zero.
    const std::string exe = "MZ\x90\x00"s;
    const std::string bom = "\xEF\xBB\xBF\xEF\xBB\xBF \n\t["s;
    // Several rows set the sources against each other: a zip signature beats a JSON content type,
    // a JSON content type beats a doctype in the body, and a body that opens with a brace beats
    // the name game.zip. Setup words also count inside longer words, as in reinstaller.bin, but an
    // AppImage stays a program even when it is called Setup.
    const KindRow rows[] = {
        {"html page", "index.html", "text/html; charset=utf-8", "", DownloadKind::web_page},
        {"doctype served as json", "x", "application/json", "<!DOCTYPE html>", DownloadKind::manifest},
        {"byte order marks then [", "build.zip", "text/plain", bom, DownloadKind::manifest},
        {"installer by name", "My-Installer_v2.exe", "", exe, DownloadKind::setup},
        {"plain program", "Game.exe", "", exe, DownloadKind::program},
        {"setup inside a word", "reinstaller.bin", "", exe, DownloadKind::setup},
        {"appimage", "tool.appimage", "", "", DownloadKind::program},
        {"appimage never a setup", "Setup.AppImage", "", "", DownloadKind::program},
        {"zip served as json", "a", "application/json", zip, DownloadKind::zip},
        {"empty zip", "a", "", "PK\x05\x06"s, DownloadKind::zip},
        {"setup.zip is a zip", "setup.zip", "", "", DownloadKind::zip},
        {"msi bytes", "a", "", "\xD0\xCF\x11\xE0"s, DownloadKind::msi},
        {"elf", "a", "",
         "\x7F"
         "ELF"s,
         DownloadKind::program},
        {"json body", "game.zip", "", "{\"versions\":[]}", DownloadKind::manifest},
        {"gzip", "build.tar.gz", "", "\x1F\x8B\x08"s, std::unexpected(archive_sentence("build.tar.gz"))},
        {"7z bytes", "B.bin", "", "7z\xBC\xAF\x27\x1C"s, std::unexpected(archive_sentence("B.bin"))},
        {"rar extension", "Game.RAR", "", "", std::unexpected(archive_sentence("Game.RAR"))},
        {"tar", "data.tar", "", "", std::unexpected(std::string(not_a_file_sentence))},
        {"no dot", "latest", "", "", std::unexpected(std::string(not_a_file_sentence))},
        {"one byte M", "a.bin", "", "M", std::unexpected(std::string(not_a_file_sentence))},
    };
    for (const KindRow& row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(classify_download(row.name, row.content_type, row.head), row.kind);
    }
    // The rows compare with archive_sentence itself and would agree with any wording, so the start
    // of the text is pinned here.
    EXPECT_TRUE(archive_sentence("build.tar.gz").starts_with("build.tar.gz is a 7-Zip, RAR or tar archive"));
}

// Unlike the setup words above, a helper word must stand alone between separators: "Launcher"
// after a hyphen counts, "launchers" and "debugger" do not.
TEST(IsHelperFile, WholeWordsOnly) {
    for (const auto& [name, helper] : {std::pair{"Game-Launcher.exe", true},
                                       {"symbols.zip", true},
                                       {"Game-pdb.zip", true},
                                       {"launchers.zip", false},
                                       {"debugger.exe", false}}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(is_helper_file(name), helper);
    }
}

// A simple clue function for the release tests: the search is case-sensitive, and a hit gives one
// clue that carries the whole text.
std::vector<Clue> word_clues(std::string_view text, ClueKind kind) {
    if (text.find("nvidia") != std::string_view::npos) return {Clue{CardMaker::nvidia, kind, std::string(text)}};
    return {};
}

TEST(ReleaseFileEntries, SkipsOtherSystemsAndNonFiles) {
    releases::ProjectRelease release{.tag = "v1.0", .assets = {}};
    const auto asset = [](std::string name, std::uint64_t size, std::optional<std::string> digest) {
        return releases::ReleaseAsset{name, "https://github.com/o/r/releases/download/v1.0/" + name, size, digest};
    };
    // Five assets go in and three come out in the same order: the Linux build and the .sha256 file
    // are dropped.
    release.assets = {asset("Game-linux-x64.zip", 10, std::nullopt),
                      asset("Game-win64-nvidia.zip", 0, "sha256:" + std::string(64, 'a')),
                      asset("Game-win64.zip.sha256", 5, std::nullopt), asset("Game-Setup.exe", 20, "SHA256:abc"),
                      asset("Game-pdb.zip", 30, "sha256:")};
    const std::vector<FileEntry> files = release_file_entries(release, other_system_words, 12, word_clues);
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].name, "Game-win64-nvidia.zip");
    EXPECT_EQ(files[0].format, InstallFormat::zip);
    EXPECT_EQ(files[0].size, std::nullopt);  // 0 means not given
    EXPECT_EQ(files[0].sha256, std::string(64, 'a'));
    EXPECT_EQ(files[0].clues.size(), 1u);
    EXPECT_EQ(files[0].version, "v1.0");
    EXPECT_FALSE(files[0].extra);
    EXPECT_EQ(files[1].format, InstallFormat::setup);
    EXPECT_EQ(files[1].sha256, std::nullopt);  // the prefix is lower case only
    EXPECT_EQ(files[1].size, 20u);
    EXPECT_TRUE(files[2].extra);
    EXPECT_EQ(files[2].sha256, "");
}

// The Linux asset is skipped without using up a place, so twelve files run from b0 to b11; if it
// counted, the last would be b10. The zips share one address and are still listed separately.
TEST(ReleaseFileEntries, LimitCountsOnlyYieldedFiles) {
    releases::ProjectRelease release{.tag = "t", .assets = {}};
    release.assets.push_back({"skip-linux.zip", "https://h/a", 1, std::nullopt});
    for (int i = 0; i < 15; ++i) release.assets.push_back({"b" + std::to_string(i) + ".zip", "https://h/b", 1, {}});
    const auto files = release_file_entries(release, other_system_words, 12, word_clues);
    ASSERT_EQ(files.size(), 12u);
    EXPECT_EQ(files.front().name, "b0.zip");
    EXPECT_EQ(files.back().name, "b11.zip");
}

}  // namespace
}  // namespace kelvoranth::download
