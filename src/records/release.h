#pragma once
// records/release.h: where an installed build came from (`release::Record`,
// the file `release.json` in the build folder, with `InstallKind` and the
// download link's `release::Source`), and the asset records of the launcher's
// own update check (`Asset` of the code host's latest release, `ManifestAsset`
// of `latest.json`) with the checks the update makes on them. Any thread.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "json/json.h"

namespace kelvoranth::release {

enum class InstallKind : unsigned char { zip, program, setup, msi, repo, source };

// Whether the build was made from the project's own files or from source
// rather than installed from a ready download.
[[nodiscard]] constexpr bool is_built_from_files(InstallKind kind) noexcept {
    return kind == InstallKind::repo || kind == InstallKind::source;
}

// An install kind at the cursor.
json::ReadResult<InstallKind> json_read_install_kind(json::Cursor& cursor);
// The install kind of a wire name (exact, lower case).
json::ReadResult<InstallKind> visit_install_kind(std::string_view name);

// The download link a build came from.
struct Source {
    std::string link;
    std::string host;
    std::string file;
    std::optional<std::string> key;
    std::optional<std::string> sha256;

    // `null` is none.
    static json::ReadResult<std::optional<Source>> deserialize(json::Cursor& cursor);

    friend bool operator==(const Source&, const Source&) = default;
};

struct Record {
    std::string tag;
    // The installed file's name; empty for a program of the project's files
    // whose path has no name.
    std::string asset;
    InstallKind kind = InstallKind::zip;
    std::optional<Source> source;

    // Bytes form.
    static json::ReadResult<Record> deserialize(std::string_view bytes);
    // Appends the compact text: `tag`, `asset`, `kind`, then `source` only when
    // there is one. The view's project rows write the record the same way.
    void serialize(std::string& out) const;

    // `asset` and the source's `file` name files in the build folder later:
    // each must be empty or one plain name (no separators, drive colon, "."
    // or ".."), else the record is not trusted.
    [[nodiscard]] bool has_safe_names() const noexcept;

    friend bool operator==(const Record&, const Record&) = default;
};

inline constexpr std::string_view record_file_name = "release.json";

// Writes `release.json` in the build folder through a unique temporary file
// and a rename. The error is "Could not record the release install: " and
// the system's explanation.
[[nodiscard]] std::expected<void, std::string> write_record_file(const std::filesystem::path& build_folder,
                                                                 const Record& record);
// The record of `release.json`, or none when the file is missing, unreadable,
// no valid record, or names files unsafely: the build then counts as having
// no recorded release.
[[nodiscard]] std::optional<Record> read_record_file(const std::filesystem::path& build_folder);

// An element of the code host's `Release.assets`.
struct Asset {
    std::string name;
    std::uint64_t size = 0;
    // "sha256:" and the hexadecimal digest, as the code host gives it.
    std::optional<std::string> digest;

    static json::ReadResult<Asset> deserialize(json::Cursor& cursor);

    // The name can stand as one file name in a download folder.
    [[nodiscard]] bool has_safe_name() const noexcept;

    friend bool operator==(const Asset&, const Asset&) = default;
};

// An element of `latest.json`'s `assets`.
struct ManifestAsset {
    std::string name;
    std::uint64_t size = 0;
    // Bare hexadecimal, no prefix.
    std::string sha256;

    static json::ReadResult<ManifestAsset> deserialize(json::Cursor& cursor);

    // The same asset in the code host's form; it has a digest only when
    // `sha256` is exactly 64 hexadecimal digits.
    [[nodiscard]] Asset to_asset() const;
    [[nodiscard]] bool has_safe_name() const noexcept;

    friend bool operator==(const ManifestAsset&, const ManifestAsset&) = default;
};

// The largest program the self-update downloads: 1 GiB.
inline constexpr std::uint64_t max_update_size = 1ULL << 30;

// The asset named exactly `program_name` with a SHA-256 digest and a size
// from 1 byte to 1 GiB, or the sentence that stops the update.
[[nodiscard]] std::expected<Asset, std::string> pick_update_asset(std::span<const Asset> assets,
                                                                  std::string_view program_name);
// The downloaded body must have the asset's size, and its SHA-256 (lower-case
// hex) the digest's digits, letter case aside; else the sentence that stops
// the update.
[[nodiscard]] std::expected<void, std::string> check_update_download(const Asset& asset, std::uint64_t body_size,
                                                                     std::string_view body_sha256_hex);

constexpr auto describe_json(json::Type<InstallKind>) {
    return json::unit_enum<InstallKind>("InstallKind", {{"zip", InstallKind::zip},
                                                        {"program", InstallKind::program},
                                                        {"setup", InstallKind::setup},
                                                        {"msi", InstallKind::msi},
                                                        {"repo", InstallKind::repo},
                                                        {"source", InstallKind::source}});
}

constexpr auto describe_json(json::Type<Source>) {
    return json::record<Source>("Source", json::required("link", &Source::link), json::required("host", &Source::host),
                                json::required("file", &Source::file), json::defaulted("key", &Source::key),
                                json::defaulted("sha256", &Source::sha256));
}

constexpr auto describe_json(json::Type<Record>) {
    return json::record<Record>("Record", json::required("tag", &Record::tag), json::required("asset", &Record::asset),
                                json::required("kind", &Record::kind),
                                json::defaulted("source", &Record::source).omitted_when_none());
}

constexpr auto describe_json(json::Type<Asset>) {
    return json::record<Asset>("Asset", json::required("name", &Asset::name), json::required("size", &Asset::size),
                               json::optional("digest", &Asset::digest));
}

constexpr auto describe_json(json::Type<ManifestAsset>) {
    return json::record<ManifestAsset>("ManifestAsset", json::required("name", &ManifestAsset::name),
                                       json::required("size", &ManifestAsset::size),
                                       json::required("sha256", &ManifestAsset::sha256));
}

}  // namespace kelvoranth::release
