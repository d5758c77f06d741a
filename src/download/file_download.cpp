#include "download/file_download.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "download/concurrent_sha256.h"
#include "download/writeback_ahead.h"
#include "platform/clock.h"

namespace kelvoranth::download {
namespace {

constexpr std::size_t read_buffer_bytes = std::size_t{1} << 20;
// Buffers in turn: one is read into while the hashing thread may still be on
// the ones before it, so neither the reads and writes nor the hashing wait
// for the other chunk by chunk.
constexpr std::size_t read_buffer_count = 4;
constexpr std::uint64_t bytes_per_mb = 1'048'576;
constexpr auto progress_interval = std::chrono::seconds(2);

std::string system_error_text(int error) { return std::error_code(error, std::system_category()).message(); }

char lower_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower_ascii(x) == lower_ascii(y); });
}

// The temporary file: open while written, removed unless it was moved onto
// the target, so no failure leaves one behind.
class PartFile {
public:
    explicit PartFile(fs::path path) : path_(std::move(path)) {}
    ~PartFile() {
        fd_.reset();
        if (!moved_) {
            std::error_code ignored;
            fs::remove(path_, ignored);
        }
    }
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    // Created, or emptied when a file of that name is left from before.
    [[nodiscard]] std::expected<void, std::string> open() {
        fd_.reset(::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
        if (!fd_) return std::unexpected(system_error_text(errno));
        return {};
    }

    [[nodiscard]] int fd() const noexcept { return fd_.get(); }

    [[nodiscard]] std::expected<void, std::string> write(std::span<const char> bytes) {
        while (!bytes.empty()) {
            const ssize_t written = ::write(fd_.get(), bytes.data(), bytes.size());
            if (written < 0) {
                if (errno == EINTR) continue;
                return std::unexpected(system_error_text(errno));
            }
            bytes = bytes.subspan(static_cast<std::size_t>(written));
        }
        return {};
    }

    [[nodiscard]] std::expected<void, std::string> flush_and_close() {
        if (::fdatasync(fd_.get()) != 0) return std::unexpected(system_error_text(errno));
        // A failed close can mean lost data, so this last one is checked.
        if (::close(fd_.get()) != 0) {
            fd_.forget();
            return std::unexpected(system_error_text(errno));
        }
        fd_.forget();
        return {};
    }

    [[nodiscard]] std::expected<void, std::string> move_onto(const fs::path& target) {
        std::error_code error;
        fs::rename(path_, target, error);
        if (error) return std::unexpected(error.message());
        moved_ = true;
        return {};
    }

private:
    // A descriptor closed once, by the destructor unless `forget` says it is closed already.
    class Fd {
    public:
        ~Fd() { reset(); }
        [[nodiscard]] int get() const noexcept { return fd_; }
        [[nodiscard]] explicit operator bool() const noexcept { return fd_ >= 0; }
        void reset(int fd = -1) noexcept {
            if (fd_ >= 0) ::close(fd_);
            fd_ = fd;
        }
        void forget() noexcept { fd_ = -1; }

    private:
        int fd_ = -1;
    };

    fs::path path_;
    Fd fd_;
    bool moved_ = false;
};

std::string progress_text(const FileDownload& download, std::uint64_t total) {
    if (download.expected_size)
        return fmt::format("Downloading {}: {} of {} MB", download.label, total / bytes_per_mb,
                           *download.expected_size / bytes_per_mb);
    return fmt::format("Downloading {}: {} MB", download.label, total / bytes_per_mb);
}

}  // namespace

fs::path part_path(const fs::path& target) {
    const std::string name = target.filename().string();
    const std::size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    return target.parent_path() / (stem + ".part");
}

std::optional<std::string> comparable_sha256(std::string_view digest) {
    constexpr std::string_view prefix = "sha256:";
    if (!digest.starts_with(prefix)) return std::nullopt;
    return std::string(digest.substr(prefix.size()));
}

std::expected<std::string, std::string> download_to_file(BodyStream& body, const FileDownload& download,
                                                         const fs::path& target, const ProgressLine& progress) {
    PartFile part(part_path(target));
    if (auto opened = part.open(); !opened) return std::unexpected(std::move(opened.error()));

    // One byte past what is wanted is read, so a body one byte too long is seen.
    std::uint64_t limit = download.expected_size ? *download.expected_size + 1 : download.cap + 1;
    std::array<std::vector<char>, read_buffer_count> buffers;
    std::array<std::uint64_t, read_buffer_count> hashing{};
    ConcurrentSha256 digest;
    WritebackAhead writeback(part.fd());
    std::uint64_t total = 0;
    auto last_progress = platform::clock().steady_now();

    for (std::size_t next = 0; limit > 0; next = (next + 1) % read_buffer_count) {
        std::vector<char>& buffer = buffers[next];
        digest.wait_for(hashing[next]);
        if (buffer.empty()) buffer.resize(read_buffer_bytes);
        const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), limit));
        auto read = body.read(std::span(buffer.data(), wanted));
        if (!read) return std::unexpected(fmt::format("The download stopped at {} bytes: {}", total, read.error()));
        if (*read == 0) break;
        limit -= *read;
        total += *read;
        // The chunk that crosses the cap is neither hashed nor written.
        if (total > download.cap)
            return std::unexpected(fmt::format("{} is larger than the launcher downloads", download.label));
        const std::span<const char> chunk(buffer.data(), *read);
        hashing[next] = digest.add(chunk);
        if (auto written = part.write(chunk); !written) return std::unexpected(std::move(written.error()));
        writeback.written_up_to(total);
        const auto now = platform::clock().steady_now();
        if (now - last_progress > progress_interval) {
            last_progress = now;
            if (progress) progress(progress_text(download, total));
        }
    }

    if (download.expected_size && total != *download.expected_size)
        return std::unexpected(
            fmt::format("The download is {} bytes, not the {} the server gives", total, *download.expected_size));

    std::string hex = digest.finish();
    if (hex.empty()) return std::unexpected(std::string("SHA-256 is not available"));
    // Checked before the move: a file that does not match never replaces
    // what the target held.
    if (download.expected_sha256 && !equal_ignoring_ascii_case(*download.expected_sha256, hex))
        return std::unexpected(std::string(digest_mismatch_sentence));

    writeback.stop();
    if (auto flushed = part.flush_and_close(); !flushed) return std::unexpected(std::move(flushed.error()));
    if (auto moved = part.move_onto(target); !moved) return std::unexpected(std::move(moved.error()));
    return hex;
}

}  // namespace kelvoranth::download
