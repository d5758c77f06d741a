// A body streamed to a file: the ".part" name, the size and cap sentences,
// the digest compared before the move (the older file kept byte for byte),
// progress lines under a fake clock, and real bodies from a loopback host.
#include "download/file_download.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <variant>
#include <vector>

#include "platform/clock.h"
#include "support/loopback_http.h"
#include "support/row_name.h"
#include "support/sha256_hex.h"
#include "support/temp_dir.h"

namespace kelvoranth::download {
namespace {

using namespace std::chrono_literals;

using kv_test::sha256_hex;

// Changes ASCII letters only, which is enough for hex digests and does not depend on the locale.
std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Binary mode keeps the bytes as they are on disk, so comparisons are exact. A file that cannot be
// opened reads as empty text instead of raising an error.
std::string read_file(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// Replaces whatever the file held. The temporary stream closes at the end of the statement, so the
// bytes are written out before the caller goes on.
void write_file(const fs::path& path, std::string_view bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Steady time that moves only when the test moves it.
class FakeClock final : public platform::Clock {
public:
    [[nodiscard]] std::chrono::system_clock::time_point system_now() const override { return {}; }
    [[nodiscard]] std::chrono::steady_clock::time_point steady_now() const override { return now_; }
    // Returns at once: a sleep under this clock only moves the time forward, so code that waits
    // costs the test nothing.
    void sleep_for(std::chrono::nanoseconds duration) const override { now_ += duration; }
    void advance(std::chrono::nanoseconds duration) { now_ += duration; }

private:
    // Mutable because the clock interface declares sleep_for const, yet sleeping has to move the
    // time.
    mutable std::chrono::steady_clock::time_point now_{};
};

// A type of its own, so that a piece of body text and the text of a failed read stay distinct in
// the variant.
struct ReadFailure {
    std::string text;
};
using Piece = std::variant<std::string, ReadFailure>;

// Hands out its pieces one read at a time (a piece larger than the read is
// split), moving the clock on by `step` before each.
class ScriptedStream final : public BodyStream {
public:
    // The clock is borrowed, not owned, and must outlive the stream. Without one, reads leave the
    // time alone.
    ScriptedStream(std::vector<Piece> pieces, FakeClock* clock = nullptr, std::chrono::milliseconds step = 0ms)
        : pieces_(std::move(pieces)), clock_(clock), step_(step) {}

    std::expected<std::size_t, std::string> read(std::span<char> buffer) override {
        // Counts every call, including the one that finds the end and one that fails.
        ++reads_;
        if (clock_ != nullptr) clock_->advance(step_);
        // Zero bytes means the end of the body, so a scripted piece must not be empty: it would be
        // taken for the end and hide the pieces after it.
        if (next_ == pieces_.size()) return 0;
        // The position does not move on here, so reading again after a failure gives the same
        // failure.
        if (const auto* failure = std::get_if<ReadFailure>(&pieces_[next_])) return std::unexpected(failure->text);
        std::string& piece = std::get<std::string>(pieces_[next_]);
        const std::size_t taken = std::min(buffer.size(), piece.size());
        std::copy_n(piece.begin(), taken, buffer.begin());
        // What did not fit stays at the front of the piece for the next read; the stream moves to
        // the next piece only once this one is used up.
        piece.erase(0, taken);
        if (piece.empty()) ++next_;
        return taken;
    }

    [[nodiscard]] std::size_t reads() const { return reads_; }

private:
    std::vector<Piece> pieces_;
    std::size_t next_ = 0;
    std::size_t reads_ = 0;
    FakeClock* clock_;
    std::chrono::milliseconds step_;
};

// Only the last extension of the file name counts: game.tar.gz keeps its .tar, the dot in the
// folder v1.2 is ignored, and a leading dot as in .profile starts a name, not an extension, so
// .part is added after it.
TEST(PartPath, ReplacesTheLastExtensionInTheSameFolder) {
    EXPECT_EQ(part_path("/d/Setup.exe"), fs::path("/d/Setup.part"));
    EXPECT_EQ(part_path("/d/game.tar.gz"), fs::path("/d/game.tar.part"));
    EXPECT_EQ(part_path("/d/archive"), fs::path("/d/archive.part"));
    EXPECT_EQ(part_path("/d/.profile"), fs::path("/d/.profile.part"));
    EXPECT_EQ(part_path("/d/v1.2/Game"), fs::path("/d/v1.2/Game.part"));
}

// What follows the prefix is handed back as it stands, with neither its length nor its letter case
// changed or checked; "ABCdef" keeps its capitals. Differences in case are settled later, when the
// digests are compared. No value means there is nothing to compare with.
TEST(ComparableSha256, TakesOnlyTheLowerCaseSha256Prefix) {
    EXPECT_EQ(comparable_sha256("sha256:ABCdef"), std::optional<std::string>("ABCdef"));
    EXPECT_EQ(comparable_sha256("sha256:"), std::optional<std::string>(""));
    EXPECT_EQ(comparable_sha256("SHA256:abc"), std::nullopt);
    EXPECT_EQ(comparable_sha256("sha512:abc"), std::nullopt);
    EXPECT_EQ(comparable_sha256("sha256"), std::nullopt);
}

// Ten bytes, so a size or cap of 10 in the table is met exactly, and the extra piece "x" makes 11.
const std::string body_bytes = "0123456789";
// Differs from the body in both length and content, so reading the target back shows which of the
// two it holds.
const std::string older_bytes = "the older download";

struct BodyCase {
    const char* name;
    std::vector<Piece> pieces;
    // Without a value the server announced no size, and only the cap limits the body.
    std::optional<std::uint64_t> expected_size;
    std::optional<std::string> expected_sha256;
    std::uint64_t cap;
    // Empty: the download succeeds and the target holds the body.
    std::string error;
};

class DownloadToFile : public ::testing::TestWithParam<BodyCase> {};

// Every row starts with an older file at the target: a failure leaves it
// byte for byte, a success replaces it; no ".part" file survives either.
TEST_P(DownloadToFile, WritesOrLeavesTheTargetAsItWas) {
    const BodyCase& c = GetParam();
    const testing::TempDir dir;
    const fs::path target = dir.path() / "Game.zip";
    write_file(target, older_bytes);
    ScriptedStream body(c.pieces);
    const FileDownload download{
        .label = "Game.zip", .expected_size = c.expected_size, .expected_sha256 = c.expected_sha256, .cap = c.cap};

    // The null last argument means no progress lines are wanted.
    const auto result = download_to_file(body, download, target, nullptr);

    if (c.error.empty()) {
        ASSERT_TRUE(result) << result.error();
        std::string sent;
        // std::get throws if the piece is a ReadFailure, so a row that expects success may hold
        // text pieces only.
        for (const Piece& piece : c.pieces) sent += std::get<std::string>(piece);
        // On success the result is the hex digest of the body, checked here against one worked out
        // separately from the pieces.
        EXPECT_EQ(*result, sha256_hex(sent));
        EXPECT_EQ(read_file(target), sent);
    } else {
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), c.error);
        EXPECT_EQ(read_file(target), older_bytes);
    }
    EXPECT_FALSE(fs::exists(dir.path() / "Game.part"));
}

// The limits are tested on both sides: 10 bytes under a cap of 10 pass and 11 do not, while
// against an announced 10 both 9 and 11 fail with the same sentence. In read_error the body is
// also short, but the read's own failure is what gets reported, with the 5 bytes that had arrived.
// A digest cut to 63 characters is a mismatch like any other, not a missing digest.
INSTANTIATE_TEST_SUITE_P(
    Table, DownloadToFile,
    ::testing::Values(
        BodyCase{"exact_size", {"01234", "56789"}, 10, std::nullopt, max_download_bytes, ""},
        BodyCase{"no_size_given", {body_bytes}, std::nullopt, std::nullopt, max_download_bytes, ""},
        BodyCase{"empty_body", {}, std::nullopt, std::nullopt, max_download_bytes, ""},
        BodyCase{"one_byte_too_many",
                 {body_bytes, "x"},
                 10,
                 std::nullopt,
                 max_download_bytes,
                 "The download is 11 bytes, not the 10 the server gives"},
        BodyCase{"truncated",
                 {"012345678"},
                 10,
                 std::nullopt,
                 max_download_bytes,
                 "The download is 9 bytes, not the 10 the server gives"},
        BodyCase{"exactly_the_cap", {body_bytes}, std::nullopt, std::nullopt, 10, ""},
        BodyCase{"one_byte_past_the_cap",
                 {body_bytes, "x"},
                 std::nullopt,
                 std::nullopt,
                 10,
                 "Game.zip is larger than the launcher downloads"},
        BodyCase{"read_error",
                 {"01234", ReadFailure{"Connection reset by peer"}},
                 10,
                 std::nullopt,
                 max_download_bytes,
                 "The download stopped at 5 bytes: Connection reset by peer"},
        BodyCase{"matching_digest", {body_bytes}, 10, sha256_hex(body_bytes), max_download_bytes, ""},
        BodyCase{"matching_digest_in_capitals", {body_bytes}, 10, upper(sha256_hex(body_bytes)), max_download_bytes, ""},
        BodyCase{"wrong_digest",
                 {body_bytes},
                 10,
                 sha256_hex("another body"),
                 max_download_bytes,
                 std::string(digest_mismatch_sentence)},
        BodyCase{"digest_of_the_wrong_length",
                 {body_bytes},
                 10,
                 sha256_hex(body_bytes).substr(1),
                 max_download_bytes,
                 std::string(digest_mismatch_sentence)}),
    kv_test::RowName{});

TEST(DownloadToFile, StopsReadingOneBytePastTheExpectedSize) {
    const testing::TempDir dir;
    // Far more than announced: only 11 bytes are read before the refusal.
    ScriptedStream body({std::string(1 << 20, 'a'), std::string(1 << 20, 'b')});
    const auto result = download_to_file(body, {.label = "a", .expected_size = 10}, dir.path() / "a.bin", nullptr);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "The download is 11 bytes, not the 10 the server gives");
    // A single read settles it: the first piece is a megabyte long, yet the count in the sentence
    // is 11, the announced 10 plus the one byte that proves the body too long.
    EXPECT_EQ(body.reads(), 1U);
}

// The parent folder "gone" is not created on the way; the failure to open the file comes back in
// the system's own words, with nothing put in front.
TEST(DownloadToFile, MissingFolderGivesTheSystemsText) {
    const testing::TempDir dir;
    ScriptedStream body({body_bytes});
    const auto result = download_to_file(body, {.label = "a"}, dir.path() / "gone" / "a.bin", nullptr);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "No such file or directory");
}

