#pragma once
// saves/build_zip.h: a build ZIP unpacked into a new folder, with the one
// program the launcher will start chosen from what it held. Every entry is
// checked before anything is written: no path or link may leave the folder,
// no name may be unusable on Windows, and the archive may hold at most
// 50,000 entries and 8 GiB of data. On any failure after the folder was made
// it is removed again. The chosen program, and each file its archive stored
// as executable by its owner, is unpacked runnable (0755); no mode bit of the
// archive is copied. Runs on the calling job's thread; no locks.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kelvoranth::saves {

inline constexpr std::uint64_t build_zip_entry_limit = 50'000;
inline constexpr std::uint64_t build_zip_byte_budget = 8'589'934'592;  // 8 GiB

inline constexpr std::string_view too_many_entries_text = "The build ZIP contains too many entries.";
inline constexpr std::string_view unsafe_path_text = "The build ZIP contains an unsafe file path.";
inline constexpr std::string_view unsafe_link_text = "The build ZIP contains an unsafe symbolic link.";
inline constexpr std::string_view link_not_utf8_text =
    "The build ZIP contains a symbolic link whose target is not valid UTF-8.";
inline constexpr std::string_view too_large_text = "The extracted build exceeds 8 GiB.";
inline constexpr std::string_view several_executables_text = "The ZIP contains multiple possible launch executables.";
inline constexpr std::string_view several_programs_text = "The ZIP contains multiple possible launch programs.";
inline constexpr std::string_view no_program_text = "The ZIP contains no program.";
// What the reader says of damaged entry data.
inline constexpr std::string_view bad_checksum_text = "Invalid checksum";
inline constexpr std::string_view longer_than_declared_text = "File is larger than its declared uncompressed size";

struct BuildZipLimits {
    // Bytes of file data the unpacking may write in all.
    std::uint64_t byte_budget = build_zip_byte_budget;
};

// Unpacks `zip` into `destination`, which must not exist yet (its parent
// must): exactly one folder level is made. The answer is the program to
// start (the destination joined with its entry path: a file or an ".app"
// folder), none for an archive of source code, or the failure: one of the
// sentences above, or the system's or the reader's own text. The hints name
// the build and help choose among several programs.
[[nodiscard]] std::expected<std::optional<std::filesystem::path>, std::string> import_build_zip(
    const std::filesystem::path& zip, const std::filesystem::path& destination, std::span<const std::string> hints,
    const BuildZipLimits& limits = {});

}  // namespace kelvoranth::saves
