/*
 * Measures the crash logs one level below a folder, and later turns the growth between two such
 * measurements into a short excerpt. The caller takes one size map before the game runs and one
 * after it; the later map is walked, and each grown log is read from its old size onward. Those
 * two maps are the only state carried between the calls.
 */
#include "devmode/harness/crash_logs.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <system_error>

#include "devmode/harness/watch.h"
#include "launcher/workspace/text.h"
#include "records/utf8.h"

namespace kelvoranth::harness {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view crash_log_name = "crashes.log";

// From `offset` to the end; none when opening, seeking or reading fails.
std::optional<std::string> read_from(const fs::path& file, std::uintmax_t offset) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    in.seekg(static_cast<std::streamoff>(offset));
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

void append_lines(std::vector<std::string>& excerpt, std::string_view text) {
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        // Without a further line feed `end` is the text's size, so `start` passes it and the loop
        // ends.
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (!workspace::trim_unicode(line).empty()) excerpt.push_back(clip_line(line));
        start = end + 1;
    }
}

}  // namespace

CrashLogSizes crash_log_sizes(const fs::path& folder) {
    CrashLogSizes sizes;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // Each entry has its own error code, so an unreadable sub-folder is skipped without ending
        // the walk, which stops on `ec`.
        std::error_code entry_ec;
        if (it->is_symlink(entry_ec) || !it->is_directory(entry_ec)) continue;
        const fs::path log = it->path() / crash_log_name;
        if (!fs::is_regular_file(log, entry_ec)) continue;
        const std::uintmax_t size = fs::file_size(log, entry_ec);
        if (entry_ec) continue;
        sizes.emplace(records::repair_utf8(it->path().filename().string()), size);
    }
    return sizes;
}

std::vector<std::string> crash_excerpt(const fs::path& folder, const CrashLogSizes& before, const CrashLogSizes& after) {
    std::vector<std::string> excerpt;
    for (const auto& [name, size] : after) {
        const auto earlier = before.find(name);
        const std::uintmax_t before_size = earlier == before.end() ? 0 : earlier->second;
        if (size <= before_size) continue;
        // With an earlier size of 10,000 and a size of 100,000, reading starts at 34,464; with an
        // earlier size of 90,000 it starts at 90,000.
        const std::uintmax_t tail_start = size > crash_tail_bytes ? size - crash_tail_bytes : 0;
        const std::optional<std::string> added =
            read_from(folder / name / crash_log_name, std::max(before_size, tail_start));
        excerpt.push_back(name + "/crashes.log:");
        // A log that grew but cannot be read still counts, by its header.
        if (added) append_lines(excerpt, records::repair_utf8(*added));
    }
    // Headers count as entries too, so the cut can drop a log's header and keep its later lines.
    if (excerpt.size() > kept_crash_entries)
        excerpt.erase(excerpt.begin(), excerpt.end() - static_cast<std::ptrdiff_t>(kept_crash_entries));
    return excerpt;
}

}  // namespace kelvoranth::harness
