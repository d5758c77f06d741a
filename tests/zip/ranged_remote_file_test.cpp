// The ranged reader against real hosts on 127.0.0.1: the exact Range texts,
// kept chunks, the request budget, and servers that do not play along.

#include "zip/ranged_remote_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/net_env.h"
#include "support/loopback_http.h"
#include "zip/range_host.h"
#include "zip/zip_maker.h"

namespace kelvoranth::zip {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// The expected texts below spell this size out as 262144, so changing it means changing those
// literals too.
constexpr std::uint64_t chunk = range_chunk_size;

RangeFetch plain_fetch() {
    net::http::Agent agent;
    agent.connect_timeout = std::chrono::seconds(20);
    agent.read_timeout = std::chrono::seconds(60);
    return fetch_with(std::make_shared<const net::http::Agent>(agent));
}

// Reads `count` bytes' worth of buffer at `at`, returning what came.
std::expected<std::string, std::string> read_at(RangedRemoteFile& file, std::uint64_t at, std::size_t count) {
    // A failed seek or read hands its error text on unchanged, so tests can compare it with the
    // reader's constants.
    if (auto moved = file.seek(static_cast<std::int64_t>(at), SeekFrom::start); !moved)
        return std::unexpected(moved.error());
    std::string buffer(count, '\0');
    auto got = file.read(buffer);
    if (!got) return std::unexpected(got.error());
    // A read may stop early at the end of a chunk or of the file; the buffer is cut to what came,
    // so an empty string means the end.
    buffer.resize(*got);
    return buffer;
}

class RangedReader : public ::testing::Test {
protected:
    // Declared before the host, so the override is in place before the server starts and outlasts
    // it.
    platform::EnvOverride env{testing::without_proxy_variables()};
    kv_test::RangeHost host;
};

// One seek and read: `buffer` is the room offered and `returned` the count that must come back,
// which is smaller where a chunk or the file ends.
struct ReadStep {
    std::uint64_t at;
    std::size_t buffer;
    std::size_t returned;
};
struct RangeCase {
    const char* label;
    std::uint64_t size;
    std::vector<ReadStep> reads;
    std::vector<std::string> ranges;
};

TEST_F(RangedReader, SendsOneExactRangePerChunkAndServesRereadsFromIt) {
    // Ranges are listed in the order chunks are first touched, and each covers a whole chunk:
    // reading at 90 in the 100-byte file asks for 0-99. The last chunk stops at the file's last
    // byte: with 3 chunks and 5 bytes it starts at 3 * 262144 = 786432 and ends at 786436.
    const std::vector<RangeCase> cases = {
        {"small file, read at its end area then anywhere",
         100,
         {{90, 64, 10}, {0, 50, 50}, {40, 1000, 60}},
         {"bytes=0-99"}},
        {"last byte alone in chunk 1", chunk + 1, {{chunk, 16, 1}}, {"bytes=262144-262144"}},
        {"a read stops at the chunk's end; the next starts chunk 1",
         600'000,
         {{262'140, 100, 4}, {262'144, 100, 100}},
         {"bytes=0-262143", "bytes=262144-524287"}},
        {"back and forth over fetched chunks",
         3 * chunk + 5,
         {{3 * chunk, 10, 5}, {0, 8, 8}, {3 * chunk + 1, 10, 4}, {chunk * 2 + 7, 3, 3}, {2, 2, 2}},
         {"bytes=786432-786436", "bytes=0-262143", "bytes=524288-786431"}},
    };
    for (const RangeCase& row : cases) {
        SCOPED_TRACE(row.label);
        // A server for each row keeps its log to that row's requests; the fixture's host would
        // gather them all.
        kv_test::RangeHost server;
        const std::string bytes = kv_test::noise(static_cast<std::size_t>(row.size));
        server.serve("/file.zip", bytes);
        RangedRemoteFile file(server.url("/file.zip"), plain_fetch(), row.size);
        for (const ReadStep& step : row.reads) {
            const auto got = read_at(file, step.at, step.buffer);
            ASSERT_TRUE(got) << got.error();
            EXPECT_EQ(*got, bytes.substr(static_cast<std::size_t>(step.at), step.returned));
            // The position moves by the bytes returned, not by the room offered, so a caller can
            // go on reading after a short read.
            EXPECT_EQ(file.position(), step.at + step.returned);
        }
        EXPECT_THAT(server.ranges(), ElementsAreArray(row.ranges));
        EXPECT_EQ(file.requests(), row.ranges.size());
    }
}

TEST_F(RangedReader, ReadsAtTheEndOrIntoNothingSendNoRequest) {
    host.serve("/file.zip", kv_test::noise(100));
    RangedRemoteFile file(host.url("/file.zip"), plain_fetch(), 100);
    std::string buffer(8, '\0');

    ASSERT_TRUE(file.seek(0, SeekFrom::end));
    EXPECT_EQ(file.read(buffer), 0u);
    // Seeking past the end succeeds and the position is kept; it is the read there that returns 0.
    ASSERT_TRUE(file.seek(50, SeekFrom::end));  // kept beyond the end
    EXPECT_EQ(file.position(), 150u);
    EXPECT_EQ(file.read(buffer), 0u);
    ASSERT_TRUE(file.seek(-10, SeekFrom::end));
    EXPECT_EQ(file.position(), 90u);
    // Position 90 has bytes left, so here it is the empty buffer alone that must keep the reader
    // from fetching.
    EXPECT_EQ(file.read(std::span<char>()), 0u);
    EXPECT_TRUE(host.ranges().empty());

    // Relative seeks move from the current position; before the start is refused.
    ASSERT_TRUE(file.seek(-5, SeekFrom::current));
    EXPECT_EQ(file.position(), 85u);
    // 85 - 86 would be -1. The refusal must leave the position as it was, or the read below would
    // start elsewhere.
    EXPECT_FALSE(file.seek(-86, SeekFrom::current));
    EXPECT_EQ(file.position(), 85u);
    EXPECT_EQ(file.read(buffer), 8u);
    EXPECT_THAT(host.ranges(), ElementsAre("bytes=0-99"));
}

TEST_F(RangedReader, TheTwentyFifthChunkIsRefusedWithoutARequest) {
    // Two chunks more than the 24 that may be fetched, so the refusal is seen to hold for a second
    // chunk as well.
    const std::uint64_t size = 26 * chunk;
    const std::string bytes = kv_test::noise(static_cast<std::size_t>(size));
    host.serve("/big.zip", bytes);
    RangedRemoteFile file(host.url("/big.zip"), plain_fetch(), size);
    std::vector<std::string> expected;
    for (std::uint64_t index = 0; index < 24; ++index) {
        ASSERT_TRUE(read_at(file, index * chunk, 4)) << index;
        expected.push_back("bytes=" + std::to_string(index * chunk) + "-" + std::to_string(index * chunk + chunk - 1));
    }
    EXPECT_EQ(read_at(file, 24 * chunk, 4), std::unexpected(std::string(too_many_range_requests)));
    EXPECT_EQ(read_at(file, 25 * chunk, 4), std::unexpected(std::string(too_many_range_requests)));
    // Chunks already fetched are still served.
    EXPECT_EQ(read_at(file, 3 * chunk + 10, 6), bytes.substr(3 * chunk + 10, 6));
    EXPECT_THAT(host.ranges(), ElementsAreArray(expected));
    // A refused read is not counted, because nothing was sent; a request that was sent and failed
    // does count, as the tests below show.
    EXPECT_EQ(file.requests(), 24u);
}

// Servers scripted on the shared loopback host: it answers a closed range
// with whatever the script says, like a server that ignores ranges would.
class UncooperativeServer : public ::testing::Test {
protected:
    platform::EnvOverride env{testing::without_proxy_variables()};
    kv_test::LoopbackHttp host;

