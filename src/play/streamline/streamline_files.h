#pragma once
// play/streamline/streamline_files.h: NVIDIA's Streamline DLLs as the
// launcher keeps them: their folder, the files each feature needs, and the
// check of the files against the verification record `verified.txt` (each
// file's size and SHA-256, written when its signature was checked). Only
// sizes and digests are compared here; no signature is checked. Any thread;
// reads the folder only.

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvoranth::play {

namespace fs = std::filesystem;

// LOCALAPPDATA/Ostrel/streamline; empty when LOCALAPPDATA is not set (or empty).
[[nodiscard]] fs::path streamline_dir();

inline constexpr std::string_view verified_record_name = "verified.txt";

// In the one fixed order: the two core files, the four of frame generation,
// the two of DLSS upscaling.
[[nodiscard]] std::vector<std::string_view> required_streamline_files(bool frame_generation, bool dlss);
// All eight.
[[nodiscard]] std::vector<std::string_view> full_streamline_files();

struct VerifiedFile {
    std::uint64_t size = 0;
    std::string digest;
    friend bool operator==(const VerifiedFile&, const VerifiedFile&) = default;
};
using VerifiedRecord = std::map<std::string, VerifiedFile, std::less<>>;

// Lines "name\tsize\tdigest" (a CR before the LF dropped; fields after a third
// tab ignored). A line with fewer fields or a size that is no unsigned
// decimal number is skipped; a later line of a name replaces an earlier one.
[[nodiscard]] VerifiedRecord read_verified_record(std::string_view text);
// One line of the record, ended by a line feed.
[[nodiscard]] std::string verified_record_line(std::string_view name, std::uint64_t size, std::string_view digest);

// Digests kept by path, size and modification time, for a caller that checks
// the same files over and over (each snapshot of the view): a file is hashed
// again only when one of them changed. Its lock is a leaf, never held while
// hashing.
class StreamlineDigests {
public:
    [[nodiscard]] std::expected<std::string, std::string> digest(const fs::path& file, std::uint64_t size,
                                                                 fs::file_time_type modified);

private:
    struct Known {
        std::uint64_t size = 0;
        fs::file_time_type modified;
        std::string digest;
    };
    std::mutex mutex_;
    std::map<fs::path, Known> known_;
};

// Success when the folder is a folder (not a link to one) and each listed
// file is there with the size and digest the record gives it; else "no
// folder {}", "{} is not in {}" or "{} is not checked as NVIDIA's: use Get
// NVIDIA's files". Without `digests` every file is hashed afresh.
[[nodiscard]] std::expected<void, std::string> verify_streamline_files(
    const fs::path& folder, std::span<const std::string_view> files, StreamlineDigests* digests = nullptr);

}  // namespace kelvoranth::play
