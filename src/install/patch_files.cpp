// The names of saved patch files and the pruning of old ones.
#include <algorithm>
#include <system_error>

#include <fmt/format.h>

#include "install/install_lists.h"
#include "install/saved_changes.h"
#include "launcher/workspace/slug.h"
#include "platform/clock.h"
#include "platform/utf8_text.h"

namespace kelvoranth::install {
namespace {

// Counted for each patch key, because pruning collects only the files that saved_patch_entry
// accepts for one key.
constexpr std::size_t patches_kept = 5;

bool keeps_in_stem(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.';
}

// Bytes of the form 10xxxxxx follow a lead byte in UTF-8: in "é" (C3 A9) the C3 becomes "_" and
// the A9 is dropped.
bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

// Stemming a stem changes nothing, since each character it yields is one it keeps, so
// patch_file_name given this key starts the file name with exactly the key.
std::string patch_key(std::string_view repo) { return patch_name_stem(workspace::slug(repo)); }

std::string patch_name_stem(std::string_view name) {
    // Read as UTF-8 first, so that a character outside ASCII is one "_"
    // whatever the number of its bytes.
    const std::string text = platform::lossy_utf8(name);
    std::string stem;
    for (const char c : text) {
        if (keeps_in_stem(c))
            stem += c;
        else if (!is_continuation_byte(c))
            stem += '_';
    }
    return stem;
}

// UTC, with fixed field widths so that text order is time order for four-digit years: 2024-03-05
// 07:08:09.012 gives "20240305-070809012".
std::string patch_stamp(std::chrono::system_clock::time_point now) {
    using namespace std::chrono;
    // A clock set before 1970 is raised to the epoch, which keeps the year free of a minus sign
    // and at four digits.
    const auto since_epoch = std::max(floor<milliseconds>(now), time_point_cast<milliseconds>(sys_days{}));
    const auto day = floor<days>(since_epoch);
    const year_month_day date{day};
    const hh_mm_ss time{since_epoch - day};
    return fmt::format("{:04}{:02}{:02}-{:02}{:02}{:02}{:03}", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), time.hours().count(),
                       time.minutes().count(), time.seconds().count(), time.subseconds().count());
}

std::string patch_stamp() { return patch_stamp(platform::clock().system_now()); }

std::string patch_file_name(std::string_view name, std::string_view stamp) {
    return fmt::format("{}-{}.patch", patch_name_stem(name), stamp);
}

std::expected<std::size_t, std::string> prune_old_patches(const fs::path& patches, std::string_view repo) {
    const std::string key = patch_key(repo);
    const auto unreadable = [&](const std::error_code& error) {
        return std::unexpected(fmt::format("could not read {}: {}", patches.string(), error.message()));
    };
    std::error_code error;
    fs::directory_iterator it(patches, error);
    if (error == std::errc::no_such_file_or_directory) return 0;
    if (error) return unreadable(error);
    std::vector<SavedPatchFile> found;
    // A failed increment turns the iterator into the end one, so the loop stops by itself and the
    // error is looked at once after it. Nothing is deleted on the strength of a partial listing.
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        if (auto patch = saved_patch_entry(*it, key)) found.push_back(std::move(*patch));
    }
    if (error) return unreadable(error);

    // Stamps sort in time order as text; equal ones keep the listing order.
    std::ranges::stable_sort(found, std::ranges::greater{}, &SavedPatchFile::stamp);
    std::size_t deleted = 0;
    // Newest first, so the files to drop start at index 5: of seven found, those at 5 and 6 go.
    for (std::size_t i = patches_kept; i < found.size(); ++i) {
        // A file that is already gone gives false without an error, so it is neither counted nor a
        // failure. A real failure ends the pruning, and earlier deletions stand.
        if (fs::remove(found[i].path, error)) ++deleted;
        if (error)
            return std::unexpected(fmt::format("could not delete {}: {}", found[i].path.string(), error.message()));
    }
    return deleted;
}

}  // namespace kelvoranth::install
