#pragma once
// view/reported_needs.h: the memory a project's author reports in its
// summary, highlights and blockers ("uses 10 GB of VRAM"), read from the free
// text, and whether the PC's commit limit is too low for it. The parse is
// kept per project until its texts change. Any thread; the cache locks itself.

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "records/project.h"
#include "view/row_records.h"

namespace kelvoranth::view {

// The three figures from the texts: per kind the largest one found.
[[nodiscard]] ReportedNeeds parse_reported_needs(const records::Project& project);

// A 64-bit hash of the summary, each highlight and each blocker, each
// followed by the byte 0xFF: equal values mean unchanged texts.
[[nodiscard]] std::uint64_t needs_fingerprint(const records::Project& project);

// Parses by project repository text (exact); a project is parsed again only
// when its fingerprint changes. Entries are replaced, never removed.
class ReportedNeedsCache {
public:
    [[nodiscard]] ReportedNeeds reported_needs(const records::Project& project);
    // How many parses ran: a test can tell a cache hit from a miss.
    [[nodiscard]] std::uint64_t parses() const;

private:
    struct Entry {
        std::uint64_t fingerprint = 0;
        ReportedNeeds needs;
    };
    // Looked up once for every row of every view: hashed, and by the row's own text.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
    };
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Entry, TextHash, std::equal_to<>> entries_;
    std::uint64_t parses_ = 0;
};

// Null without a commit limit or a reported commit figure; otherwise true when
// the figure plus 4 GB exceeds the limit.
[[nodiscard]] std::optional<bool> commit_short(const ReportedNeeds& needs, std::optional<double> commit_limit_gb);

}  // namespace kelvoranth::view