    // Gives "" for a request without the header, as RangeHost::ranges does. The header is looked
    // up by its lower-case name.
    [[nodiscard]] std::vector<std::string> logged_ranges() const {
        std::vector<std::string> ranges;
        for (const auto& request : host.requests())
            ranges.push_back(request.headers.contains("range") ? request.headers.at("range") : "");
        return ranges;
    }
};

TEST_F(UncooperativeServer, AWholeFileAnswerIsRefusedAndEveryAttemptCounts) {
    host.script("/file.zip", {{.status = 200, .body = kv_test::noise(1000)}});
    RangedRemoteFile file(host.url("/file.zip"), plain_fetch(), 1000);
    // Offset 980 lies in chunk 0, so the range asked for is the whole file, 0-999. Even then a 200
    // is refused, though its body holds the wanted bytes: the status decides.
    EXPECT_EQ(read_at(file, 980, 20), std::unexpected(std::string(ranges_not_taken)));
    // Nothing of the refused answer was kept, so this read sends the same request again and uses
    // up another of the budget.
    EXPECT_EQ(read_at(file, 0, 20), std::unexpected(std::string(ranges_not_taken)));
    EXPECT_EQ(file.requests(), 2u);
    EXPECT_THAT(logged_ranges(), ElementsAre("bytes=0-999", "bytes=0-999"));
}

TEST_F(UncooperativeServer, FailedRequestsAreIoErrorsWithTheClientsText) {
    host.script("/gone.zip", {{.status = 404, .body = "not here"}});
    RangedRemoteFile gone(host.url("/gone.zip"), plain_fetch(), 1000);
    const auto refused = read_at(gone, 0, 10);
    ASSERT_FALSE(refused);
    EXPECT_THAT(refused.error(), HasSubstr("404"));
    EXPECT_EQ(gone.requests(), 1u);

    // The connection drops with bytes still owed: a read failure, not a chunk.
    host.script("/cut.zip", {{.status = 206, .body = "0123456789", .announced_length = 100}});
    RangedRemoteFile cut(host.url("/cut.zip"), plain_fetch(), 100);
    // The ten bytes wanted did arrive, but 90 of the announced 100 did not. An incomplete answer
    // must fail as a whole instead of giving out its first part.
    const auto broken = read_at(cut, 0, 10);
    ASSERT_FALSE(broken);
    EXPECT_FALSE(broken.error().empty());
    EXPECT_EQ(cut.requests(), 1u);
}

TEST_F(UncooperativeServer, AShortChunkEndsTheFileEarly) {
    // Here the answer is complete as HTTP and merely shorter than its range, in contrast to the
    // dropped connection above.
    host.script("/short.zip", {{.status = 206, .headers = {{"Content-Range", "bytes 0-99/100"}}, .body = "0123456789"}});
    RangedRemoteFile file(host.url("/short.zip"), plain_fetch(), 100);
    EXPECT_EQ(read_at(file, 0, 100), "0123456789");
    // The ten bytes were kept as the whole chunk, so reads at 10 and at 60 find the end without
    // asking again, although the file was declared as 100 bytes.
    EXPECT_EQ(read_at(file, 10, 100), "");
    EXPECT_EQ(read_at(file, 60, 100), "");
    EXPECT_EQ(file.requests(), 1u);
}

TEST_F(UncooperativeServer, MoreBytesThanAskedAreCutToTheChunk) {
    host.script("/long.zip", {{.status = 206, .body = "0123456789ABCDEF"}});
    // The declared size of 10 sets the limit: the six bytes beyond it are dropped, and a read at
    // 10 is at the end.
    RangedRemoteFile file(host.url("/long.zip"), plain_fetch(), 10);
    EXPECT_EQ(read_at(file, 0, 100), "0123456789");
    EXPECT_EQ(read_at(file, 10, 100), "");
}

}  // namespace
}  // namespace kelvoranth::zip
