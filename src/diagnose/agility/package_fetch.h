#pragma once
// diagnose/agility/package_fetch.h: Microsoft's D3D12 Agility SDK package
// (microsoft.direct3d.d3d12) from the NuGet flat-container feed, one version
// at a time: the package fetched, the expected files taken out and checked
// against their accepted SHA-256 values before any is written, then written
// through temporary files, the package recorded and the folder checked once
// more. Also the feed's version list and the three steps the placement uses
// on their own. Blocks the calling (job) thread; no shared state.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "diagnose/agility/file_set.h"
#include "diagnose/fix_result.h"

namespace kelvoranth::diagnose::agility {

struct FeedAccess {
    // The flat-container root, ending in "/v3-flatcontainer/"
    // (net::ServiceHosts::agility_feed).
    std::string root;
    // Only tests set it: see net::http::Agent::trusted_authorities.
    std::filesystem::path trusted_authorities;
};

// The longest answer taken into memory: a package is a few dozen MiB.
inline constexpr std::uint64_t answer_cap = std::uint64_t{512} * 1024 * 1024;

// The whole body of one GET with the launcher's user agent, at most 180 s in
// all; "Could not download {address}: {reason}" or "Could not read
// {address}: {reason}". `body_cap` is lowered only by tests.
[[nodiscard]] std::expected<std::string, std::string> http_get(const FeedAccess& feed, std::string_view address,
                                                               std::uint64_t body_cap = answer_cap);

// The versions the feed lists for the package, in the feed's order (oldest
// first); http_get's error text, or "NuGet's version list is not JSON: …".
[[nodiscard]] std::expected<std::vector<std::string>, std::string> feed_versions(const FeedAccess& feed);

// The inflated bytes of the entry "build/native/bin/x64/<file_name>"; none
// when the archive cannot be read, the entry is missing, damaged (CRC-32),
// longer than it declares, or declares more than `answer_cap`.
[[nodiscard]] std::optional<std::string> extract_zip_entry_checked(std::string_view package, std::string_view file_name);

// Writes the bytes to `destination` through "<stem>.part" beside it, only when
// their SHA-256 is `expected_sha256`, then logs "checked {destination} ({expected})".
[[nodiscard]] std::expected<void, std::string> write_verified_file(const std::filesystem::path& destination,
                                                                   std::string_view bytes,
                                                                   std::string_view expected_sha256, const FixLog& log);

struct AgilityFetchContext {
    FixLog log;
    // The accepted digests of the expected set's D3D12Core.dll.
    std::vector<std::string> core_digests;
    AgilityFileSet expected;
    // Must exist and be named D3D12; receives the files.
    std::filesystem::path target_folder;
    // Receives package.txt.
    std::filesystem::path record_folder;
    FeedAccess feed;
};

// The package could not be had or read, or its D3D12Core.dll is not the
// project's: the caller tries the next version.
struct NotThisVersion {};
// The right version, but its files could not be taken, written or checked:
// the caller stops.
struct FetchFailed {
    std::string message;
};
// One entry per expected file, in the expected order, each with the one
// digest the written file has.
struct FetchedAgility {
    std::filesystem::path folder;
    AgilityFileSet written;
};
using FetchOutcome = std::variant<NotThisVersion, FetchFailed, FetchedAgility>;

[[nodiscard]] FetchOutcome fetch_agility_sdk(const AgilityFetchContext& context, std::string_view version);

}  // namespace kelvoranth::diagnose::agility
