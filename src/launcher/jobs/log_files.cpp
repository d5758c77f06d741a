/*
 * Names, writes and reads back the log files, and formats UTC times for their text and names. The
 * writer and the play-log reader both pass their key through log_file_stem, so the same key leads
 * to the same file name. Failures stay quiet: the writer gives up and the readers return nothing.
 */
#include "launcher/jobs/log_files.h"

#include <fmt/format.h>

#include <fstream>
#include <iterator>
#include <system_error>

#include "launcher/workspace/text.h"
#include "records/utf8.h"

namespace kelvoranth::jobs {
namespace {

namespace fs = std::filesystem;

// A UTC date and time of day, split into the numbers that both stamp formats print.
struct Civil {
    long long year;
    unsigned month, day, hour, minute, second;
};

Civil civil(std::chrono::system_clock::time_point at) {
    using namespace std::chrono;
    long long seconds = duration_cast<std::chrono::seconds>(at.time_since_epoch()).count();
    // A negative count would leave a negative remainder below, which turns into a huge number when
    // cast to unsigned.
    if (seconds < 0) seconds = 0;
    const auto days = sys_days(std::chrono::days(seconds / 86400));
    const year_month_day date(days);
    // The seconds into the day: 66605 gives hour 18, minute 1110 % 60 = 30 and second 5.
    const long long rest = seconds % 86400;
    return Civil{static_cast<int>(date.year()),         static_cast<unsigned>(date.month()),
                 static_cast<unsigned>(date.day()),     static_cast<unsigned>(rest / 3600),
                 static_cast<unsigned>(rest / 60 % 60), static_cast<unsigned>(rest % 60)};
}

}  // namespace

std::string log_file_stem(std::string_view key) {
    std::string out;
    std::size_t at = 0;
    while (at < key.size()) {
        // next_char also moves `at` past the character it read, which is what ends this loop.
        const char32_t c = workspace::next_char(key, at);
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '_' || c == '.';
        out += kept ? static_cast<char>(c) : '_';
    }
    return out;
}

// The text goes to a temporary file in the same folder first, so a failed write leaves the earlier
// log as it was.
void save_job_log(const fs::path& folder, std::string_view key, std::string_view text) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return;
    const std::string stem = log_file_stem(key);
    const fs::path final_path = folder / (stem + ".log");
    const fs::path temp_path = folder / (stem + ".log.tmp");
    bool written = false;
    {
        // The inner block closes the stream before the rename, as Windows may refuse to rename a
        // file that is still open.
        std::ofstream out(temp_path, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Stream errors stick, so this one test also covers a failed open or write.
        written = static_cast<bool>(out.flush());
    }
    if (written) fs::rename(temp_path, final_path, ec);
    // Clears away the temporary file after a failed write or rename.
    if (!written || ec) fs::remove(temp_path, ec);
}

std::optional<std::vector<std::string>> read_text_tail(const fs::path& file, std::uint64_t count) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    // The whole file is read, however small `count` is, because the UTF-8 check covers all of it.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad() || !records::is_valid_utf8(text)) return std::nullopt;
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        // Text after the last line feed is still a line, while a final line feed adds no empty
        // one: "a\r\nb\n" gives a and b.
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        std::string line = text.substr(start, end - start);
        if (line.ends_with('\r')) line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    // With 10 lines and a count of 3 the first 7 go; a count of 0 leaves an empty list, which is
    // not the same as no result.
    if (lines.size() > count) lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(count));
    return lines;
}

std::optional<PlayLogTail> read_play_log_tail(const fs::path& data_dir, std::string_view slug, std::uint64_t count) {
    const fs::path file = data_dir / "logs" / "play" / (log_file_stem(slug) + ".log");
    std::error_code ec;
    // The time is taken before the content, so a log still being written may give lines newer than
    // its stamp.
    const auto written = fs::last_write_time(file, ec);
    if (ec) return std::nullopt;
    // The file clock may count from another epoch; the system clock counts from 1970.
    const auto system = std::chrono::file_clock::to_sys(written);
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count();
    // A time before 1970 would wrap to a huge value in the unsigned field.
    if (seconds < 0) return std::nullopt;
    auto lines = read_text_tail(file, count);
    if (!lines) return std::nullopt;
    return PlayLogTail{static_cast<std::uint64_t>(seconds), std::move(*lines)};
}

std::string utc_clock_text(std::chrono::system_clock::time_point at) {
    const Civil c = civil(at);
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02} UTC", c.year, c.month, c.day, c.hour, c.minute, c.second);
}

std::string utc_file_stamp(std::chrono::system_clock::time_point at) {
    const Civil c = civil(at);
    return fmt::format("{:04}{:02}{:02}T{:02}{:02}{:02}Z", c.year, c.month, c.day, c.hour, c.minute, c.second);
}

}  // namespace kelvoranth::jobs
