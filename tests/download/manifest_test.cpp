/*
 * Feeds JSON texts to the manifest reader and checks which version it picks, which rows it keeps
 * and how it tidies their fields. The manifest tests go through one helper that supplies the same
 * base address and the same clue finder, so a test differs only in its text. A text is first
 * reduced to one version, and then that version's rows become file entries or are dropped one by
 * one. The last test calls the label and version helpers directly. Nothing is fetched and no state
 * changes between tests.
 */
#include "download/manifest.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvoranth::download {
namespace {

// Relative addresses are completed from here: "../builds/game.zip" climbs out of /p/ to
// /builds/game.zip, and "/abs/tools.zip" starts at the root.
const net::Url manifest_url = net::parse_url("https://files.example.test/p/manifest.json").value();

// Finds lower-case maker names anywhere in a text and stores the whole text as the detail. The
// reader passes the kind, so a clue shows whether it came from a key.
std::vector<Clue> maker_words(std::string_view text, ClueKind kind) {
    std::vector<Clue> clues;
    if (text.find("nvidia") != std::string_view::npos) clues.push_back({CardMaker::nvidia, kind, std::string(text)});
    if (text.find("amd") != std::string_view::npos) clues.push_back({CardMaker::amd, kind, std::string(text)});
    return clues;
}

std::optional<DownloadManifest> read(std::string_view body) {
    return read_download_manifest(body, manifest_url, maker_words);
}

TEST(ReadDownloadManifest, ChoosesTheNewestVersion) {
    // A date outranks the number, so a dated 1.0 beats an undated 9.9. Numbers compare part by
    // part, 1.10 above 1.9, and 2.0.0 beats 2.0 in either order. A version whose files are neither
    // a list nor an object is passed over, even when it comes first.
    const std::pair<const char*, std::optional<std::string>> rows[] = {
        {R"({"version":"1.0","files":[{"url":"g.zip"}]})", "1.0"},
        {R"({"versions":[{"version":"2.0","date":"d","files":[]},{"version":"2.0.0","date":"d","files":[]}]})", "2.0.0"},
        {R"({"versions":[{"version":"2.0.0","date":"d","files":[]},{"version":"2.0","date":"d","files":[]}]})", "2.0.0"},
        {R"({"versions":[{"version":"9.9","files":[]},{"version":"1.0","date":"2024-06-01","files":[]}]})", "1.0"},
        {R"({"versions":[{"version":"1.10","files":{}},{"version":"1.9","files":{}}]})", "1.10"},
        {R"({"versions":[{"date":"2024-05-01","version":"a","files":[]},{"date":"2024-04-30","version":"b","files":[]}]})",
         "a"},
        {R"({"versions":[{"version":" x\u0001 ","files":[]}]})", "x"},
        {R"({"versions":[{"version":"new","files":"nope"},{"version":"old","files":[]}]})", "old"},
    };
    for (const auto& [body, version] : rows) {
        SCOPED_TRACE(body);
        const auto manifest = read(body);
        ASSERT_TRUE(manifest);
        EXPECT_EQ(manifest->version, version);
    }
}

// An empty date counts the same as a missing one, so these two tie completely and the later entry
// is taken.
TEST(ReadDownloadManifest, TheLaterOfEqualVersionsWins) {
    const auto manifest = read(R"({"versions":[{"version":"1.0","files":[{"url":"a.zip"}]},
                                               {"version":"1.0","date":"","files":[{"url":"b.zip"}]}]})");
    ASSERT_TRUE(manifest);
    ASSERT_EQ(manifest->files.size(), 1u);
    EXPECT_EQ(manifest->files[0].name, "b.zip");
}

// Each text lacks a usable set of files and gives no manifest instead of an exception. An empty
// "files" list is different: the rows above show that it still makes a manifest.
TEST(ReadDownloadManifest, NothingUsable) {
    for (const char* body : {"not json", "[1,2]", "\"text\"", R"({"versions":[]})", R"({"versions":{"files":[]}})",
                             R"({"versions":[{"version":"1"}]})", R"({"name":"x"})"}) {
        SCOPED_TRACE(body);
        EXPECT_EQ(read(body), std::nullopt);
    }
}

