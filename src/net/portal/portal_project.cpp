/*
 * Turns the loosely typed JSON entries of a feed into project records and passes over those it
 * cannot use. read_portal_project walks the caller's cursor and hands each non-empty object to
 * project_of, which settles the repository key through link_repo_slug, applies the name test,
 * works out mirror and status, and only then fills the record. The small accessors read a field of
 * the wrong type as absent, so a malformed optional field costs that field and not the whole
 * entry. The cursor is the only state that outlasts a call.
 */
#include "net/portal/portal_project.h"

#include "net/portal/game_names.h"
#include "net/repo_links/repo_links.h"
#include "records/remote_text.h"

namespace kelvoranth::net::portal {
namespace {

constexpr std::string_view taken_down_text = "Taken down";
constexpr std::string_view gone_from_code_host_text = "Its repository is no longer on GitHub.";

// A member of the expected type; a missing, null or differently typed one
// reads as absent.
const json::Value* member(const json::Object& object, std::string_view key) {
    // The result points into `object` and is good only while that object lives unchanged. A JSON
    // null is found like other values; it is the typed test made afterwards that turns it into
    // absent.
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &found->second;
}

const json::Object* object_at(const json::Object& object, std::string_view key) {
    const json::Value* value = member(object, key);
    return value != nullptr ? value->if_object() : nullptr;
}

const std::string* string_at(const json::Object* object, std::string_view key) {
    // Takes a pointer so that a missing parent object, such as `stats`, can be passed straight in
    // and makes its fields absent too.
    if (object == nullptr) return nullptr;
    const json::Value* value = member(*object, key);
    return value != nullptr ? value->if_string() : nullptr;
}

const bool* bool_at(const json::Object* object, std::string_view key) {
    if (object == nullptr) return nullptr;
    const json::Value* value = member(*object, key);
    return value != nullptr ? value->if_bool() : nullptr;
}

std::optional<std::string> optional_string(const json::Object& object, std::string_view key) {
    const std::string* text = string_at(&object, key);
    return text != nullptr ? std::optional<std::string>(*text) : std::nullopt;
}

// Integers written with a fraction or a sign are not counts.
std::optional<std::uint64_t> count_at(const json::Object* object, std::string_view key) {
    if (object == nullptr) return std::nullopt;
    const json::Value* value = member(*object, key);
    // An `if_unsigned` test rather than a conversion: 12 is a count, while -3 gives none instead
    // of wrapping to a huge number.
    const std::uint64_t* count = value != nullptr ? value->if_unsigned() : nullptr;
    return count != nullptr ? std::optional<std::uint64_t>(*count) : std::nullopt;
}

std::optional<double> number_at(const json::Object* object, std::string_view key) {
    if (object == nullptr) return std::nullopt;
    const json::Value* value = member(*object, key);
    // Whole and fractional numbers are both welcome here, unlike in count_at, so 60 and 59.5 each
    // become a double.
    if (value == nullptr || !value->is_number()) return std::nullopt;
    return value->number_as_double();
}

std::vector<std::string> strings_at(const json::Object& object, std::string_view key) {
    std::vector<std::string> texts;
    const json::Value* value = member(object, key);
    const json::Array* items = value != nullptr ? value->if_array() : nullptr;
    if (items == nullptr) return texts;
    // Elements that are not strings are skipped and the others keep their order. Unlike
    // replace_game_names_in_list, this neither trims nor rewrites, and empty strings stay.
    for (const json::Value& item : *items)
        if (const std::string* text = item.if_string()) texts.push_back(*text);
    return texts;
}

std::optional<std::string> repository_key_of_link(std::string_view text, const ServiceHosts& hosts) {
    std::optional<ParsedLink> parsed = parse_link(text, hosts);
    if (!parsed) return std::nullopt;
    return std::move(parsed->repo);
}

// The status text of a taken-down or vanished repository; none for a live
// one, and no record at all for an archived live one.
struct Status {
    bool skip = false;
    std::optional<std::string> nuked;
};

Status status_of(const json::Object& entry, const json::Object* stats, bool has_mirror) {
    // A `nuked` object takes precedence: when there is one, `missing` is not looked at. With a
    // mirror neither yields a status text, and control falls through to the archived test.
    if (const json::Object* nuked = object_at(entry, "nuked")) {
        if (!has_mirror) {
            const std::string* note = string_at(nuked, "note");
            // The optional is set even when the note is absent, because its being set is what
            // marks the record as taken down.
            return Status{false, replace_game_names(note != nullptr ? std::string_view(*note) : taken_down_text)};
        }
    } else if (const bool* missing = bool_at(stats, "missing"); missing != nullptr && *missing) {
        if (!has_mirror) return Status{false, std::string(gone_from_code_host_text)};
    }
    // Reached by live entries and by taken-down or vanished ones that have a mirror. Without a
    // mirror those have already returned, so they are kept even if archived. An absent flag counts
    // as not archived.
    const bool* archived = bool_at(stats, "archived");
    return Status{archived != nullptr && *archived, std::nullopt};
}

std::optional<records::Project> project_of(const json::Object& entry, std::string_view figures_key,
                                           const ServiceHosts& hosts) {
    const std::string* repo = string_at(&entry, "repo");
    if (repo == nullptr) return std::nullopt;
    std::optional<std::string> key = link_repo_slug(*repo, hosts);
    // The test runs on the cleaned key and, below, on the name as the feed wrote it. It has to
    // come before replace_game_names changes that name.
    if (!key || mentions_game_name(*key)) return std::nullopt;
    const std::string* name = string_at(&entry, "name");
    if (mentions_game_name(name != nullptr ? std::string_view(*name) : std::string_view())) return std::nullopt;

    std::optional<std::string> mirror;
    // Only a key that is a full address counts as a mirror. One on the code host comes back as a
    // bare "owner/name", has no "://" and is ignored, so it does not lift a taken-down status.
    if (const std::string* link = string_at(&entry, "mirror"))
        if (std::optional<std::string> mirror_key = link_repo_slug(*link, hosts);
            mirror_key && mirror_key->find("://") != std::string::npos)
            mirror = std::move(mirror_key);

    const json::Object* stats = object_at(entry, "stats");
    // Needs the mirror to be settled first, since its presence changes the status; the mirror is
    // moved away into the record further down.
    Status status = status_of(entry, stats, mirror.has_value());
    if (status.skip) return std::nullopt;

    records::Project project;
    // Has to stand before the next line, which moves the key away: an entry without a name is
    // shown under its key.
    project.name = replace_game_names(name != nullptr ? std::string_view(*name) : std::string_view(*key));
    project.repo = std::move(*key);
    project.branch = optional_string(entry, "branch");
    project.gpu = strings_at(entry, "gpu");
    // May be null when the entry has no such object; fps and render are then left unset rather
    // than set to 0.
    const json::Object* figures = object_at(entry, figures_key);
    project.fps = number_at(figures, "fps");
    project.render = number_at(figures, "render");
    const std::string* verification = string_at(&entry, "verification");
    // An exact, case-sensitive comparison; an absent or different text leaves the project
    // unverified.
    project.verified = verification != nullptr && *verification == "wendrift";
    const std::string* summary = string_at(&entry, "summary");
    project.summary = replace_game_names(summary != nullptr ? std::string_view(*summary) : std::string_view());
    project.highlights = replace_game_names_in_list(member(entry, "highlights"));
    project.blockers = replace_game_names_in_list(member(entry, "blockers"));
    project.listing.id = optional_string(entry, "id");
    project.listing.nuked = std::move(status.nuked);
    project.listing.mirror = std::move(mirror);
    project.listing.tier = optional_string(entry, "tier");
    project.listing.stars = count_at(stats, "stars");
    project.listing.commits7d = count_at(stats, "commits7d");
    return project;
}

}  // namespace

std::optional<std::string> link_repo_slug(std::string_view text, const ServiceHosts& hosts) {
    const std::string_view trimmed = records::remote_text::trim_white_space(text);
    if (trimmed.find("://") != std::string_view::npos) return repository_key_of_link(trimmed, hosts);
    // Without a slash, `find` gives npos and the head is the whole text. "example.org/a/b" has the
    // head "example.org" and is read as a link, while "owner/my.repo" has the head "owner" and
    // goes on to the plain check, its dot being behind the slash.
    const std::string_view head = trimmed.substr(0, trimmed.find('/'));
    // A link written without its scheme, such as one starting with a host name.
    if (head.find('.') != std::string_view::npos) return repository_key_of_link(trimmed, hosts);
    // Used only as a check; the parts are thrown away and the trimmed text itself becomes the key.
    if (!repo_url_parts(trimmed, hosts)) return std::nullopt;
    return std::string(trimmed);
}

std::optional<records::Project> read_portal_project(PortalCursor& cursor, std::string_view figures_key,
                                                    const ServiceHosts& hosts) {
    while (cursor.next < cursor.entries.size()) {
        // The index moves on before the entry is judged, so no `continue` can meet the same entry
        // twice. If entries 0 and 1 are unusable and 2 is good, the call returns with `next` at 3.
        const json::Object* entry = cursor.entries[cursor.next++].if_object();
        if (entry == nullptr || entry->empty()) continue;
        if (std::optional<records::Project> project = project_of(*entry, figures_key, hosts)) return project;
    }
    return std::nullopt;
}

}  // namespace kelvoranth::net::portal
