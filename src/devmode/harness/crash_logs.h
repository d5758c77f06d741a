#pragma once
// devmode/harness/crash_logs.h: the runtime's crash logs around a harness
// run: the size of "crashes.log" in each sub-folder of the project's data
// folder before and after, and what the grown ones gained. Job thread;
// reads files only.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace kelvoranth::harness {

// Sub-folder name → size of its "crashes.log"; keys in byte order.
using CrashLogSizes = std::map<std::string, std::uintmax_t>;

// The most entries a crash excerpt keeps (its last ones), and the most bytes
// read from the end of one grown file.
inline constexpr std::size_t kept_crash_entries = 40;
inline constexpr std::uintmax_t crash_tail_bytes = 65'536;

// Every sub-folder (not a link to one) holding a regular "crashes.log"
// (links followed); an unreadable folder gives none.
[[nodiscard]] CrashLogSizes crash_log_sizes(const std::filesystem::path& folder);

// For each log that grew, in name order: "<name>/crashes.log:", then its
// non-blank new lines clipped for display; the last 40 entries.
[[nodiscard]] std::vector<std::string> crash_excerpt(const std::filesystem::path& folder, const CrashLogSizes& before,
                                                     const CrashLogSizes& after);

}  // namespace kelvoranth::harness
