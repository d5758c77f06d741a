// ZIP archives written with libzip, listed and read in place from a host on
// 127.0.0.1 through the ranged reader.

#include "zip/remote_archive.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "net/net_env.h"
#include "support/loopback_http.h"
#include "zip/entry_name.h"
#include "zip/range_host.h"
#include "zip/zip_maker.h"

namespace kelvoranth::zip {
namespace {

using ::testing::ElementsAre;
using ::testing::Field;

RangeFetch plain_fetch() { return fetch_with(std::make_shared<const net::http::Agent>()); }

// Builds the header the reader should send for one chunk. The end is inclusive, hence the -1, and
// is held to the file's size: chunk 0 of 100 bytes gives "bytes=0-99". The chunk must start before
// `size`, or the text would name no real range.
std::string range_of_chunk(std::uint64_t index, std::uint64_t size) {
    const std::uint64_t start = index * range_chunk_size;
    return "bytes=" + std::to_string(start) + "-" + std::to_string(std::min(start + range_chunk_size, size) - 1);
}

class RemoteZip : public ::testing::Test {
protected:
    platform::EnvOverride env{testing::without_proxy_variables()};
    kv_test::RangeHost host;

    // The archive reads through the returned file, so tests keep it in a variable declared before
    // the archive. A second call replaces what the path serves.
    RangedRemoteFile serve(const std::string& bytes) {
        host.serve("/build.zip", bytes);
        return RangedRemoteFile(host.url("/build.zip"), plain_fetch(), bytes.size());
    }
};

TEST_F(RemoteZip, ListsNamesAndSizesInDirectoryOrderAndReadsContents) {
    // The long run of one letter deflates well, so the entry's size in the archive differs from
    // the size of its contents.
    const std::string readme = "Runs best with DLSS.\n" + std::string(5000, 'x');
    const std::string bytes = kv_test::zip_bytes({{"Game/"},
                                                  {"Game/game.exe", kv_test::noise(3000), true},
                                                  {"README.md", readme},
                                                  {"Game/\x8e"
                                                   "pfel.txt",
                                                   "cp437"}});
    RangedRemoteFile file = serve(bytes);
    auto archive = RemoteArchive::open(file);
    ASSERT_TRUE(archive) << archive.error();
    // Folder entries are listed too, with their slash. The byte 0x8E in the last name is not valid
    // UTF-8 and comes out as "Ä", its meaning in code page 437.
    EXPECT_THAT(archive->entries(),
                ElementsAre(Field(&ArchiveEntry::name, "Game/"), Field(&ArchiveEntry::name, "Game/game.exe"),
                            Field(&ArchiveEntry::name, "README.md"), Field(&ArchiveEntry::name, "Game/Äpfel.txt")));
    EXPECT_EQ(archive->entries()[1].size, 3000u);
    // This is the size of the contents, not of the deflated bytes.
    EXPECT_EQ(archive->entries()[2].size, readme.size());

    EXPECT_EQ(archive->read(2, 1 << 20), readme);  // deflated in the archive
    // The second argument is a limit: a longer entry is cut to its first bytes and is not an
    // error.
    EXPECT_EQ(archive->read(2, 10), readme.substr(0, 10));
    // The whole small archive was one chunk, fetched once.
    EXPECT_THAT(host.ranges(), ElementsAre(range_of_chunk(0, bytes.size())));
}

TEST_F(RemoteZip, ALargeArchiveIsListedFromItsLastChunkAlone) {
    // The ZIP reader looks for the end record in the last 64 KiB and 22
    // bytes: the last chunk is made longer than that, so it holds them.
    const std::string bytes =
        kv_test::zip_bytes({{"big.bin", kv_test::noise((7 << 20) + 100'000), true}, {"notes.txt", "amd"}});
    // Guards the setup: with a shorter last chunk the search for the end record would reach into
    // the chunk before, and the single range expected below would be wrong.
    ASSERT_GT(bytes.size() % range_chunk_size, 65'557u);
    RangedRemoteFile file = serve(bytes);
    auto archive = RemoteArchive::open(file);
    ASSERT_TRUE(archive) << archive.error();
    EXPECT_EQ(archive->entries().size(), 2u);
    // Takes the chunk of the last byte; without the -1, a size that is an exact multiple would
    // name a chunk past the end.
    const std::uint64_t last = (bytes.size() - 1) / range_chunk_size;
    EXPECT_THAT(host.ranges(), ElementsAre(range_of_chunk(last, bytes.size())));
    // The small entry was written after the big one and so lies in the chunk already held, which
    // leaves the request count at one.
    EXPECT_EQ(archive->read(1, 100), "amd");

    // The big entry needs 29 chunks: the 25th request is never sent and the
    // read fails with the reader's own text.
    EXPECT_EQ(archive->read(0, 8 << 20), std::unexpected(std::string(too_many_range_requests)));
    EXPECT_EQ(file.requests(), 24u);
    EXPECT_EQ(host.ranges().size(), 24u);
    // What was fetched stays readable.
    EXPECT_EQ(archive->read(1, 100), "amd");
}

TEST_F(RemoteZip, FilesThatAreNoArchiveDoNotOpen) {
    // Forty bytes reach past the first entry's header but not to the end record, without which the
    // directory cannot be found.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"text", "this is not a zip file at all, only some words that go on for a while"},
        {"cut short", kv_test::zip_bytes({{"a.txt", "hello"}}).substr(0, 40)},
        {"empty", ""},
    };
    for (const auto& [label, bytes] : cases) {
        SCOPED_TRACE(label);
        RangedRemoteFile file = serve(bytes);
        EXPECT_FALSE(RemoteArchive::open(file));
    }
}

TEST_F(RemoteZip, AnEmptyArchiveOpensWithNoEntries) {
    // libzip writes nothing for an archive without entries; this is the end record alone.
    const std::string bytes = std::string("PK\x05\x06", 4) + std::string(18, '\0');
    RangedRemoteFile file = serve(bytes);
    auto archive = RemoteArchive::open(file);
    ASSERT_TRUE(archive) << archive.error();
    EXPECT_TRUE(archive->entries().empty());
}

TEST(RemoteZipServer, AServerThatIgnoresRangesFailsTheOpenWithItsText) {
    platform::EnvOverride env{testing::without_proxy_variables()};
    kv_test::LoopbackHttp host;
    const std::string bytes = kv_test::zip_bytes({{"a.txt", "hello"}});
    host.script("/build.zip", {{.status = 200, .body = bytes}});
    RangedRemoteFile file(host.url("/build.zip"), plain_fetch(), bytes.size());
    const auto archive = RemoteArchive::open(file);
    ASSERT_FALSE(archive);
    // The reader's text must come through the ZIP library unchanged, not be replaced by a general
    // message about a bad archive.
    EXPECT_EQ(archive.error(), ranges_not_taken);
}

TEST(EntryNameText, Utf8StaysAndOtherBytesReadAsCodePage437) {
    // Valid UTF-8 wins: C3 84 stays "Ä" and is not read as two code page characters. A lone E9 is
    // not valid UTF-8 and becomes "Θ", not the "é" of Latin-1.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Game/readme.txt", "Game/readme.txt"},
        {"Spiele/\xc3\x84pfel.txt", "Spiele/Äpfel.txt"},
        {"\x8e"
         "pfel",
         "Äpfel"},
        {"\x80\x81\xe1\xff", "Çüß\u00a0"},
        {"caf\xe9", "cafΘ"},
        {"\xb0\xdb", "░█"},
        {"", ""},
    };
    for (const auto& [raw, text] : cases) EXPECT_EQ(entry_name_text(raw), text) << raw;
}

}  // namespace
}  // namespace kelvoranth::zip
