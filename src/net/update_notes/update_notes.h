#pragma once
// net/update_notes/update_notes.h: what a pending project update changes
// (`notes_for`): one comparison answer of the code host turned into an
// `UpdateNotes` account, or a short state word the page words itself.
// Outcomes stay 900 seconds in a notes cache made at start-up and shared by
// handle; its lock is held for the whole call, the request included, so calls
// run one after another. Blocking; runs on the pool for blocking work.

#include <chrono>
#include <compare>
#include <cstdint>
#include <expected>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/code_host.h"

namespace kelvoranth::net {
struct NetServices;
}

namespace kelvoranth::update_notes {

inline constexpr std::string_view rate_limit_word = "rateLimit";
inline constexpr std::string_view unavailable_word = "unavailable";
inline constexpr std::string_view missing_base_word = "missingBase";
inline constexpr std::string_view diverged_word = "diverged";
inline constexpr std::string_view error_word = "error";

inline constexpr std::chrono::seconds notes_life{900};
inline constexpr std::size_t notes_cache_limit = 32;
inline constexpr std::uint64_t compare_answer_cap = 2'000'000;
inline constexpr std::size_t listed_commit_limit = 100;

// The input and the cache key, compared field by field, byte for byte.
struct NotesRequest {
    // "https://" + web host + "/<owner>/<repo>" (".git" allowed) or "<owner>/<repo>".
    std::string repository;
    std::string base;
    // Part of the key only.
    std::optional<std::string> branch;
    std::string head;
    friend auto operator<=>(const NotesRequest&, const NotesRequest&) = default;
};

struct NoteCommit {
    std::string sha;
    std::string title;
    std::uint64_t parent_count = 0;
    friend bool operator==(const NoteCommit&, const NoteCommit&) = default;
};

struct UpdateNotes {
    std::string base;
    std::string head;
    std::string url;
    std::uint64_t total = 0;
    std::uint64_t files = 0;
    bool partial = false;
    std::string category;  // "maintenance" or "other"
    std::vector<NoteCommit> commits;
    friend bool operator==(const UpdateNotes&, const UpdateNotes&) = default;
};

// The account, or one of the five state words.
using NotesOutcome = std::expected<UpdateNotes, std::string>;

class NotesCache {
public:
    // Used by `notes_for` only; holds the cache's lock for the whole call.
    template <typename Work>
    NotesOutcome with_lock(Work&& work) {
        const std::lock_guard lock(mutex_);
        return work(entries_);
    }

    struct Entry {
        NotesOutcome outcome;
        std::chrono::steady_clock::time_point stored;
    };
    using Entries = std::map<NotesRequest, Entry>;

private:
    std::mutex mutex_;
    Entries entries_;
};

[[nodiscard]] NotesOutcome notes_for(net::NetServices& services, const NotesRequest& request);

// A root housekeeping file or a path under ".github/" or "docs/"; exact case.
[[nodiscard]] bool is_maintenance_path(std::string_view path) noexcept;
// Every file, and the former path of a moved file, is a housekeeping path.
[[nodiscard]] bool only_housekeeping_files(const std::vector<github::File>& files);

}  // namespace kelvoranth::update_notes