struct ProgressCase {
    const char* name;
    std::size_t chunks;
    std::size_t chunk_bytes;
    // How far the clock moves at each read, the last one that finds the end included.
    std::chrono::milliseconds step;
    std::optional<std::uint64_t> expected_size;
    std::vector<std::string> lines;
};

class DownloadProgress : public ::testing::TestWithParam<ProgressCase> {};

// The wait is counted from the previous line, not from the start. With 500 ms a read, the fifth
// read is at 2.5 s and gives "5 of 10"; the ninth, at 4.5 s, is exactly 2 s later and gives
// nothing; the tenth, at 5 s, gives "10 of 10".
TEST_P(DownloadProgress, GivesALineOnlyAfterMoreThanTwoSeconds) {
    const ProgressCase& c = GetParam();
    FakeClock clock;
    // Must be in place before the download starts, and is declared after the clock so that it is
    // undone before the clock is destroyed.
    const platform::ClockOverride use_fake(clock);
    const testing::TempDir dir;
    // One piece for each expected read. The times in the table hold only if a whole piece fits in
    // one read; a smaller buffer would split it and move the clock more often.
    std::vector<Piece> pieces(c.chunks, Piece{std::string(c.chunk_bytes, 'z')});
    ScriptedStream body(std::move(pieces), &clock, c.step);
    std::vector<std::string> lines;

    const auto result = download_to_file(body, {.label = "Game.zip", .expected_size = c.expected_size},
                                         dir.path() / "Game.zip", [&](std::string line) { lines.push_back(line); });

    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(lines, c.lines);
}

