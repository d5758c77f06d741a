#pragma once
// bench/session_log.h: the play log that may go with a shared benchmark. A
// project keeps one play log, its latest session's, so it belongs to a
// session only while that session is the latest kept one and the log was
// written after it began. The shared copy is the log's last 2000 lines
// cleaned of colours and private values, in
// "logs/share/<stem>-session.log" under the data folder. Any thread; reads
// and writes files, no locks.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace kelvoranth::bench {

inline constexpr std::string_view latest_only_sentence =
    "Only the latest session's log is kept, so this session's log can't be saved.";
inline constexpr std::string_view no_log_sentence = "There is no log for this project yet.";
inline constexpr std::uint64_t shared_log_lines = 2000;

// Which kept session a log is asked for: its start, whether the project
// keeps any session, and the start of the latest kept one.
struct SessionChoice {
    std::uint64_t at = 0;
    bool has_sessions = false;
    std::uint64_t latest_at = 0;
};

// The asked session is the latest kept one and the project's play log has a
// line and was last written no earlier than that session's start.
[[nodiscard]] bool session_log_ready(const std::filesystem::path& data_dir, std::string_view slug,
                                     const SessionChoice& choice);

// The slug with every character but ASCII letters, digits and "-" made "_".
[[nodiscard]] std::string shared_log_stem(std::string_view slug);

// Colours and cursor codes removed, private values and tokens replaced,
// then user names and other private values; ends with a line feed.
[[nodiscard]] std::string clean_log_line(std::string_view line, std::span<const std::string> private_values);

// The written file's path, or one of the sentences above, or
// "Could not save the log: " and the system's reason.
[[nodiscard]] std::expected<std::filesystem::path, std::string> save_session_log(
    const std::filesystem::path& data_dir, std::string_view slug, const SessionChoice& choice,
    std::span<const std::string> private_values);

}  // namespace kelvoranth::bench
