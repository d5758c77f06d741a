#pragma once
// records/mod_feed.h: the mod feed's entries (`mod_catalog::FeedEntry`), read
// from the parsed values that `feed.json` keeps, the tests that decide whether
// an entry is listed, and `mod_catalog::repo_slug`, the "owner/name" of a
// repository link that those tests compare. Any thread; pure.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.h"
#include "records/mod_index.h"

namespace kelvoranth::mod_catalog {

// One community entry of the feed. Texts are kept exactly as they came.
struct FeedEntry {
    std::string id;
    std::string name;
    std::optional<std::string> summary;
    std::string kind;
    std::string category;
    std::vector<std::string> targets;
    std::string status;
    std::optional<std::string> license;
    std::optional<std::string> version;
    std::optional<std::string> repo;
    std::optional<std::string> mirror;
    std::optional<std::string> trust;
    std::optional<std::string> thumbnail;
    std::vector<FeedArtifact> artifacts;

    // Reads one raw entry; the value is left as it is, since the catalogue
    // reads the same values again each time it builds its list.
    static json::ReadResult<FeedEntry> from_value(const json::Value& value);

    // "files" with at least one artifact, else "source".
    [[nodiscard]] Delivery delivery() const noexcept;
    // The first artifact's size; 0 when it has none or there is no artifact.
    [[nodiscard]] std::uint64_t size() const noexcept;

    friend bool operator==(const FeedEntry&, const FeedEntry&) = default;
};

// The slug of a repository link: "owner/name" with its letters in the case
// the link gave them, or none. Slugs compare exactly, so two links that
// differ only in letter case name two repositories here. `code_host_prefix`
// is the code host's web prefix (a setting, such as "https://github.com/");
// a link under it loses that prefix, a bare "owner/name" stands as it is,
// any other host gives none.
[[nodiscard]] std::optional<std::string> repo_slug(std::string_view link, std::string_view code_host_prefix);

// Reads a raw feed entry and applies the listing tests: an id, a name that is
// more than white space, status "verified", a trust grade A to D, a "pc" or
// "pc-port" target, a kind other than the excluded ones, and a repository
// that is neither the repository of a listed project or runtime
// (`listed_slugs`) nor of a curated entry (`index_slugs`). None when any
// test fails or the entry cannot be read.
[[nodiscard]] std::optional<FeedEntry> listable_feed_entry(
    const json::Value& value, std::span<const std::string> listed_slugs, std::span<const std::string> index_slugs,
    std::string_view code_host_prefix);

// Only `id` and `name` are needed; every other field may be left off the end
// of the array form (optional ones included).
constexpr auto describe_json(json::Type<FeedEntry>) {
    return json::record<FeedEntry>(
        "FeedEntry", json::required("id", &FeedEntry::id), json::required("name", &FeedEntry::name),
        json::defaulted("summary", &FeedEntry::summary), json::defaulted("kind", &FeedEntry::kind),
        json::defaulted("category", &FeedEntry::category), json::defaulted("targets", &FeedEntry::targets),
        json::defaulted("status", &FeedEntry::status), json::defaulted("license", &FeedEntry::license),
        json::defaulted("version", &FeedEntry::version), json::defaulted("repo", &FeedEntry::repo),
        json::defaulted("mirror", &FeedEntry::mirror), json::defaulted("trust", &FeedEntry::trust),
        json::defaulted("thumbnail", &FeedEntry::thumbnail), json::defaulted("artifacts", &FeedEntry::artifacts));
}

}  // namespace kelvoranth::mod_catalog
