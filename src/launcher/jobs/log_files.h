#pragma once
// launcher/jobs/log_files.h: the job and play log files under "logs": their
// names, the writer and the tail readers, and the UTC stamps. Any thread; no
// locks.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvoranth::jobs {

// Every character but ASCII letters, digits, "-", "_" and "." becomes one "_".
[[nodiscard]] std::string log_file_stem(std::string_view key);
// Writes stem + ".log" through stem + ".log.tmp" and a rename; reports nothing.
void save_job_log(const std::filesystem::path& folder, std::string_view key, std::string_view text);
// The last `count` lines of a UTF-8 file; none when missing, unreadable or not UTF-8.
[[nodiscard]] std::optional<std::vector<std::string>> read_text_tail(const std::filesystem::path& file,
                                                                     std::uint64_t count);
struct PlayLogTail {
    std::uint64_t modified = 0;
    std::vector<std::string> lines;
};
[[nodiscard]] std::optional<PlayLogTail> read_play_log_tail(const std::filesystem::path& data_dir,
                                                            std::string_view slug, std::uint64_t count);

// "2026-12-14 18:30:05 UTC" and "20261214T183005Z"; before 1970 reads as 1970.
[[nodiscard]] std::string utc_clock_text(std::chrono::system_clock::time_point at);
[[nodiscard]] std::string utc_file_stamp(std::chrono::system_clock::time_point at);

}  // namespace kelvoranth::jobs
