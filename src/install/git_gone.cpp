// Reading git's error lines: a repository that is gone (never retried) and
// a network fault that passes (retried).
#include <array>

#include "install/git_network.h"
#include "launcher/workspace/text.h"

namespace kelvoranth::install {
namespace {

// Matching is by substring against a line already folded to lower case, so each phrase in these
// lists must be lower case itself: "DMCA" written here would match nothing.
constexpr std::array taken_down_phrases{"dmca", "unavailable for legal reasons", "returned error: 451"};
// These match one fixed run of words. git's own form puts the address inside the sentence, so
// "repository not found" misses it and names_missing_repository looks for that form instead.
constexpr std::array unavailable_phrases{"repository not found", "repository unavailable",
                                         "access to this repository has been disabled", "returned error: 404",
                                         "returned error: 403"};
// Faults that may pass by themselves. The retry loop asks about them only after the two lists
// above found nothing, so output with both "returned error: 404" and "the remote end hung up
// unexpectedly" counts as gone and is not retried.
constexpr std::array transient_phrases{"returned error: 500",
                                       "returned error: 502",
                                       "returned error: 503",
                                       "returned error: 504",
                                       "returned error: 429",
                                       "recv failure",
                                       "connection was reset",
                                       "connection reset",
                                       "connection timed out",
                                       "operation timed out",
                                       "could not resolve host",
                                       "failed to connect to",
                                       "early eof",
                                       "rpc failed",
                                       "unexpected disconnect",
                                       "the remote end hung up unexpectedly",
                                       "ssl_read",
                                       "schannel: failed to receive",
                                       "http/2 stream"};

// The array's length is a template parameter so that lists of different sizes share one search. No
// lines at all give false.
template <std::size_t N>
bool any_line_contains(std::span<const std::string> lines, const std::array<const char*, N>& phrases) {
    for (const std::string& line : lines) {
        const std::string lower = workspace::ascii_lower(line);
        for (const std::string_view phrase : phrases)
            if (lower.find(phrase) != std::string::npos) return true;
    }
    return false;
}

// git's own "fatal: repository '<address>' not found".
bool names_missing_repository(std::span<const std::string> lines) {
    constexpr std::string_view opening = "fatal: repository '";
    constexpr std::string_view closing = "' not found";
    for (const std::string& line : lines) {
        const std::string lower = workspace::ascii_lower(line);
        if (lower.size() >= opening.size() && lower.starts_with(opening) && lower.ends_with(closing)) return true;
    }
    return false;
}

}  // namespace

std::optional<RepositoryGone> classify_repository_gone(std::span<const std::string> lines) {
    if (any_line_contains(lines, taken_down_phrases)) return RepositoryGone::TakenDown;
    if (any_line_contains(lines, unavailable_phrases) || names_missing_repository(lines))
        return RepositoryGone::Unavailable;
    return std::nullopt;
}

bool is_transient_network_error(std::span<const std::string> lines) {
    return any_line_contains(lines, transient_phrases);
}

std::string repository_gone_message(Guarded<jobs::Job>& job, RepositoryGone gone) {
    if (gone == RepositoryGone::Unavailable)
        return "This project's repository is no longer available: the host says it was removed, made private or "
               "blocked, so it cannot be downloaded.";
    // Only a take-down reaches this point, so an unavailable repository leaves the job unmarked.
    // If the lock is not obtained the mark is skipped and the sentence is still returned.
    if (auto held = job.lock()) (*held)->taken_down_repo = (*held)->repo;
    return "GitHub took this project's repository down after a DMCA notice, so it can no longer be downloaded or "
           "updated. An installed copy can still be played.";
}

}  // namespace kelvoranth::install
