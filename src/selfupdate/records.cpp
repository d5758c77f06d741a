/*
 * Holds the reading and checking rules that the update check, the download and the swap share.
 * JSON bytes become a Release either directly or by way of a Manifest, tags become comparable
 * versions, and file contents are matched against a size and digest. The functions keep no state
 * between calls.
 */
#include "selfupdate/records.h"

#include <algorithm>
#include <charconv>

#include "net/hosts/service_hosts.h"
#include "platform/sha256.h"

namespace kelvoranth::selfupdate {
namespace {

std::optional<std::uint32_t> version_number(std::string_view part) {
    // Requiring digits throughout rejects empty parts, signs and spaces before from_chars sees
    // them.
    if (part.empty() || !std::ranges::all_of(part, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    // A number too large for 32 bits, such as 4294967296, is refused rather than wrapped.
    if (error != std::errc() || end != part.data() + part.size()) return std::nullopt;
    return value;
}

// Changes only A to Z and does not depend on the locale.
char ascii_lower(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string releases_page(const net::ServiceHosts& hosts) {
    return "https://" + hosts.code_host + "/" + std::string(repository) + "/releases";
}

std::expected<Release, std::string> read_release(std::string_view bytes) {
    auto read = json::read_bytes<Release>(bytes);
    if (!read) return std::unexpected(read.error().text());
    return std::move(*read);
}

std::expected<Manifest, std::string> read_manifest(std::string_view bytes) {
    auto read = json::read_bytes<Manifest>(bytes);
    if (!read) return std::unexpected(read.error().text());
    return std::move(*read);
}

Release release_from_manifest(const Manifest& manifest) {
    Release release{manifest.tag_name, {}};
    release.assets.reserve(manifest.assets.size());
    for (const release::ManifestAsset& asset : manifest.assets) release.assets.push_back(asset.to_asset());
    return release;
}

// Cuts one part off the front per round: "v2.10.3" loses its v, then yields 2, 10 and 3. "2.10"
// fails in the second round, where a dot is still required.
std::optional<Version> parse_version(std::string_view text) {
    if (text.starts_with('v')) text.remove_prefix(1);
    std::uint32_t numbers[3] = {};
    for (std::size_t index = 0; index < 3; ++index) {
        const std::size_t dot = text.find('.');
        const bool last = index == 2;
        // The third part runs to the end; a dot there is a fourth part.
        if (last != (dot == std::string_view::npos)) return std::nullopt;
        const auto number = version_number(text.substr(0, dot));
        if (!number) return std::nullopt;
        numbers[index] = *number;
        if (!last) text.remove_prefix(dot + 1);
    }
    return Version{numbers[0], numbers[1], numbers[2]};
}

std::string sha256_hex(std::string_view bytes) {
    // Empty when it cannot be computed, so an update that cannot be hashed is refused.
    return platform::sha256_hex(bytes);
}

bool matches_size_and_sha256(std::string_view bytes, std::uint64_t size, std::string_view expected) {
    // The cheap size comparison comes first, so a file of the wrong length is never hashed.
    if (bytes.size() != size) return false;
    const std::string actual = sha256_hex(bytes);
    // An empty digest means hashing failed and must not match, not even an empty expected value.
    // Only the expected side is lower-cased, because the computed digits already are.
    return !actual.empty() && actual.size() == expected.size() &&
           std::ranges::equal(actual, expected, [](char a, char b) { return a == ascii_lower(b); });
}

}  // namespace kelvoranth::selfupdate
