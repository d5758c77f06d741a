/*
 * Knows which Streamline DLLs a launch needs, where they are kept, and whether they still match
 * the record made when their signatures were checked. verify_streamline_files reads the record
 * through record_text and read_verified_record, then compares size and digest file by file without
 * checking signatures again. StreamlineDigests can be passed along to spare repeated hashing; its
 * map is shared under a mutex.
 */
#include "play/streamline/streamline_files.h"

#include <fmt/format.h>

#include <limits>
#include <system_error>

#include "platform/env.h"
#include "platform/sha256.h"
#include "platform/utf8_text.h"
#include "platform/windows_texts.h"
#include "records/replace_file.h"

namespace kelvoranth::play {
namespace {

// The order here is the order in which files are extracted, checked and reported. The first name
// also serves DownloadRun::run for its early signature check.
constexpr std::string_view core_files[] = {"sl.interposer.dll", "sl.common.dll"};
constexpr std::string_view frame_generation_files[] = {"sl.dlss_g.dll", "nvngx_dlssg.dll", "sl.reflex.dll", "sl.pcl.dll"};
constexpr std::string_view dlss_files[] = {"sl.dlss.dll", "nvngx_dlss.dll"};

std::string shown(const fs::path& path) { return platform::path_display_text(path); }

// The record's text, or none: an unreadable or broken record holds nothing.
std::string record_text(const fs::path& folder) {
    std::optional<std::string> text = records::read_whole_file(folder / verified_record_name);
    // Empty text parses to an empty record, so every file then counts as unchecked.
    if (!text || !platform::is_valid_utf8(*text)) return {};
    return std::move(*text);
}

std::string unchecked(std::string_view name) {
    return fmt::format("{} is not checked as NVIDIA's: use Get NVIDIA's files", name);
}

}  // namespace

// An empty path means there is no place for the files; the download and verify_streamline_files
// both test for it and stop.
fs::path streamline_dir() {
    const std::optional<std::string> local = platform::env_var("LOCALAPPDATA");
    if (!local || local->empty()) return {};
    return platform::path_from_utf8(*local) / "Ostrel" / "streamline";
}

// The core files are needed in each case: 2 names with neither feature, 6 with frame generation, 4
// with DLSS, 8 with both.
std::vector<std::string_view> required_streamline_files(bool frame_generation, bool dlss) {
    std::vector<std::string_view> files(std::begin(core_files), std::end(core_files));
    if (frame_generation)
        files.insert(files.end(), std::begin(frame_generation_files), std::end(frame_generation_files));
    if (dlss) files.insert(files.end(), std::begin(dlss_files), std::end(dlss_files));
    return files;
}

std::vector<std::string_view> full_streamline_files() { return required_streamline_files(true, true); }

// Reads lines of name, size and digest parted by tabs. "a.dll\t120\tab12\r\n" gives a.dll with 120
// bytes and digest ab12. A line with fewer than two tabs or an unreadable size is skipped, text
// after a third tab is ignored, a repeated name keeps its last line, and the final line needs no
// newline.
VerifiedRecord read_verified_record(std::string_view text) {
    VerifiedRecord record;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        const std::size_t first_tab = line.find('\t');
        if (first_tab == std::string_view::npos) continue;
        const std::size_t second_tab = line.find('\t', first_tab + 1);
        if (second_tab == std::string_view::npos) continue;
        const std::string_view name = line.substr(0, first_tab);
        const std::string_view size = line.substr(first_tab + 1, second_tab - first_tab - 1);
        const std::string_view rest = line.substr(second_tab + 1);
        const std::optional<std::uint64_t> bytes =
            platform::parse_unsigned(size, std::numeric_limits<std::uint64_t>::max());
        if (!bytes) continue;
        record.insert_or_assign(std::string(name), VerifiedFile{*bytes, std::string(rest.substr(0, rest.find('\t')))});
    }
    return record;
}

// The counterpart of read_verified_record: neither name nor digest may contain a tab or a line
// break, or the line would be read back differently.
std::string verified_record_line(std::string_view name, std::uint64_t size, std::string_view digest) {
    return fmt::format("{}\t{}\t{}\n", name, size, digest);
}

// A known digest is reused only while path, size and modification time all agree. Hashing runs
// without the lock, so a large DLL does not hold up other threads; two of them may hash the same
// file, and the later result is stored. Failures are not remembered.
std::expected<std::string, std::string> StreamlineDigests::digest(const fs::path& file, std::uint64_t size,
                                                                  fs::file_time_type modified) {
    {
        const std::lock_guard held(mutex_);
        if (const auto found = known_.find(file);
            found != known_.end() && found->second.size == size && found->second.modified == modified)
            return found->second.digest;
    }
    auto digest = platform::file_sha256_or_error(file);
    if (!digest) return digest;
    const std::lock_guard held(mutex_);
    known_.insert_or_assign(file, Known{size, modified, *digest});
    return digest;
}

// The first file that fails ends the check. Cheap tests come first: presence, an entry in the
// record, the size, and only then the digest. With no `digests` given, the file is hashed each
// time.
std::expected<void, std::string> verify_streamline_files(const fs::path& folder, std::span<const std::string_view> files,
                                                         StreamlineDigests* digests) {
    std::error_code error;
    // A link could be turned to another folder between this check and the
    // game's start: only the folder itself counts.
    if (folder.empty() || !fs::is_directory(fs::symlink_status(folder, error)))
        return std::unexpected(fmt::format("no folder {}", shown(folder)));
    const VerifiedRecord record = read_verified_record(record_text(folder));
    for (const std::string_view name : files) {
        const fs::path file = folder / name;
        const fs::file_status status = fs::status(file, error);
        if (error || !fs::exists(status)) return std::unexpected(fmt::format("{} is not in {}", name, shown(folder)));
        const auto entry = record.find(name);
        if (entry == record.end()) return std::unexpected(unchecked(name));
        const std::uint64_t size = fs::file_size(file, error);
        // A different size already proves a different file, so hashing is spared.
        if (error || size != entry->second.size) return std::unexpected(unchecked(name));
        std::expected<std::string, std::string> digest;
        if (digests != nullptr) {
            // The time is needed only as part of the key for the remembered digest.
            const fs::file_time_type modified = fs::last_write_time(file, error);
            if (error) return std::unexpected(unchecked(name));
            digest = digests->digest(file, size, modified);
        } else {
            digest = platform::file_sha256_or_error(file);
        }
        // Digests are compared as text, so upper and lower case must agree with the record. A file
        // that cannot be hashed counts as unchecked.
        if (!digest || *digest != entry->second.digest) return std::unexpected(unchecked(name));
    }
    return {};
}

}  // namespace kelvoranth::play
