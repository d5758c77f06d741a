#pragma once
// launcher/storage/storage.h: how much disk the workspace takes, per project
// folder, and which chosen folders sit on a drive that is not connected.
// Caller's thread; only reads the file system and never fails: unreadable
// folders and entries count as empty.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.h"

namespace kelvoranth::storage {

namespace fs = std::filesystem;

struct StorageRow {
    std::string slug;
    std::string repo;   // the caller sets it; the slug until then
    std::string label;  // the caller sets it; the slug until then
    std::uint64_t sources = 0;
    std::uint64_t builds = 0;
    std::uint64_t previous = 0;
    std::uint64_t cache = 0;
    std::uint64_t saves = 0;

    friend bool operator==(const StorageRow&, const StorageRow&) = default;
};

struct StorageReport {
    std::optional<std::uint64_t> free_bytes;  // the caller fills it
    std::vector<StorageRow> projects;
    std::uint64_t total_bytes = 0;
    std::uint64_t other_bytes = 0;

    friend bool operator==(const StorageReport&, const StorageReport&) = default;
};

constexpr auto describe_json(json::Type<StorageRow>) {
    using R = StorageRow;
    return json::record<R>("StorageRow", json::required("slug", &R::slug), json::required("repo", &R::repo),
                           json::required("label", &R::label), json::required("sources", &R::sources),
                           json::required("builds", &R::builds), json::required("previous", &R::previous),
                           json::required("cache", &R::cache), json::required("saves", &R::saves));
}

// The reply's key order: totals first, then the rows.
constexpr auto describe_json(json::Type<StorageReport>) {
    using R = StorageReport;
    return json::record<R>("StorageReport", json::required("total_bytes", &R::total_bytes),
                           json::required("other_bytes", &R::other_bytes), json::optional("free_bytes", &R::free_bytes),
                           json::required("projects", &R::projects));
}

// Bytes of everything below `folder` that is neither a folder nor a link;
// links are neither followed nor counted. A missing folder is 0.
[[nodiscard]] std::uint64_t folder_size(const fs::path& folder);

// One row per slug, in order, from workspace/{repos,target,previous,data}/<slug>
// and cache_root/<slug>. The cache is added to the total only when the cache
// root lies outside the workspace, so no byte counts twice.
[[nodiscard]] StorageReport storage_report(const fs::path& workspace, const fs::path& cache_root,
                                           const std::vector<std::string>& slugs);

struct OfflineDrive {
    std::string what;   // "install", "cache", "saves" or "game"
    std::string path;   // the setting, trimmed
    std::string drive;  // the drive's label

    friend bool operator==(const OfflineDrive&, const OfflineDrive&) = default;
};

// The four folder settings, as the player chose them.
struct FolderChoices {
    std::string_view install_dir;
    std::string_view cache_dir;
    std::string_view saves_dir;
    std::string_view game_dir;
};

using DriveReachable = std::function<bool(const fs::path&)>;

// The chosen folders, in that order, whose drive is not reachable; blank
// choices are skipped.
[[nodiscard]] std::vector<OfflineDrive> offline_drives(const FolderChoices& choices, const DriveReachable& reachable);
[[nodiscard]] std::vector<OfflineDrive> offline_drives(const FolderChoices& choices);

}  // namespace kelvoranth::storage
