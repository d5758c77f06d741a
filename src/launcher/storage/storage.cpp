#include "launcher/storage/storage.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <optional>
#include <system_error>
#include <utility>

#include "launcher/drives/drives.h"
#include "launcher/workspace/text.h"
#include "platform/file_tests.h"

namespace kelvoranth::storage {
namespace {

std::uint64_t row_sum(const StorageRow& row) { return row.sources + row.builds + row.previous + row.cache + row.saves; }

// Exact, component by component; a trailing separator makes no difference.
bool lies_inside(const fs::path& path, const fs::path& folder) {
    std::vector<fs::path> path_parts;
    std::vector<fs::path> folder_parts;
    for (const auto& part : path)
        if (!part.empty()) path_parts.push_back(part);
    for (const auto& part : folder)
        if (!part.empty()) folder_parts.push_back(part);
    return folder_parts.size() <= path_parts.size() &&
           std::equal(folder_parts.begin(), folder_parts.end(), path_parts.begin(),
                      [](const fs::path& a, const fs::path& b) { return a.native() == b.native(); });
}

}  // namespace

std::uint64_t folder_size(const fs::path& folder) {
    // An explicit stack: a deep tree must not run the caller's stack out.
    std::vector<fs::path> pending{folder};
    std::uint64_t total = 0;
    while (!pending.empty()) {
        const fs::path current = std::move(pending.back());
        pending.pop_back();
        std::error_code ec;
        fs::directory_iterator it(current, ec);
        for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
            struct stat info {};
            // The entry's own type: a link to a folder is neither walked nor counted.
            if (::lstat(it->path().c_str(), &info) != 0 || S_ISLNK(info.st_mode)) continue;
            if (S_ISDIR(info.st_mode)) {
                pending.push_back(it->path());
            } else if (info.st_size > 0) {
                total += static_cast<std::uint64_t>(info.st_size);
            }
        }
    }
    return total;
}

StorageReport storage_report(const fs::path& workspace, const fs::path& cache_root,
                             const std::vector<std::string>& slugs) {
    StorageReport report;
    report.total_bytes = folder_size(workspace);
    for (const std::string& slug : slugs) {
        StorageRow row{.slug = slug, .repo = slug, .label = slug};
        row.sources = folder_size(workspace / "repos" / slug);
        row.builds = folder_size(workspace / "target" / slug);
        row.previous = folder_size(workspace / "previous" / slug);
        row.saves = folder_size(workspace / "data" / slug);
        row.cache = folder_size(cache_root / slug);
        report.projects.push_back(std::move(row));
    }
    if (!lies_inside(cache_root, workspace)) {
        for (const auto& row : report.projects) report.total_bytes += row.cache;
    }
    std::uint64_t rows = 0;
    for (const auto& row : report.projects) rows += row_sum(row);
    report.other_bytes = rows > report.total_bytes ? 0 : report.total_bytes - rows;
    return report;
}

std::vector<OfflineDrive> offline_drives(const FolderChoices& choices, const DriveReachable& reachable) {
    const std::array<std::pair<std::string_view, std::string_view>, 4> settings = {{
        {"install", choices.install_dir},
        {"cache", choices.cache_dir},
        {"saves", choices.saves_dir},
        {"game", choices.game_dir},
    }};
    std::vector<OfflineDrive> offline;
    for (const auto& [what, text] : settings) {
        // A text longer than any path lies on no drive; it is not copied to learn that.
        const std::string_view trimmed = workspace::trim_unicode(text);
        if (trimmed.empty() || !platform::may_name_a_path(trimmed)) continue;
        const std::string path(trimmed);
        if (reachable(fs::path(path))) continue;
        offline.push_back({std::string(what), path, drives::drive_label(path)});
    }
    return offline;
}

std::vector<OfflineDrive> offline_drives(const FolderChoices& choices) {
    // The mount tables are read once, and only when a chosen folder lies on a
    // drive of its own: the others are reachable whatever the tables say.
    std::optional<drives::DriveFacts> facts;
    return offline_drives(choices, [&](const fs::path& path) {
        if (!drives::mount_root_of(path)) return true;
        if (!facts) facts = drives::system_drive_facts();
        return drives::drive_reachable(path, *facts);
    });
}

}  // namespace kelvoranth::storage