constexpr std::size_t mib = 1 << 20;

// The read that finds the end gives no line, however late it comes. In within_two_seconds the data
// ends at 1.8 s and the end is seen at 2.4 s, with no line. In megabytes_rounded_down the second
// read, at 2.2 s, has 1 MiB of 1.5, and both figures are cut to 1.
INSTANTIATE_TEST_SUITE_P(
    Table, DownloadProgress,
    ::testing::Values(
        // 10 MiB in 5 s: after more than 2 s and after more than 4 s, nothing at the end.
        ProgressCase{"ten_mb_in_five_seconds",
                     10,
                     mib,
                     500ms,
                     10 * mib,
                     {"Downloading Game.zip: 5 of 10 MB", "Downloading Game.zip: 10 of 10 MB"}},
        ProgressCase{"no_size_short_form",
                     10,
                     mib,
                     500ms,
                     std::nullopt,
                     {"Downloading Game.zip: 5 MB", "Downloading Game.zip: 10 MB"}},
        ProgressCase{"exactly_two_seconds_is_not_enough", 2, mib, 1000ms, 2 * mib, {}},
        ProgressCase{"within_two_seconds", 3, mib, 600ms, 3 * mib, {}},
        ProgressCase{"megabytes_rounded_down", 3, mib / 2, 1100ms, 3 * mib / 2, {"Downloading Game.zip: 1 of 1 MB"}}),
    kv_test::RowName{});

