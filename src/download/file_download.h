#pragma once
// download/file_download.h: a response body streamed to a file: written
// beside the target under a temporary ".part" name, bounded in size, hashed
// as it is written, checked against the size and the SHA-256 digest it should
// have, and only then moved onto the target. A failed download leaves the
// target as it was and no temporary file. Blocks the caller's (job) thread.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "download/body_stream.h"
#include "download/download_sentences.h"

namespace kelvoranth::download {

namespace fs = std::filesystem;

// One text per call: "Downloading {label}: {n} of {m} MB" and the like.
using ProgressLine = std::function<void(std::string text)>;

struct FileDownload {
    // Names the download in progress lines and size sentences.
    std::string label;
    std::optional<std::uint64_t> expected_size = std::nullopt;
    // Hex digits; compared, ignoring ASCII case, before the file is moved into place.
    std::optional<std::string> expected_sha256 = std::nullopt;
    // A body longer than this fails; tests lower it to reach one byte past it.
    std::uint64_t cap = max_download_bytes;
};

// The target with the last extension of its file name replaced by ".part"
// ("Setup.exe" -> "Setup.part", "game.tar.gz" -> "game.tar.part"), or
// ".part" appended to a name without one ("archive", ".profile").
[[nodiscard]] fs::path part_path(const fs::path& target);

// The hex digits of a "sha256:<hex>" digest (the prefix in lower case); none
// for any other text, which is not compared.
[[nodiscard]] std::optional<std::string> comparable_sha256(std::string_view digest);

inline constexpr std::string_view digest_mismatch_sentence = "The download does not match GitHub's SHA-256 checksum";

// Reads `body` to its end (or one byte past the expected size or the cap)
// into the target; the SHA-256 of the bytes as 64 lower-case hex digits, or
// the sentence saying why not. `progress` gets a line at most every 2 s
// (none in the first 2 s), measured on the platform's steady clock.
[[nodiscard]] std::expected<std::string, std::string> download_to_file(
    BodyStream& body, const FileDownload& download, const fs::path& target, const ProgressLine& progress);

}  // namespace kelvoranth::download
