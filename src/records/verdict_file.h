#pragma once
// records/verdict_file.h: the harness's verdict files in `logs/harness` of the
// data folder: their names (`<slug>-YYYYMMDDTHHMMSSZ.json`), the write that
// scrubs every text and keeps a project's newest 50, and the reading back,
// newest first. Any thread.

#include <chrono>
#include <cstddef>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/verdict.h"

namespace kelvoranth::harness {

// Removes private words and tokens from one text; the privacy module gives it.
using Scrubber = std::function<std::string(std::string_view)>;

inline constexpr std::size_t kept_verdict_files = 50;

// `logs/harness` inside the data folder.
[[nodiscard]] std::filesystem::path verdict_folder(const std::filesystem::path& data_dir);

// The project's part of its file names: the slug with every character other
// than ASCII letters, digits, "_", "-" and "." replaced by "_".
[[nodiscard]] std::string verdict_file_prefix(std::string_view slug);
// The prefix, "-", the UTC time as YYYYMMDDTHHMMSSZ, ".json".
[[nodiscard]] std::string verdict_file_name(std::string_view slug, std::chrono::system_clock::time_point written_at);

// A verdict file's name split at its last "-": the project's stem before it
// and the 16-character stamp after it (views into the name).
struct VerdictFileName {
    std::string_view stem;
    std::string_view stamp;
};

// The name ends in ".json"; after its last "-" come eight digits, "T", six
// digits and "Z"; before it a stem that is not empty. The digits are not
// checked as a date; an earlier "-" is never tried.
[[nodiscard]] std::optional<VerdictFileName> parse_verdict_file_name(std::string_view name) noexcept;
// A name that parses and holds only ASCII letters, digits, "-", "." and "_":
// safe to join to the verdict folder when it comes from the window or the
// command line (no separator, drive or other character reaches the path).
[[nodiscard]] bool is_verdict_file_name(std::string_view name) noexcept;

// The names of the verdict files in `folder`, newest first (by stamp, then
// by whole name, both descending); only the project's whose stem equals its
// `verdict_file_prefix` when `slug` is given. Entries need not be files; a
// folder that cannot be read gives none.
[[nodiscard]] std::vector<std::string> list_verdict_files(const std::filesystem::path& folder,
                                                          std::optional<std::string_view> slug);

// Writes the verdict of a run of the project `slug`: the value of
// `Verdict::to_value` with every text passed through `scrub`, as indented
// JSON, through a unique temporary file and a rename; then deletes the
// project's files after the 50 newest. Returns the file's path, or the
// system's explanation of the step that failed.
[[nodiscard]] std::expected<std::filesystem::path, std::string> write_verdict_file(
    const std::filesystem::path& folder, std::string_view slug, const Verdict& verdict,
    std::chrono::system_clock::time_point written_at, const Scrubber& scrub);

struct StoredVerdict {
    std::string file;  // the file's name
    Verdict verdict;
};

// The verdict in `folder`/`name`; none when the file is missing, cannot be
// read, is no valid UTF-8 or no verdict.
[[nodiscard]] std::optional<StoredVerdict> read_verdict(const std::filesystem::path& folder, std::string_view name);

// At most `limit` verdicts (one project's when `slug` is given), newest
// first: files read in listing order until `limit` read; those that do not
// read are passed over and do not count.
[[nodiscard]] std::vector<StoredVerdict> load_verdicts(const std::filesystem::path& folder,
                                                       std::optional<std::string_view> slug, std::size_t limit);

// Every string of the tree, at any depth, through `scrub` (keys stay).
void scrub_strings(json::Value& tree, const Scrubber& scrub);

}  // namespace kelvoranth::harness
