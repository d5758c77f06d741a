// The download's own threads: the SHA-256 taken beside the writes, whose
// buffers are refilled as soon as it is done with them, and a download many
// buffers long that succeeds or breaks off midway. Also built under
// ThreadSanitizer, since the hashing thread reads what the reader filled.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "download/concurrent_sha256.h"
#include "download/file_download.h"
#include "support/patterned_bytes.h"
#include "support/row_name.h"
#include "support/sha256_hex.h"
#include "support/temp_dir.h"

namespace kelvoranth::download {
namespace {

constexpr std::size_t mib = std::size_t{1} << 20;

using kv_test::patterned_bytes;

std::string read_file(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

struct SplitCase {
    const char* name;
    std::vector<std::size_t> chunk_sizes;
};

class ConcurrentDigest : public ::testing::TestWithParam<SplitCase> {};

// Two buffers in turn, each refilled as soon as `wait_for` says its last
// chunk is hashed: the digest is of the bytes as they were when added.
TEST_P(ConcurrentDigest, IsOfTheBytesAsTheyWereAdded) {
    std::size_t whole = 0;
    for (const std::size_t size : GetParam().chunk_sizes) whole += size;
    const std::string bytes = patterned_bytes(whole);
    std::array<std::vector<char>, 2> buffers;
    std::array<std::uint64_t, 2> pending{};
    ConcurrentSha256 digest;

    std::size_t offset = 0;
    std::size_t next = 0;
    for (const std::size_t size : GetParam().chunk_sizes) {
        digest.wait_for(pending[next]);
        buffers[next].assign(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                             bytes.begin() + static_cast<std::ptrdiff_t>(offset + size));
        pending[next] = digest.add(buffers[next]);
        offset += size;
        next = 1 - next;
    }

    EXPECT_EQ(digest.finish(), kv_test::sha256_hex(bytes));
}

INSTANTIATE_TEST_SUITE_P(Table, ConcurrentDigest,
                         ::testing::Values(SplitCase{"nothing", {}}, SplitCase{"one_chunk", {10}},
                                           SplitCase{"empty_chunks_between", {0, 5, 0, 7}},
                                           SplitCase{"many_megabytes", {mib, mib, mib, mib, mib, 123}},
                                           SplitCase{"uneven", {1, mib + 3, 4096, 2 * mib - 1, 17}}),
                         kv_test::RowName{});

// The body in pieces of `piece` bytes, then the end or the failure.
class PiecedStream final : public BodyStream {
public:
    PiecedStream(std::string bytes, std::size_t piece, std::optional<std::string> failure)
        : bytes_(std::move(bytes)), piece_(piece), failure_(std::move(failure)) {}

    std::expected<std::size_t, std::string> read(std::span<char> buffer) override {
        const std::size_t taken = std::min({buffer.size(), piece_, bytes_.size() - offset_});
        if (taken == 0 && failure_) return std::unexpected(*failure_);
        std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset_), taken, buffer.begin());
        offset_ += taken;
        return taken;
    }

private:
    std::string bytes_;
    std::size_t piece_;
    std::size_t offset_ = 0;
    std::optional<std::string> failure_;
};

struct LongBodyCase {
    const char* name;
    std::size_t size;
    std::size_t piece;
    std::optional<std::string> failure;
    std::string error;
};

class LongDownload : public ::testing::TestWithParam<LongBodyCase> {};

// Longer than every buffer together and than a writeback step: a whole
// body lands with its digest; one that breaks off leaves the older target
// and no ".part" file, however many chunks were still being hashed.
TEST_P(LongDownload, LandsWholeOrLeavesTheTargetAsItWas) {
    const LongBodyCase& c = GetParam();
    const testing::TempDir dir;
    const fs::path target = dir.path() / "Game.zip";
    std::ofstream(target, std::ios::binary) << "the older download";
    const std::string bytes = patterned_bytes(c.size);
    PiecedStream body(bytes, c.piece, c.failure);

    const auto result =
        download_to_file(body, {.label = "Game.zip", .expected_sha256 = kv_test::sha256_hex(bytes)}, target, nullptr);

    if (c.error.empty()) {
        ASSERT_TRUE(result) << result.error();
        EXPECT_EQ(*result, kv_test::sha256_hex(bytes));
        EXPECT_TRUE(read_file(target) == bytes);
    } else {
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), c.error);
        EXPECT_EQ(read_file(target), "the older download");
    }
    EXPECT_FALSE(fs::exists(dir.path() / "Game.part"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, LongDownload,
    ::testing::Values(LongBodyCase{"whole_megabytes", 17 * mib + 5, mib, std::nullopt, ""},
                      LongBodyCase{"small_pieces", 9 * mib + 1, 100'000, std::nullopt, ""},
                      LongBodyCase{"broken_off", 11 * mib, mib, "Connection reset by peer",
                                   "The download stopped at 11534336 bytes: Connection reset by peer"}),
    kv_test::RowName{});

}  // namespace
}  // namespace kelvoranth::download
