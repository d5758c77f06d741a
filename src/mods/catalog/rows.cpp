/*
 * Turns single JSON values from the index and the feed into one shared row type, so both kinds can
 * be listed together. Each builder first reads or filters its value and gives no row when that
 * fails, then fills the row, moving strings out of the entry last. The owner and thumbnail of a
 * feed entry pass through file-local helpers, whose refusal leaves the field unset but keeps the
 * row.
 */
#include "mods/catalog/rows.h"

#include <algorithm>

#include "records/mod_feed.h"
#include "records/remote_text.h"

namespace kelvoranth::mod_catalog {
namespace {

constexpr std::string_view kvo_catalog = "kvo";
constexpr std::string_view feed_catalog = "feed";

bool is_owner_character(char c) noexcept {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// The repository's owner when the link is a repository page on the code host.
std::optional<std::string> code_host_owner(const std::optional<std::string>& repo, std::string_view prefix) {
    if (!repo || !std::string_view(*repo).starts_with(prefix)) return std::nullopt;
    std::string_view rest = std::string_view(*repo).substr(prefix.size());
    // The owner ends at the next slash: "ann/tools" gives "ann". With no slash `find` gives npos
    // and the whole rest is kept.
    rest = rest.substr(0, rest.find('/'));
    // The owner becomes part of the avatar's address, so a character such as '?' or '%' refuses
    // it. Emptiness needs its own test because `all_of` is true for an empty range.
    if (rest.empty() || !std::ranges::all_of(rest, is_owner_character)) return std::nullopt;
    return std::string(rest);
}

// The thumbnail when it may be shown as a picture: a safe link on one of the
// image hosts, with no character that could end an attribute or a tag.
std::optional<std::string> shown_thumbnail(const std::optional<std::string>& thumbnail, const net::ServiceHosts& hosts) {
    std::optional<std::string> link = safe_link(thumbnail);
    if (!link) return std::nullopt;
    std::string_view host = std::string_view(*link).substr(std::string_view("https://").size());
    // The host runs to the first '/', '?' or '#', so a port or user name stays in it and the exact
    // comparison below fails against a bare host name.
    host = host.substr(0, host.find_first_of("/?#"));
    if (host != hosts.raw_files && host != hosts.repository_images && host != hosts.user_images) return std::nullopt;
    if (link->find_first_of("<>\"'") != std::string::npos) return std::nullopt;
    return link;
}

}  // namespace

std::optional<CatalogRow> entry_row(const json::Value& value, std::span<const Runtime> runtimes,
                                    std::span<const std::string> installed_names, std::string_view index_url) {
    json::ReadResult<Entry> read = Entry::from_value(value);
    if (!read) return std::nullopt;
    Entry& entry = *read;
    // A name of white space alone counts as missing; the trimmed text serves only this test, and
    // the row keeps the name as written.
    if (entry.id.empty() || records::remote_text::trim_white_space(entry.name).empty()) return std::nullopt;

    CatalogRow row;
    // These calls read the whole entry, so they must stay ahead of the moves below, which leave
    // its strings unspecified.
    row.runtimes = entry.runtime_ids(runtimes);
    row.installed = entry.is_installed(installed_names);
    row.icon = entry.icon_url(index_url);
    row.delivery = std::string(delivery_word(entry.delivery()));
    row.size = entry.total_size();
    row.source = entry.source_link();
    for (Author& author : entry.authors) row.authors.push_back({std::move(author.name), std::move(author.github)});
    for (const Require& required : entry.requirements) row.requires_ids.push_back(required.id);
    for (auto& [language, translation] : entry.translations)
        row.translations.emplace(
            language, answers::CatalogTranslation{std::move(translation.name), std::move(translation.summary)});
    row.id = std::move(entry.id);
    row.name = std::move(entry.name);
    row.version = std::move(entry.version);
    row.summary = std::move(entry.summary);
    row.license = std::move(entry.license);
    row.tags = std::move(entry.tags);
    row.kind = std::move(entry.kind);
    row.language = std::move(entry.language);
    row.catalog = std::string(kvo_catalog);
    return row;
}

std::optional<CatalogRow> feed_row(const json::Value& value, std::span<const std::string> known_slugs,
                                   std::span<const std::string> catalogue_slugs, const net::ServiceHosts& hosts) {
    const std::string prefix = hosts.web_prefix();
    std::optional<FeedEntry> listed = listable_feed_entry(value, known_slugs, catalogue_slugs, prefix);
    if (!listed) return std::nullopt;
    FeedEntry& entry = *listed;

    CatalogRow row;
    // The owner serves as both the author's name and account; without one the row has neither icon
    // nor author. For "ann" the icon is the prefix followed by "ann.png?size=80".
    if (std::optional<std::string> owner = code_host_owner(entry.repo, prefix)) {
        row.icon = prefix + *owner + ".png?size=80";
        row.authors.push_back({*owner, *owner});
    }
    row.source = safe_link(entry.mirror);
    // The repository steps in when the mirror is refused as well as when it is absent.
    if (!row.source) row.source = safe_link(entry.repo);
    row.thumbnail = shown_thumbnail(entry.thumbnail, hosts);
    row.delivery = std::string(delivery_word(entry.delivery()));
    row.size = entry.size();
    if (!entry.category.empty()) row.tags.push_back(std::move(entry.category));
    row.id = std::move(entry.id);
    row.name = std::move(entry.name);
    // A missing version or summary becomes empty text.
    row.version = std::move(entry.version).value_or("");
    row.summary = std::move(entry.summary).value_or("");
    row.license = std::move(entry.license);
    row.kind = std::move(entry.kind);
    row.grade = std::move(entry.trust);
    row.catalog = std::string(feed_catalog);
    return row;
}

}  // namespace kelvoranth::mod_catalog
