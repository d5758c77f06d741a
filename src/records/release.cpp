/*
 * Keeps an installed build's record on disk and judges the assets of an update. A record is
 * serialized into release.json, and reading it back parses the file and then checks the names it
 * holds. For an update, a ManifestAsset can be brought into Asset form; pick_update_asset chooses
 * by name and demands a digest and a size in range, and check_update_download compares the
 * downloaded body with the asset's size and digest.
 */
#include "records/release.h"

#include <algorithm>

#include "records/remote_text.h"
#include "records/replace_file.h"

namespace kelvoranth::release {
namespace {

// Reads into a default-made value and passes the reader's error on unchanged; a partly filled
// value is dropped on failure.
template <class T>
json::ReadResult<T> read_one(json::Cursor& cursor) {
    T out{};
    if (auto ok = json::read_at(cursor, out); !ok) return std::unexpected(ok.error());
    return out;
}

bool is_empty_or_plain(std::string_view name) noexcept {
    return name.empty() || records::remote_text::is_plain_path_part(name);
}

// Changes only A to Z, independent of the locale, and takes negative chars, which std::tolower
// does not.
char ascii_lower(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr std::string_view digest_prefix = "sha256:";

}  // namespace

json::ReadResult<InstallKind> json_read_install_kind(json::Cursor& cursor) { return read_one<InstallKind>(cursor); }

json::ReadResult<InstallKind> visit_install_kind(std::string_view name) {
    // Wrapping the name in a JSON value lets the InstallKind description decide here too, so the
    // names are listed once.
    return json::read_value<InstallKind>(json::Value(name));
}

json::ReadResult<std::optional<Source>> Source::deserialize(json::Cursor& cursor) {
    return read_one<std::optional<Source>>(cursor);
}

json::ReadResult<Record> Record::deserialize(std::string_view bytes) { return json::read_bytes<Record>(bytes); }

void Record::serialize(std::string& out) const { out += json::write_compact(*this); }

bool Record::has_safe_names() const noexcept {
    return is_empty_or_plain(asset) && (!source || is_empty_or_plain(source->file));
}

std::expected<void, std::string> write_record_file(const std::filesystem::path& build_folder, const Record& record) {
    std::string text;
    record.serialize(text);
    auto written = records::replace_file(build_folder, record_file_name, "release.tmp", text);
    if (!written) return std::unexpected("Could not record the release install: " + written.error());
    return {};
}

std::optional<Record> read_record_file(const std::filesystem::path& build_folder) {
    const std::optional<std::string> bytes = records::read_whole_file(build_folder / record_file_name);
    if (!bytes) return std::nullopt;
    auto record = Record::deserialize(*bytes);
    // The parse result is tested first, since the names exist only after a successful read. Each
    // failure gives the same none, so callers cannot tell a missing file from a damaged one.
    if (!record || !record->has_safe_names()) return std::nullopt;
    return std::move(*record);
}

json::ReadResult<Asset> Asset::deserialize(json::Cursor& cursor) { return read_one<Asset>(cursor); }

bool Asset::has_safe_name() const noexcept { return records::remote_text::is_plain_path_part(name); }

json::ReadResult<ManifestAsset> ManifestAsset::deserialize(json::Cursor& cursor) {
    return read_one<ManifestAsset>(cursor);
}

Asset ManifestAsset::to_asset() const {
    Asset asset{name, size, std::nullopt};
    // A sha256 of any other form leaves the digest unset, and pick_update_asset then refuses the
    // asset.
    if (records::remote_text::is_hex_text(sha256, 64, 64)) asset.digest = std::string(digest_prefix) + sha256;
    return asset;
}

bool ManifestAsset::has_safe_name() const noexcept { return records::remote_text::is_plain_path_part(name); }

std::expected<Asset, std::string> pick_update_asset(std::span<const Asset> assets, std::string_view program_name) {
    // The comparison is case-sensitive, and the first match is taken even if a later asset has the
    // same name.
    const auto found = std::ranges::find_if(assets, [&](const Asset& a) { return a.name == program_name; });
    if (found == assets.end())
        return std::unexpected("This release has no " + std::string(program_name) + " download.");
    // Only the prefix is tested here; the digits after it are first compared in
    // check_update_download.
    if (!found->digest || !found->digest->starts_with(digest_prefix))
        return std::unexpected(std::string("GitHub did not provide a SHA-256 checksum for the download."));
    if (found->size < 1 || found->size > max_update_size)
        return std::unexpected(std::string("The download size is outside the supported limit."));
    return *found;
}

std::expected<void, std::string> check_update_download(const Asset& asset, std::uint64_t body_size,
                                                       std::string_view body_sha256_hex) {
    // A missing or differently prefixed digest becomes an empty view, which the next test counts
    // as a mismatch.
    const std::string_view wanted = asset.digest && asset.digest->starts_with(digest_prefix)
                                        ? std::string_view(*asset.digest).substr(digest_prefix.size())
                                        : std::string_view();
    // The lengths must agree before std::equal runs, because it reads as many characters from the
    // second text as the first has. Without the emptiness test, an absent digest would match an
    // empty hash.
    const bool same_digest = !wanted.empty() && wanted.size() == body_sha256_hex.size() &&
                             std::equal(wanted.begin(), wanted.end(), body_sha256_hex.begin(),
                                        [](char a, char b) { return ascii_lower(a) == ascii_lower(b); });
    if (body_size != asset.size || !same_digest)
        return std::unexpected(std::string("The download did not match GitHub\u2019s size and SHA-256 checksum."));
    return {};
}

}  // namespace kelvoranth::release