// A real answer through the client: a body larger than the stream's ring
// arrives whole, and a body of unannounced length past the cap is refused.
TEST(DownloadToFile, StreamsARealAnswer) {
    kv_test::LoopbackHttp host;
    // The odd 123 bytes make the last part of the body a short one, so the tail is tested as well
    // as the full blocks.
    std::string large(20 * mib + 123, '\0');
    // Bytes that change with their position make data that has slipped by a few places differ from
    // the original, which a body of equal bytes would not show. Byte 0 is 0; byte 1 is 7919 >> 3 =
    // 989, cut to its low eight bits, 221.
    for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>((i * 7919) >> 3);
    host.script("/large", {kv_test::Reply{.body = large}});
    host.script("/eleven", {kv_test::Reply{.body = "01234567890"}});
    const testing::TempDir dir;

    auto response = open_stream(net::http::Agent{}, {.url = host.url("/large")});
    ASSERT_TRUE(response) << response.error();
    EXPECT_EQ(response->status, 200);
    EXPECT_EQ(response->header("content-length"), std::to_string(large.size()));
    const auto written = download_to_file(*response->body, {.label = "large", .expected_size = large.size()},
                                          dir.path() / "large.bin", nullptr);
    ASSERT_TRUE(written) << written.error();
    EXPECT_EQ(*written, sha256_hex(large));
    EXPECT_EQ(read_file(dir.path() / "large.bin"), large);

    auto eleven = open_stream(net::http::Agent{}, {.url = host.url("/eleven")});
    ASSERT_TRUE(eleven) << eleven.error();
    // No expected size is passed, so the cap alone refuses the body, at its eleventh byte.
    const auto refused =
        download_to_file(*eleven->body, {.label = "eleven", .cap = 10}, dir.path() / "eleven.bin", nullptr);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "eleven is larger than the launcher downloads");
    // There was no older file here, so a refusal must leave the folder without a target as well as
    // without a partial file.
    EXPECT_FALSE(fs::exists(dir.path() / "eleven.bin"));
    EXPECT_FALSE(fs::exists(dir.path() / "eleven.part"));
}

}  // namespace
}  // namespace kelvoranth::download
