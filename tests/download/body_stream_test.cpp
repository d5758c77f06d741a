// A streamed body from a real loopback host, read on the test's thread while
// the transfer fills the ring on its own: bodies several rings long arrive
// whole and in order whatever the read size, and a stream dropped while the
// transfer waits for room ends that transfer. Also built under ThreadSanitizer,
// since the two threads copy bytes in and out of the ring outside its lock.
#include "download/body_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/loopback_http.h"
#include "support/patterned_bytes.h"
#include "support/row_name.h"

namespace kelvoranth::download {
namespace {

constexpr std::size_t mib = std::size_t{1} << 20;

using kv_test::patterned_bytes;

std::expected<std::string, std::string> read_whole(BodyStream& body, std::size_t read_size) {
    std::string received;
    std::vector<char> buffer(read_size);
    for (;;) {
        auto read = body.read(buffer);
        if (!read) return std::unexpected(read.error());
        if (*read == 0) return received;
        received.append(buffer.data(), *read);
    }
}

struct ReadCase {
    const char* name;
    std::size_t read_size;
};

class StreamedBody : public ::testing::TestWithParam<ReadCase> {};

TEST_P(StreamedBody, ArrivesWholeAndInOrder) {
    kv_test::LoopbackHttp host;
    const std::string body = patterned_bytes(27 * mib + 4093);
    host.script("/file", {kv_test::Reply{.body = body}});

    auto response = open_stream(net::http::Agent{}, {.url = host.url("/file")});
    ASSERT_TRUE(response) << response.error();
    const auto received = read_whole(*response->body, GetParam().read_size);

    ASSERT_TRUE(received) << received.error();
    ASSERT_EQ(received->size(), body.size());
    EXPECT_TRUE(*received == body);
}

INSTANTIATE_TEST_SUITE_P(Table, StreamedBody,
                         ::testing::Values(
                             // Far smaller than what the reader waits for, so it takes each part in many reads.
                             ReadCase{"small_odd_reads", 4093}, ReadCase{"a_megabyte", mib},
                             // Larger than the ring: every read stops at the ring's end or its filled part.
                             ReadCase{"larger_than_the_ring", 9 * mib + 1}),
                         kv_test::RowName{});

std::size_t thread_count() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("Threads:")) return std::stoul(line.substr(8));
    return 0;
}

// The transfer fills the ring and waits for room; a drop must wake it so
// that its thread ends, or it would wait there for good. A later stream from
// the host is whole.
TEST(StreamedBody, DroppedMidwayEndsItsTransfer) {
    kv_test::LoopbackHttp host;
    const std::string body = patterned_bytes(64 * mib);
    host.script("/file", {kv_test::Reply{.body = body}});
    const std::size_t threads_before = thread_count();

    for (int round = 0; round < 3; ++round) {
        auto response = open_stream(net::http::Agent{}, {.url = host.url("/file")});
        ASSERT_TRUE(response) << response.error();
        std::vector<char> buffer(4096);
        const auto read = response->body->read(buffer);
        ASSERT_TRUE(read) << read.error();
        EXPECT_GT(*read, 0U);
        EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(*read), body.begin()));
        // Time for the transfer to fill the ring and wait for room, which
        // is the case that needs the drop to wake it; the test holds either way.
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    // Patience for a loaded machine, not a measure of speed.
    const auto patience = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (thread_count() > threads_before && std::chrono::steady_clock::now() < patience)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(thread_count(), threads_before) << "a dropped stream's transfer is still running";

    auto last = open_stream(net::http::Agent{}, {.url = host.url("/file")});
    ASSERT_TRUE(last) << last.error();
    const auto received = read_whole(*last->body, mib);
    ASSERT_TRUE(received) << received.error();
    EXPECT_TRUE(*received == body);
}

}  // namespace
}  // namespace kelvoranth::download
