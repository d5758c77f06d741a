/*
 * Turns raw feed values into entries that may be listed and drops the rest. The listing function
 * parses a value first, then tests the entry's own fields, and last reduces its repository link to
 * a slug and looks for it in the two lists the caller passes. No state is kept between calls. A
 * failed read and a failed test both come back as an empty optional, so a caller cannot tell them
 * apart.
 */
#include "records/mod_feed.h"

#include <algorithm>
#include <array>

#include "records/remote_text.h"

namespace kelvoranth::mod_catalog {
namespace {

// Kinds of feed entries that are no mods for the catalogue.
constexpr std::array<std::string_view, 4> unlisted_kinds{"port", "guide", "launcher", "research"};

// Exactly one upper-case letter passes: "B" does, while "b", "A+", an empty text and an absent
// grade do not.
bool is_trust_grade(const std::optional<std::string>& trust) noexcept {
    return trust && trust->size() == 1 && (*trust)[0] >= 'A' && (*trust)[0] <= 'D';
}

bool names_known_repo(const std::optional<std::string>& repo, std::span<const std::string> listed_slugs,
                      std::span<const std::string> index_slugs, std::string_view code_host_prefix) {
    if (!repo) return false;
    const std::optional<std::string> slug = repo_slug(*repo, code_host_prefix);
    // A link that yields no slug counts as unknown, so it does not keep its entry off the list.
    if (!slug) return false;
    return std::ranges::find(listed_slugs, *slug) != listed_slugs.end() ||
           std::ranges::find(index_slugs, *slug) != index_slugs.end();
}

}  // namespace

json::ReadResult<FeedEntry> FeedEntry::from_value(const json::Value& value) {
    return json::read_value<FeedEntry>(value);
}

Delivery FeedEntry::delivery() const noexcept { return artifacts.empty() ? Delivery::source : Delivery::files; }

std::uint64_t FeedEntry::size() const noexcept { return artifacts.empty() ? 0 : artifacts.front().size.value_or(0); }

std::optional<std::string> repo_slug(std::string_view link, std::string_view code_host_prefix) {
    // Slashes go before ".git", since a trailing slash would hide that suffix: " owner/name.git/ "
    // becomes "owner/name".
    std::string_view text = records::remote_text::trim_white_space(link);
    while (text.ends_with('/')) text.remove_suffix(1);
    while (text.ends_with(".git")) text.remove_suffix(4);
    if (text.starts_with(code_host_prefix)) text.remove_prefix(code_host_prefix.size());
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view owner = text.substr(0, slash);
    const std::string_view name = text.substr(slash + 1);
    // Exactly one slash with text on both sides may remain, so "owner/name/tree" fails; the colon
    // test rejects forms such as "git@host:owner/name".
    if (owner.empty() || name.empty() || name.find('/') != std::string_view::npos ||
        owner.find(':') != std::string_view::npos)
        return std::nullopt;
    return std::string(text);
}

std::optional<FeedEntry> listable_feed_entry(const json::Value& value, std::span<const std::string> listed_slugs,
                                             std::span<const std::string> index_slugs,
                                             std::string_view code_host_prefix) {
    auto read = FeedEntry::from_value(value);
    if (!read) return std::nullopt;
    FeedEntry& entry = *read;
    if (entry.id.empty()) return std::nullopt;
    if (records::remote_text::trim_white_space(entry.name).empty()) return std::nullopt;
    if (entry.status != "verified") return std::nullopt;
    if (!is_trust_grade(entry.trust)) return std::nullopt;
    const bool for_pc =
        std::ranges::any_of(entry.targets, [](const std::string& t) { return t == "pc-port" || t == "pc"; });
    if (!for_pc) return std::nullopt;
    if (std::ranges::find(unlisted_kinds, entry.kind) != unlisted_kinds.end()) return std::nullopt;
    if (names_known_repo(entry.repo, listed_slugs, index_slugs, code_host_prefix)) return std::nullopt;
    // `entry` is a reference into `read`, so without the explicit move its strings and vectors
    // would be copied.
    return std::move(entry);
}

}  // namespace kelvoranth::mod_catalog
