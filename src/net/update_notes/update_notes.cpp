/*
 * Builds the notes for an update from the code host's comparison of two commits and caches them
 * per request. notes_for drops aged entries, answers from the cache if it can, and otherwise calls
 * fetch_notes and stores what comes back. Failures travel as short state words rather than
 * sentences. is_maintenance_path is the shared rule for files that don't affect the program, used
 * for the category of the notes and by only_housekeeping_files.
 */
#include "net/update_notes/update_notes.h"

#include <algorithm>
#include <array>

#include "net/services/net_services.h"
#include "platform/clock.h"
#include "records/remote_text.h"

namespace kelvoranth::update_notes {
namespace {

struct OwnerAndName {
    std::string owner;
    std::string name;
};

bool is_name_part(std::string_view part) {
    if (part.empty() || part == "." || part == "..") return false;
    return std::ranges::all_of(part, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
               c == '_';
    });
}

// Takes a web link on the code host or a bare "owner/name". A link to another host keeps its
// scheme, and the extra slashes make it fail below.
std::optional<OwnerAndName> owner_and_name(std::string_view repository, const std::string& web_host) {
    const std::string prefix = "https://" + web_host + "/";
    if (repository.starts_with(prefix)) repository.remove_prefix(prefix.size());
    while (repository.ends_with(".git")) repository.remove_suffix(4);
    const std::size_t slash = repository.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view owner = repository.substr(0, slash);
    const std::string_view name = repository.substr(slash + 1);
    // A second "/" (a trailing one too) makes a third part.
    if (name.find('/') != std::string_view::npos || !is_name_part(owner) || !is_name_part(name)) return std::nullopt;
    return OwnerAndName{std::string(owner), std::string(name)};
}

bool is_commit_id(std::string_view text) { return records::remote_text::is_hex_text(text, 40, 40); }

std::string word(std::string_view state) { return std::string(state); }

// Reduces a request error to a state word. 403 and 429 count as a rate limit even when the client
// reported them as a plain status, and 404 and 422 are taken to mean that the base commit can't be
// found.
std::string failure_word(const github::GithubError& error) {
    if (std::holds_alternative<github::RateLimited>(error)) return word(rate_limit_word);
    if (const auto* status = std::get_if<github::Status>(&error)) {
        if (status->code == 403 || status->code == 429) return word(rate_limit_word);
        if (status->code == 404 || status->code == 422) return word(missing_base_word);
        return word(error_word);
    }
    if (std::holds_alternative<github::TooLong>(error)) return word(unavailable_word);
    return word(error_word);
}

NotesOutcome fetch_notes(net::NetServices& services, const NotesRequest& request) {
    const auto repo = owner_and_name(request.repository, services.hosts.code_host);
    if (!repo) return std::unexpected(word(unavailable_word));
    // Both ids go into the request's path and the notes' link, so they are checked before either
    // is built.
    if (!is_commit_id(request.base) || !is_commit_id(request.head)) return std::unexpected(word(missing_base_word));
    // Three dots make GitHub compare from the common ancestor of the two commits.
    const std::string range = request.base + "..." + request.head;
    auto body = services.code_host.api_get(services.hosts.api_base + "/repos/" + repo->owner + "/" + repo->name +
                                               "/compare/" + range + "?per_page=100",
                                           compare_answer_cap);
    if (!body) return std::unexpected(failure_word(body.error()));
    auto compare = github::Compare::from_bytes(*body);
    if (!compare) return std::unexpected(word(error_word));
    // Without this check, notes could be shown for a head that does not build on the installed
    // base.
    if (!compare->histories_agree(request.base)) return std::unexpected(word(diverged_word));

    UpdateNotes notes;
    notes.base = request.base;
    notes.head = request.head;
    notes.url = "https://" + services.hosts.code_host + "/" + repo->owner + "/" + repo->name + "/compare/" + range;
    notes.total = compare->total_commits;
    notes.files = compare->files.size();
    notes.partial = compare->is_partial();
    notes.category = std::string(github::change_kind_word(compare->change_kind(is_maintenance_path)));
    // Only the list of commits is cut to the limit; notes.total keeps the count given in the
    // answer.
    const std::size_t listed = std::min(compare->commits.size(), listed_commit_limit);
    for (std::size_t i = 0; i < listed; ++i) {
        const github::ApiCommit& commit = compare->commits[i];
        notes.commits.push_back(NoteCommit{commit.sha, std::string(commit.title()), commit.parent_count()});
    }
    return notes;
}

}  // namespace

// Matching is case-sensitive and starts at the repository's root: "docs/a.md" and "README.md"
// match, "src/docs/a.md" and "src/README.md" do not.
bool is_maintenance_path(std::string_view path) noexcept {
    if (path.starts_with(".github/") || path.starts_with("docs/")) return true;
    constexpr std::array<std::string_view, 6> root_files{"LICENSE",   "LICENSE.md", "README.md",
                                                         "AGENTS.md", ".gitignore", "CONTRIBUTING.md"};
    return std::ranges::find(root_files, path) != root_files.end();
}

// A renamed file must match under both names, so moving "src/a.cpp" to "docs/a.cpp" is not
// housekeeping. An empty list gives true.
bool only_housekeeping_files(const std::vector<github::File>& files) {
    return std::ranges::all_of(files, [](const github::File& file) {
        return is_maintenance_path(file.filename) &&
               (!file.previous_filename || is_maintenance_path(*file.previous_filename));
    });
}

NotesOutcome notes_for(net::NetServices& services, const NotesRequest& request) {
    // Lookup, fetch and store run inside one with_lock call, so two callers with the same request
    // do not both send it; the other one waits for the network and then finds the entry.
    return services.notes.with_lock([&](NotesCache::Entries& entries) -> NotesOutcome {
        const auto now = platform::clock().steady_now();
        // An entry stored "later" than now cannot be aged, and stays.
        std::erase_if(entries, [&](const auto& entry) {
            return now >= entry.second.stored && now - entry.second.stored >= notes_life;
        });
        // Failures are stored as well, so a failed request is not repeated until its entry has
        // aged out.
        if (const auto found = entries.find(request); found != entries.end()) return found->second.outcome;
        // Counted after the aged entries are gone. A full cache refuses new requests without
        // sending them, which limits how many different ones go out within notes_life; this
        // refusal is not stored.
        if (entries.size() >= notes_cache_limit) return std::unexpected(word(rate_limit_word));
        NotesOutcome outcome = fetch_notes(services, request);
        // The clock is read again because the fetch may have taken long; the entry's life starts
        // when the answer is in.
        entries.insert_or_assign(request, NotesCache::Entry{outcome, platform::clock().steady_now()});
        return outcome;
    });
}

}  // namespace kelvoranth::update_notes
