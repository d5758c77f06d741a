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

// A non-empty prefix, "-", eight digits, "T", six digits, "Z", ".json".
[[nodiscard]] bool is_verdict_file_name(std::string_view name) noexcept;
// The same with exactly this prefix: a project whose prefix merely begins
// with another's keeps its files to itself.
[[nodiscard]] bool is_verdict_file_of(std::string_view name, std::string_view prefix) noexcept;

// The verdict files in `folder`, newest first (by the time in their names);
// only one project's when `prefix` (its `verdict_file_prefix`) is given.
[[nodiscard]] std::vector<std::filesystem::path> list_verdict_files(const std::filesystem::path& folder,
                                                                    std::optional<std::string_view> prefix);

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

// The verdicts of the files in `folder` (one project's when its `prefix` is
// given), newest first; a file that is no valid UTF-8 or no verdict is left
// out without a word.
[[nodiscard]] std::vector<StoredVerdict> read_verdict_files(const std::filesystem::path& folder,
                                                            std::optional<std::string_view> prefix);

// Every string of the tree, at any depth, through `scrub` (keys stay).
void scrub_strings(json::Value& tree, const Scrubber& scrub);

}  // namespace kelvoranth::harness