// Of twelve rows three survive. Dropped are other schemes, addresses with a user name, .7z files
// by address or by given name, an address ending in a slash, an empty object and a bare number.
// One bad row never spoils the others.
TEST(ReadDownloadManifest, RowsBecomeOfferedFiles) {
    const std::string digest(64, 'A');
    const std::string body = R"({"name":"  My Game )"
                             "\\u0007"
                             R"( ","version":"v3","files":[
        {"url":"../builds/game.zip","size":0,"sha256":")" +
                             digest + R"(\n"},
        {"url":"ftp://files.example.test/a.zip"}, {"url":"file:///etc/passwd"},
        {"url":"https://user:pw@other.test/x/b.zip"}, {"url":"https://user@other.test/x/c.zip"},
        {"url":"https://other.test/x/game.7z"}, {"url":"https://other.test/x/a.zip","name":"game.7z"},
        {"url":"https://other.test/dl?id=1","name":"../../evil.exe","size":12.5,"sha256":")" +
                             digest.substr(1) + R"("},
        {"url":"https://other.test/dl/"}, {}, 5, {"url":"/abs/tools.zip","size":"7"}
    ]})";
    const auto manifest = read(body);
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->name, "My Game");
    ASSERT_EQ(manifest->files.size(), 3u);
    const FileEntry& game = manifest->files[0];
    EXPECT_EQ(game.url, "https://files.example.test/builds/game.zip");
    EXPECT_EQ(game.name, "game.zip");
    // A size of 0 is kept as a real value, not treated as missing.
    EXPECT_EQ(game.size, 0u);
    EXPECT_EQ(game.sha256, std::string(64, 'a'));
    EXPECT_EQ(game.version, "v3");
    EXPECT_EQ(game.key, std::nullopt);
    EXPECT_EQ(game.format, InstallFormat::zip);
    const FileEntry& evil = manifest->files[1];
    // Only the last part of the given name is kept, so a manifest cannot steer the file into
    // another folder.
    EXPECT_EQ(evil.name, "evil.exe");
    EXPECT_EQ(evil.format, InstallFormat::program);
    // A fractional size and a 63-digit digest are each left empty, while the row itself stays.
    EXPECT_EQ(evil.size, std::nullopt);
    EXPECT_EQ(evil.sha256, std::nullopt);
    EXPECT_EQ(manifest->files[2].url, "https://files.example.test/abs/tools.zip");
    EXPECT_TRUE(manifest->files[2].extra);
    EXPECT_EQ(manifest->files[2].size, std::nullopt);
}

// An object's rows come out in alphabetical order of their keys, whatever the order in the text.
// "amd" appears twice and the later one wins, hence a2.zip. Keys also speak: "amd" gives a clue,
// and "debug" alone marks its file as extra.
TEST(ReadDownloadManifest, KeyedRowsInKeyOrderWithKeyClues) {
    const auto manifest = read(R"({"files":{"nvidia":{"url":"n.zip"},"amd":{"url":"a.zip"},"all":{"url":"all.zip"},
                                   "debug":{"url":"d.zip"},"amd":{"url":"a2.zip"}}})");
    ASSERT_TRUE(manifest);
    std::vector<std::string> keys, names;
    for (const FileEntry& file : manifest->files) {
        keys.push_back(file.key.value_or("-"));
        names.push_back(file.name);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"all", "amd", "debug", "nvidia"}));
    EXPECT_EQ(names, (std::vector<std::string>{"all.zip", "a2.zip", "d.zip", "n.zip"}));
    EXPECT_TRUE(manifest->files[0].clues.empty());
    EXPECT_EQ(manifest->files[1].clues, (std::vector<Clue>{{CardMaker::amd, ClueKind::key, "amd"}}));
    EXPECT_TRUE(manifest->files[2].extra);
    EXPECT_EQ(manifest->files[3].clues, (std::vector<Clue>{{CardMaker::nvidia, ClueKind::key, "nvidia"}}));
    EXPECT_EQ(manifest->version, std::nullopt);
}

TEST(CleanLabel, ControlsLengthAndBlanks) {
    EXPECT_EQ(clean_label(std::string(150, 'x')), std::string(100, 'x'));
    // U+0085 is a control character that takes two bytes in UTF-8, so both have to go and not just
    // one.
    EXPECT_EQ(clean_label(" \t\x01\x7f \xC2\x85 "), "");
    // The literal is split because b is a hex digit and would otherwise be read as part of \x9F.
    EXPECT_EQ(clean_label("a\xC2\x9F"
                          "b\xC3\xA9"),
              "ab\xC3\xA9");
    EXPECT_EQ(version_numbers("1.10.2-beta3"), (std::vector<std::uint64_t>{1, 10, 2, 3}));
    // The first number does not fit in 64 bits and is left out, neither wrapped nor capped, so
    // only 4 remains.
    EXPECT_EQ(version_numbers("v99999999999999999999999.4"), (std::vector<std::uint64_t>{4}));
    EXPECT_TRUE(version_numbers("nightly").empty());
}

}  // namespace
}  // namespace kelvoranth::download
