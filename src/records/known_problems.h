#pragma once
// records/known_problems.h: the known-problems manifest built into the
// program: problems players reported for particular projects, each with the
// runtime switch that helps (a symptom entry found in the game's output, or
// an advice entry for PCs whose hardware meets its conditions). The built-in
// text never changes while the program runs, so it is read strictly once, on
// first use; any thread. Depends on records only, so the job records may
// carry the entries.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.h"
#include "records/advice.h"

namespace kelvoranth::known_problems {

struct Entry {
    std::string id;
    std::string project;  // a repository name without its owner
    std::optional<std::string> gpu_vendor;
    std::optional<std::string> symptom;
    std::string switch_text;  // `switch` on the wire: NAME=value
    std::string summary;
    std::string source;
    IssueStatus status = IssueStatus::single_run_report;
    std::optional<Advice> advice;

    friend bool operator==(const Entry&, const Entry&) = default;
};

struct KnownProblemsManifest {
    std::uint32_t schema = 0;
    std::vector<Entry> entries;  // document order

    friend bool operator==(const KnownProblemsManifest&, const KnownProblemsManifest&) = default;
};

constexpr auto describe_json(json::Type<Entry>) {
    return json::record<Entry>("Entry", json::required("id", &Entry::id), json::required("project", &Entry::project),
                               json::optional("gpu_vendor", &Entry::gpu_vendor),
                               json::optional("symptom", &Entry::symptom), json::required("switch", &Entry::switch_text),
                               json::required("summary", &Entry::summary), json::required("source", &Entry::source),
                               json::required("status", &Entry::status), json::optional("advice", &Entry::advice))
        .refusing_unknown();
}

constexpr auto describe_json(json::Type<KnownProblemsManifest>) {
    using M = KnownProblemsManifest;
    return json::record<M>("KnownProblemsManifest", json::required("schema", &M::schema),
                           json::required("entries", &M::entries))
        .refusing_unknown();
}

// The built-in manifest's text.
[[nodiscard]] std::string_view builtin_manifest_text() noexcept;

// The built-in manifest, or the sentence of its first fault: a copy of the
// one read.
[[nodiscard]] std::expected<KnownProblemsManifest, std::string> load_known_problems();
// The same answer without the copy, for callers that only look (a view asks
// for every project row).
[[nodiscard]] const std::expected<KnownProblemsManifest, std::string>& builtin_known_problems();

// The same rules over any text: the strict read ("not a valid known-problems
// manifest: " and the reader's words), the schema, then each entry's checks
// in document order. The first fault refuses the whole document.
[[nodiscard]] std::expected<KnownProblemsManifest, std::string> read_known_problems(std::string_view text);

}  // namespace kelvoranth::known_problems
