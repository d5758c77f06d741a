/*
 * Finds the folder that holds a workspace's active saves, starting from the "active-save" marker
 * file. The marker's text is read whole, must be a plain run of digits, and is joined onto
 * "profiles"; with no marker the workspace itself is the profile. active_save_folder builds on
 * that answer and gives a folder only when something other than folders and links lies in it.
 * Nothing is kept between calls, so each one reads the disk again.
 */
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/utf8_text.h"
#include "saves/save_entries_impl.h"

namespace kelvoranth::saves {
namespace {

using detail::system_error_now;

// The whole "active-save" file; a missing file is not an error here.
SaveResult<std::optional<std::string>> read_marker(const fs::path& file) {
    // The marker may be a link to the file; a FIFO in its place is refused, never waited on.
    auto fd = detail::open_regular_file(file, true);
    // Only absence becomes an empty answer; a marker that exists but cannot be opened stays an
    // error, so it is not taken for a workspace without one.
    if (!fd && fd.error().kind == SaveErrorKind::not_found) return std::nullopt;
    if (!fd) return std::unexpected(fd.error());
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd->get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::unexpected(system_error_now());
        if (got == 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
}

}  // namespace

SaveResult<fs::path> read_active_profile(const fs::path& workspace) {
    auto marker = read_marker(workspace / "active-save");
    if (!marker) return std::unexpected(marker.error());
    if (!*marker) return workspace;
    const std::string& id = **marker;
    if (!platform::is_valid_utf8(id))
        return std::unexpected(detail::invalid_data("stream did not contain valid UTF-8"));
    // The id becomes a path component, so a slash, ".." or an absolute path must not get through.
    // Nothing is trimmed: "12" passes, while "12" with a line end, or an empty marker, is refused.
    const bool digits_only =
        !id.empty() && std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits_only) return std::unexpected(detail::invalid_data("Invalid active save profile"));
    fs::path profile = workspace / "profiles" / id;
    std::error_code ec;
    if (!fs::is_directory(profile, ec))
        return std::unexpected(SaveError{SaveErrorKind::not_found, "The active save profile is missing", {}});
    return profile;
}

// Links are not followed, so one pointing back to a parent cannot make the recursion endless. A
// tree of empty folders gives false.
bool folder_has_files(const fs::path& folder) {
    std::error_code ec;
    fs::directory_iterator entries(folder, ec);
    if (ec) return false;
    for (const fs::directory_iterator end; entries != end; entries.increment(ec)) {
        if (ec) return false;
        std::error_code entry_ec;
        const fs::file_status status = entries->symlink_status(entry_ec);
        if (entry_ec) continue;  // an entry that cannot be read is passed over
        switch (detail::kind_of(status.type())) {
            case detail::EntryKind::folder:
                if (folder_has_files(entries->path())) return true;
                break;
            case detail::EntryKind::link: break;
            case detail::EntryKind::file:
            case detail::EntryKind::other: return true;
        }
    }
    return false;
}

std::optional<fs::path> active_save_folder(const fs::path& workspace) {
    auto profile = read_active_profile(workspace);
    // The reason is dropped here: a bad marker and a missing profile look the same to the caller
    // as an empty saves folder.
    if (!profile) return std::nullopt;
    fs::path saves = *profile / game_saves_subfolder;
    if (!folder_has_files(saves)) return std::nullopt;
    return saves;
}

}  // namespace kelvoranth::saves
