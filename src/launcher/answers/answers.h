/*
 * Plain structs that own their data, each comparable field by field through a defaulted
 * `operator==`. A caller fills one and passes it on to be written. The catalogue types, the
 * comparison threshold and `ShareAnswer` carry their `describe_json` tables here, so any includer
 * can serialize them. The comparison, share record, link probe and update notes are instead turned
 * into JSON by the functions declared below, which apply steps that a plain table would miss, such
 * as merging rows or padding bands. In the tables, `json::required` and `json::optional` decide
 * which keys may be without a value.
 */
#pragma once
// launcher/answers/answers.h: the JSON answers the page reads besides the view:
// the mod catalogue and the community comparison (value form, answers of
// `act`), the shared benchmark record, the link probe and a project's update
// notes (text form, in writing order). Described once; any thread.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "json/json.h"
#include "records/bench_aggregate.h"
#include "records/session.h"

namespace kelvoranth::answers {

// ---- mod catalogue ----------------------------------------------------------

struct CatalogAuthor {
    std::string name;
    std::optional<std::string> github;
    friend bool operator==(const CatalogAuthor&, const CatalogAuthor&) = default;
};
constexpr auto describe_json(json::Type<CatalogAuthor>) {
    return json::record<CatalogAuthor>("CatalogAuthor", json::required("name", &CatalogAuthor::name),
                                       json::optional("github", &CatalogAuthor::github));
}

// Name and summary are optional separately, so a translation may supply one of them without the
// other.
struct CatalogTranslation {
    std::optional<std::string> name;
    std::optional<std::string> summary;
    friend bool operator==(const CatalogTranslation&, const CatalogTranslation&) = default;
};
constexpr auto describe_json(json::Type<CatalogTranslation>) {
    return json::record<CatalogTranslation>("CatalogTranslation", json::optional("name", &CatalogTranslation::name),
                                            json::optional("summary", &CatalogTranslation::summary));
}

struct CatalogEntryView {
    std::string id;
    std::string name;
    std::string version;
    std::string summary;
    std::vector<CatalogAuthor> authors;
    std::optional<std::string> license;
    std::optional<std::string> source;
    std::vector<std::string> tags;
    std::string kind;
    std::optional<std::string> language;
    std::vector<std::string> runtimes;
    // Named differently from its JSON key because `requires` is a C++ keyword; the table below
    // maps it back to "requires".
    std::vector<std::string> requires_ids;
    std::string delivery;
    std::uint64_t size = 0;
    std::optional<std::string> icon;
    // Iterates in key order, so the same translations come out in the same order whatever order
    // they were added in. `std::less<>` allows a lookup by string view without building a string.
    std::map<std::string, CatalogTranslation, std::less<>> translations;
    bool installed = false;
    std::string catalog;  // "kvo" (the maker's catalogue) or "feed"
    std::optional<std::string> grade;
    std::optional<std::string> thumbnail;
    friend bool operator==(const CatalogEntryView&, const CatalogEntryView&) = default;
};
constexpr auto describe_json(json::Type<CatalogEntryView>) {
    using E = CatalogEntryView;
    using json::optional;
    using json::required;
    // Keys are listed in member order. A member added to the struct takes part in `operator==` at
    // once, but reaches the JSON only when it is listed here too.
    return json::record<E>(
        "CatalogEntry", required("id", &E::id), required("name", &E::name), required("version", &E::version),
        required("summary", &E::summary), required("authors", &E::authors), optional("license", &E::license),
        optional("source", &E::source), required("tags", &E::tags), required("kind", &E::kind),
        optional("language", &E::language), required("runtimes", &E::runtimes), required("requires", &E::requires_ids),
        required("delivery", &E::delivery), required("size", &E::size), optional("icon", &E::icon),
        required("translations", &E::translations), required("installed", &E::installed),
        required("catalog", &E::catalog), optional("grade", &E::grade), optional("thumbnail", &E::thumbnail));
}

struct CatalogRuntime {
    std::string id;
    std::string name;
    std::vector<std::string> repos;
    friend bool operator==(const CatalogRuntime&, const CatalogRuntime&) = default;
};
constexpr auto describe_json(json::Type<CatalogRuntime>) {
    return json::record<CatalogRuntime>("CatalogRuntime", json::required("id", &CatalogRuntime::id),
                                        json::required("name", &CatalogRuntime::name),
                                        json::required("repos", &CatalogRuntime::repos));
}

struct ModCatalogAnswer {
    // The default value already describes a catalogue that has not arrived: status "loading", both
    // flags false and the lists empty.
    std::string status = "loading";  // "ready", "newer", "offline" or "loading"
    // Kept apart from `status`, so an answer can be "ready" and still report a fetch in progress.
    bool fetching = false;
    bool failed = false;
    std::optional<std::string> generated;
    std::string repo;
    std::string contribute;
    std::vector<CatalogRuntime> runtimes;
    std::vector<CatalogEntryView> mods;
    friend bool operator==(const ModCatalogAnswer&, const ModCatalogAnswer&) = default;
};
constexpr auto describe_json(json::Type<ModCatalogAnswer>) {
    using M = ModCatalogAnswer;
    return json::record<M>("ModCatalog", json::required("status", &M::status), json::required("fetching", &M::fetching),
                           json::required("failed", &M::failed), json::optional("generated", &M::generated),
                           json::required("repo", &M::repo), json::required("contribute", &M::contribute),
                           json::required("runtimes", &M::runtimes), json::required("mods", &M::mods));
}

// ---- community comparison -----------------------------------------------------

// One build's row: the aggregate's bucket with the build's name and whether
// it is the player's build.
struct ComparisonRow {
    std::string build;
    bool yours = false;
    // Has no key of its own in the output: `community_view_to_value` uses the bucket's object as
    // the row and adds `build` and `yours` to it.
    bench::Bucket bucket;
    friend bool operator==(const ComparisonRow&, const ComparisonRow&) = default;
};

// One GPU group of the comparison. The rows are written in the order they hold here, so any
// sorting has to happen before the answer is filled.
struct ComparisonClass {
    std::string gpu;
    std::vector<ComparisonRow> rows;
    friend bool operator==(const ComparisonClass&, const ComparisonClass&) = default;
};

// Limits sent along with the comparison. They are only carried here, and nothing in these types
// applies them to the rows.
struct ComparisonThreshold {
    std::uint32_t early = 0;
    std::uint32_t accounts = 0;
    std::uint32_t pcs = 0;
    friend bool operator==(const ComparisonThreshold&, const ComparisonThreshold&) = default;
};
constexpr auto describe_json(json::Type<ComparisonThreshold>) {
    using T = ComparisonThreshold;
    return json::record<T>("Threshold", json::required("early", &T::early), json::required("accounts", &T::accounts),
                           json::required("pcs", &T::pcs));
}

struct BenchComparisonAnswer {
    std::string status = "missing";  // "ready" or "missing"
    bool fetching = false;
    std::optional<std::string> generated;
    ComparisonThreshold threshold;
    std::optional<std::string> your_class;
    std::optional<std::string> matched;  // "model" or "tier"
    // A number or none, unlike the true or false `yours` of a row; 0 is a value and differs from
    // none.
    std::optional<std::uint64_t> yours;
    // Left out of this struct's table and added by `community_view_to_value`, because the rows
    // need their buckets merged in.
    std::vector<ComparisonClass> classes;
    friend bool operator==(const BenchComparisonAnswer&, const BenchComparisonAnswer&) = default;
};
// The answer of `bench_community` as a value (keys in byte order).
[[nodiscard]] json::Value community_view_to_value(const BenchComparisonAnswer& answer);

// ---- shared benchmark record (text form) --------------------------------------

struct ShareFps {
    std::uint64_t n = 0;
    std::uint64_t t0 = 0;
    std::uint64_t t1 = 0;
    double avg = 0.0, med = 0.0, p5 = 0.0, p1 = 0.0;
    // `operator==` compares the bands as stored, so {3, 5} and {3, 5, 0, 0, 0, 0} are unequal
    // although they are written alike.
    std::vector<std::uint32_t> bands;  // written as exactly six, zeros added
    std::optional<double> iv;
    friend bool operator==(const ShareFps&, const ShareFps&) = default;
};

// Each field is optional, so a default object means nothing was reported. A counter of 0 is a
// reported zero and must not be used for an unknown one.
struct ShareTelemetry {
    std::optional<std::string> rv;
    std::optional<double> ttff, shp;
    std::optional<std::uint64_t> pmade, ploaded, prej, prefused, mguard, devrm, dips;
    friend bool operator==(const ShareTelemetry&, const ShareTelemetry&) = default;
};

// The two lists are required keys, so an empty list is written as an empty array; only `agi` may
// be none.
struct ShareDiag {
    std::vector<std::string> kp;
    std::vector<std::string> fix;
    std::optional<std::string> agi;
    std::uint32_t sw = 0;
    friend bool operator==(const ShareDiag&, const ShareDiag&) = default;
};

// Key order comes from the table in answers.cpp, and the members are kept in the same order to
// make the two easy to compare. Shared text depends on that table, so renaming a member here does
// not rename its key.
struct ShareRecord {
    std::uint32_t v = 0;
    std::string lv, p, b, os;
    std::optional<std::string> osb, run;
    std::string gpu, gvend;
    std::optional<std::string> drv;
    std::uint32_t vram = 0, ram = 0;
    std::string cpu;
    records::LaunchCfg cfg;
    // None when the session has no frame figures; the padding to six bands is then skipped.
    std::optional<ShareFps> fps;
    std::uint64_t len = 0;
    std::string exit;
    records::MemPeak mem;
    ShareTelemetry tel;
    ShareDiag diag;
    bool log = false;
    friend bool operator==(const ShareRecord&, const ShareRecord&) = default;
};

// The compact text a player shares, keys in writing order.
[[nodiscard]] std::string share_record_value(const ShareRecord& record);
// The same record indented by two spaces, for the player to read.
[[nodiscard]] std::string share_record_pretty(const ShareRecord& record);

// What `bench_share` answers: the record's text, indented, and the link to file it.
struct ShareAnswer {
    // `payload` and `pretty` hold finished text, so they are written as escaped JSON strings and
    // not as nested objects.
    std::string title, payload, pretty, url;
    bool in_link = false;
    bool log_ready = false;
    friend bool operator==(const ShareAnswer&, const ShareAnswer&) = default;
};
constexpr auto describe_json(json::Type<ShareAnswer>) {
    using S = ShareAnswer;
    return json::record<S>("Share", json::required("title", &S::title), json::required("payload", &S::payload),
                           json::required("pretty", &S::pretty), json::required("url", &S::url),
                           json::required("in_link", &S::in_link), json::required("log_ready", &S::log_ready));
}

// ---- link probe and update notes (text form) ----------------------------------

enum class CardMaker : unsigned char { nvidia, amd, intel };
// The enumerators reach JSON through a name table in answers.cpp, so a value added here needs a
// pair there as well. The same goes for the other enums of this section.
enum class ProbeDecision : unsigned char { only, matched, neutral, unsure, system };
enum class ProbeFormat : unsigned char { zip, program, setup, msi };
enum class ClueKind : unsigned char { dll, program, cargo, name, key, text };

// The maker is not optional: a clue always points to one, and a file without a hint has an empty
// `clues` list instead.
struct ProbeClue {
    CardMaker vendor = CardMaker::nvidia;
    ClueKind kind = ClueKind::name;
    std::string detail;
    friend bool operator==(const ProbeClue&, const ProbeClue&) = default;
};

struct ProbedFile {
    std::optional<std::string> key;
    std::string name;
    std::string url;
    std::optional<std::uint64_t> size;
    std::optional<std::string> sha256;
    ProbeFormat format = ProbeFormat::zip;
    std::optional<std::string> version;
    bool extra = false;
    std::vector<ProbeClue> clues;
    // None leaves the file without a preferred maker, even when `clues` has entries; nothing here
    // derives one from the other.
    std::optional<CardMaker> leans;
    friend bool operator==(const ProbedFile&, const ProbedFile&) = default;
};

struct DownloadProbe {
    std::string name;
    std::optional<std::string> version;
    std::string host;
    std::string link;
    std::vector<ProbedFile> files;
    // None means no file was picked, which must stay distinct from 0.
    std::optional<std::uint64_t> chosen;
    // The default is a real decision and not an "unknown" marker, so code that fills a probe has
    // to set it.
    ProbeDecision decision = ProbeDecision::only;
    std::optional<CardMaker> vendor;
    friend bool operator==(const DownloadProbe&, const DownloadProbe&) = default;
};

// A Git link probes to {"kind":"git"} alone; a download link to its offer.
[[nodiscard]] std::string link_probe_text(const std::optional<DownloadProbe>& download);
// A Git link git was asked about: {"kind":"git"}, with "unreached" and git's
// reason when it did not answer.
[[nodiscard]] std::string git_probe_text(const std::optional<std::string>& unreached);

struct NoteCommit {
    std::string sha;
    std::string title;
    // In Git a merge commit has two or more parents, an ordinary commit one and a root commit
    // none.
    std::uint64_t parent_count = 0;
    friend bool operator==(const NoteCommit&, const NoteCommit&) = default;
};

struct UpdateNotesAnswer {
    std::string base, head, url;
    // Stored separately from `commits`, so the count can be larger than the list that is sent.
    std::uint64_t total = 0;
    std::uint64_t files = 0;
    bool partial = false;
    std::string category;  // "maintenance" or "other"
    std::vector<NoteCommit> commits;
    friend bool operator==(const UpdateNotesAnswer&, const UpdateNotesAnswer&) = default;
};
// Writes compact text with the keys from `base` to `commits` in the order of the members above.
[[nodiscard]] std::string update_notes_text(const UpdateNotesAnswer& notes);

}  // namespace kelvoranth::answers
