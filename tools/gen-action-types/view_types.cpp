/*
 * Builds the TypeScript module that describes the view snapshot and the launcher's answers, and
 * checks that its hand-kept mirrors still match the real writers. Types are declared into one
 * ViewModule, which gathers both declaration text and record shapes; view_module then joins the
 * header, the declarations and the shape table. The check works on samples: the real writer and
 * the mirror each turn one into JSON, and the sets of keys at each path are compared. Value types
 * and enum names are outside that comparison, so they have to be kept in step by hand.
 */
#include "view_types.h"

#include <set>

#include "json/json.h"
#include "launcher/answers/answers.h"
#include "view/view.h"

namespace gen_action_types {

namespace view = kelvoranth::view;
namespace answers = kelvoranth::answers;
namespace bench = kelvoranth::bench;

// Answers whose writers lay their objects out by hand, or whose descriptors
// live beside those writers: mirrored here key for key, and compared with
// what the writers really write (answer_drift) so a changed writer cannot
// leave the page's types behind.
namespace mirror {

struct LogReply {
    std::uint64_t from = 0;
    std::vector<std::string> lines;
    std::uint64_t omitted = 0;
};
constexpr auto describe_json(json::Type<LogReply>) {
    return json::record<LogReply>("LogReply", json::required("from", &LogReply::from),
                                  json::required("lines", &LogReply::lines),
                                  json::required("omitted", &LogReply::omitted));
}

// These names are string values in the JSON, not keys, so a maker added to the back end has to be
// added here by hand; answer_drift will not report it.
enum class CardMaker : unsigned char { nvidia, amd, intel };
constexpr auto describe_json(json::Type<CardMaker>) {
    using enum CardMaker;
    return json::unit_enum<CardMaker>("CardMaker", {{"nvidia", nvidia}, {"amd", amd}, {"intel", intel}});
}
enum class Decision : unsigned char { only, matched, neutral, unsure, system };
constexpr auto describe_json(json::Type<Decision>) {
    using enum Decision;
    return json::unit_enum<Decision>(
        "ProbeDecision",
        {{"only", only}, {"matched", matched}, {"neutral", neutral}, {"unsure", unsure}, {"system", system}});
}
enum class Format : unsigned char { zip, program, setup, msi };
constexpr auto describe_json(json::Type<Format>) {
    using enum Format;
    return json::unit_enum<Format>("ProbeFormat", {{"zip", zip}, {"program", program}, {"setup", setup}, {"msi", msi}});
}
enum class ClueKind : unsigned char { dll, program, cargo, name, key, text };
constexpr auto describe_json(json::Type<ClueKind>) {
    using enum ClueKind;
    return json::unit_enum<ClueKind>(
        "ClueKind", {{"dll", dll}, {"program", program}, {"cargo", cargo}, {"name", name}, {"key", key}, {"text", text}});
}

struct Clue {
    CardMaker vendor{};
    ClueKind kind{};
    std::string detail;
};
constexpr auto describe_json(json::Type<Clue>) {
    return json::record<Clue>("ProbeClue", json::required("vendor", &Clue::vendor), json::required("kind", &Clue::kind),
                              json::required("detail", &Clue::detail));
}

// The optionals here are not marked as omitted, unlike those of LinkProbe: a file without a
// version or size still has those keys.
struct ProbedFile {
    std::optional<std::string> key;
    std::string name, url;
    std::optional<std::uint64_t> size;
    std::optional<std::string> sha256;
    Format format{};
    std::optional<std::string> version;
    bool extra = false;
    std::vector<Clue> clues;
    std::optional<CardMaker> leans;
};
constexpr auto describe_json(json::Type<ProbedFile>) {
    using F = ProbedFile;
    return json::record<F>("ProbedFile", json::required("key", &F::key), json::required("name", &F::name),
                           json::required("url", &F::url), json::required("size", &F::size),
                           json::required("sha256", &F::sha256), json::required("format", &F::format),
                           json::required("version", &F::version), json::required("extra", &F::extra),
                           json::required("clues", &F::clues), json::required("leans", &F::leans));
}

// One record stands for both answers, a download offer and a Git link, told apart by kind. That is
// why nearly all of its keys may be left out, though the offer is expected to write every one but
// unreached.
struct LinkProbe {
    std::string kind;
    std::string name;
    std::optional<std::string> version;
    std::string host, link;
    std::vector<ProbedFile> files;
    std::optional<std::uint64_t> chosen;
    std::optional<Decision> decision;
    std::optional<CardMaker> vendor;
    std::optional<std::string> unreached;
};
// A Git link answers {"kind":"git"}, with "unreached" when git was asked and
// did not answer: every other key is left out then.
constexpr auto describe_json(json::Type<LinkProbe>) {
    using L = LinkProbe;
    using json::required;
    return json::record<L>(
        "LinkProbe", required("kind", &L::kind), required("name", &L::name).omitted_when_empty(),
        required("version", &L::version).omitted_when_none(), required("host", &L::host).omitted_when_empty(),
        required("link", &L::link).omitted_when_empty(), required("files", &L::files).omitted_when_empty(),
        required("chosen", &L::chosen).omitted_when_none(), required("decision", &L::decision).omitted_when_none(),
        required("vendor", &L::vendor).omitted_when_none(), required("unreached", &L::unreached).omitted_when_none());
}

struct NoteCommit {
    std::string sha, title;
    std::uint64_t parent_count = 0;
};
constexpr auto describe_json(json::Type<NoteCommit>) {
    using C = NoteCommit;
    return json::record<C>("NoteCommit", json::required("sha", &C::sha), json::required("title", &C::title),
                           json::required("parent_count", &C::parent_count));
}
struct UpdateNotes {
    std::string base, head, url;
    std::uint64_t total = 0, files = 0;
    bool partial = false;
    std::string category;
    std::vector<NoteCommit> commits;
};
constexpr auto describe_json(json::Type<UpdateNotes>) {
    using U = UpdateNotes;
    return json::record<U>("UpdateNotes", json::required("base", &U::base), json::required("head", &U::head),
                           json::required("url", &U::url), json::required("total", &U::total),
                           json::required("files", &U::files), json::required("partial", &U::partial),
                           json::required("category", &U::category), json::required("commits", &U::commits));
}

// A comparison row: the aggregate's bucket and the build it belongs to.
struct ComparisonRow {
    std::string build;
    bool yours = false;
    // The bucket is the back end's own type, so its value types follow that record while the key
    // names below are spelled out by hand.
    bench::Bucket bucket;
};
constexpr auto describe_json(json::Type<ComparisonRow>) {
    using R = ComparisonRow;
    using json::required;
    // The lambdas flatten the bucket: its fields sit beside build and yours rather than under a
    // bucket key, and a plain member pointer cannot reach into a nested member. Taking and
    // returning auto& lets one accessor serve const and mutable rows. A key added to the writer's
    // row needs one more accessor here.
    return json::record<R>("ComparisonRow", required("build", &R::build), required("yours", &R::yours),
                           required(
                               "cfg", [](auto& r) -> auto& { return r.bucket.cfg; }),
                           required(
                               "gpu", [](auto& r) -> auto& { return r.bucket.gpu; }),
                           required(
                               "n", [](auto& r) -> auto& { return r.bucket.n; }),
                           required(
                               "pcs", [](auto& r) -> auto& { return r.bucket.pcs; }),
                           required(
                               "level", [](auto& r) -> auto& { return r.bucket.level; }),
                           required(
                               "fps", [](auto& r) -> auto& { return r.bucket.fps; }),
                           required(
                               "hours", [](auto& r) -> auto& { return r.bucket.hours; }),
                           required(
                               "crashes_per_hour", [](auto& r) -> auto& { return r.bucket.crashes_per_hour; }),
                           required(
                               "mem", [](auto& r) -> auto& { return r.bucket.mem; }),
                           required(
                               "tel", [](auto& r) -> auto& { return r.bucket.tel; }),
                           required(
                               "kp", [](auto& r) -> auto& { return r.bucket.kp; }));
}
struct ComparisonClass {
    std::string gpu;
    std::vector<ComparisonRow> rows;
};
constexpr auto describe_json(json::Type<ComparisonClass>) {
    return json::record<ComparisonClass>("ComparisonClass", json::required("gpu", &ComparisonClass::gpu),
                                         json::required("rows", &ComparisonClass::rows));
}
struct BenchComparison {
    std::string status;
    bool fetching = false;
    std::optional<std::string> generated;
    answers::ComparisonThreshold threshold;
    std::optional<std::string> your_class, matched;
    std::optional<std::uint64_t> yours;
    std::vector<ComparisonClass> classes;
};
constexpr auto describe_json(json::Type<BenchComparison>) {
    using B = BenchComparison;
    using json::required;
    return json::record<B>("BenchComparison", required("status", &B::status), required("fetching", &B::fetching),
                           required("generated", &B::generated), required("threshold", &B::threshold),
                           required("your_class", &B::your_class), required("matched", &B::matched),
                           required("yours", &B::yours), required("classes", &B::classes));
}

}  // namespace mirror

namespace {

// Part of the compared text: a changed word here makes the existing output stale under --check.
constexpr std::string_view view_file_header =
    "// Generated by tools/gen-action-types from the back end's view records: do not\n"
    "// edit. The C++ test view_types_fresh fails while this file differs from what\n"
    "// the generator writes; `cmake --build --preset dev --target view_types`\n"
    "// writes it again.\n";

template <class T>
std::string declare(ViewModule& m) {
    return Written<json::CodecOf<T>>::ref(m);
}

// Items a and b give ['a', 'b'], and an empty list gives []. Items are quoted without escaping, so
// they must hold no single quote or backslash.
std::string quoted_list(const std::vector<std::string>& items) {
    std::vector<std::string> out;
    for (const std::string& item : items) out.push_back(gen_action_types::quoted(item));
    return fmt::format("[{}]", fmt::join(out, ", "));
}

// Has to run after the declare calls, since the shapes in m are gathered as types are declared.
std::string shape_table(const ViewModule& m) {
    std::string text =
        "\n// Each record's keys in writing order, the keys it may leave out, and the\n"
        "// record found under a key (as the value, in each list element or in each\n"
        "// map value).\n"
        "export interface RecordShape {\n"
        "  keys: readonly string[];\n"
        "  omissible: readonly string[];\n"
        "  nested: Readonly<Record<string, readonly ['one' | 'list' | 'map', string]>>;\n"
        "}\n\nexport const RECORD_SHAPES = {\n";
    for (const auto& [name, shape] : m.shapes()) {
        std::vector<std::string> nested;
        // A key rows whose shape is list and whose record is R becomes rows: ['list', 'R']. Keys
        // and record names go in bare, so each has to be a property name TypeScript accepts
        // unquoted.
        for (const auto& [key, inner] : shape.nested)
            nested.push_back(fmt::format("{}: [{}, {}]", key, gen_action_types::quoted(inner.shape),
                                         gen_action_types::quoted(inner.record)));
        const std::string nested_text = nested.empty() ? "{}" : fmt::format("{{ {} }}", fmt::join(nested, ", "));
        text += fmt::format("  {}: {{\n    keys: {},\n    omissible: {},\n    nested: {},\n  }},\n", name,
                            quoted_list(shape.keys), quoted_list(shape.omissible), nested_text);
    }
    // The satisfies clause checks the table against RecordShape without widening it, so RecordName
    // stays a union of the actual names.
    text += "} as const satisfies Record<string, RecordShape>;\n";
    text += "\nexport type RecordName = keyof typeof RECORD_SHAPES;\n";
    return text;
}

// The keys of every object in a written document, merged per path.
void collect_keys(const json::Value& value, const std::string& path, std::map<std::string, std::set<std::string>>& out) {
    if (const json::Object* object = value.if_object()) {
        // Indexing first records the path even for an object with no keys, so an empty object and
        // an absent one compare as different.
        std::set<std::string>& keys = out[path];
        for (const auto& [key, inner] : *object) {
            keys.insert(key);
            // Starting from probe_link, a files list holding one object with the key sha256 gives
            // two entries: probe_link with files, and probe_link.files[] with sha256.
            collect_keys(inner, path + "." + key, out);
        }
    } else if (const json::Array* array = value.if_array()) {
        // All elements share one path, so their keys are merged, and an empty array leaves no path
        // behind. Scalars and null add nothing beyond their own key.
        for (const json::Value& element : *array) collect_keys(element, path + "[]", out);
    }
}

// Sends the mirror sample through its own descriptors and back through the parser, so both sides
// reach collect_keys as the same kind of value. Returns an empty string on a match, otherwise a
// message about what differs.
template <class Mirror>
std::string compare_written(std::string_view what, const json::Value& written, const Mirror& sample) {
    const auto mirrored = json::parse_text(json::write_compact(sample));
    if (!mirrored) return fmt::format("{}: the mirror could not be written\n", what);
    std::map<std::string, std::set<std::string>> have, want;
    collect_keys(written, std::string(what), have);
    collect_keys(*mirrored, std::string(what), want);
    if (have == want) return {};
    std::string text;
    // Walks the writer's paths only. Indexing want creates an empty set where the mirror lacks the
    // path, so the message then shows {} for the generator.
    for (const auto& [path, keys] : have)
        if (want[path] != keys)
            text += fmt::format("{}: the writer writes {{{}}}, the generator declares {{{}}}\n", path,
                                fmt::join(keys, ","), fmt::join(want[path], ","));
    // The text is still empty when the extra paths are all on the mirror's side, for example when
    // the writer's list is empty but the sample's holds an object; the general message covers
    // that.
    return text.empty() ? fmt::format("{}: the writer and the generator differ\n", what) : text;
}

std::string compare_text(std::string_view what, const std::string& written_text, const auto& sample) {
    const auto written = json::parse_text(written_text);
    if (!written) return fmt::format("{}: the writer's text does not parse\n", what);
    return compare_written(what, *written, sample);
}

}  // namespace

// An empty result means every sample matched. The comparisons all run and their messages are
// joined, so one run shows each mirror that has drifted. The --view mode stops on a non-empty
// result before it reads or writes the file.
std::string answer_drift() {
    std::string drift;
    // Samples with one of everything, so nested objects are written too.
    drift += compare_text("log", view::log_reply_text(view::LogReply{}), mirror::LogReply{});

    // Default values are enough for the file and the clue because only keys are compared, but both
    // must exist or their paths would be missing.
    answers::DownloadProbe probe;
    probe.files.push_back(answers::ProbedFile{});
    probe.files.back().clues.push_back(answers::ProbeClue{});
    mirror::LinkProbe probe_mirror;
    probe_mirror.kind = "download";
    // These texts are arbitrary apart from not being empty; an empty one would drop its key and
    // look like drift.
    probe_mirror.name = "n";
    probe_mirror.host = "h";
    probe_mirror.link = "l";
    probe_mirror.files.push_back(mirror::ProbedFile{});
    probe_mirror.files.back().clues.push_back(mirror::Clue{});
    probe_mirror.decision = mirror::Decision::only;
    // The mirror writes the keys left out when empty only when they hold
    // something; the real offer always writes them.
    probe_mirror.version = "v";
    // Zero is a value, so the key is written; only an unset optional is left out.
    probe_mirror.chosen = 0;
    probe_mirror.vendor = mirror::CardMaker::nvidia;
    drift += compare_text("probe_link", answers::link_probe_text(probe), probe_mirror);
    // With only kind set the mirror writes a single key, which the writer has to match for a Git
    // link, passed as nullopt. Neither this sample nor the offer above sets unreached.
    mirror::LinkProbe git_mirror;
    git_mirror.kind = "git";
    drift += compare_text("probe_link (git)", answers::link_probe_text(std::nullopt), git_mirror);

    answers::UpdateNotesAnswer notes;
    notes.commits.push_back(answers::NoteCommit{});
    mirror::UpdateNotes notes_mirror;
    notes_mirror.commits.push_back(mirror::NoteCommit{});
    drift += compare_text("project_update_notes", answers::update_notes_text(notes), notes_mirror);

    answers::BenchComparisonAnswer comparison;
    // One class with one row reaches bench_comparison.classes[].rows[], the level where the
    // flattened bucket keys are checked.
    comparison.classes.push_back(answers::ComparisonClass{"gpu", {answers::ComparisonRow{}}});
    mirror::BenchComparison comparison_mirror;
    comparison_mirror.classes.push_back(mirror::ComparisonClass{"gpu", {mirror::ComparisonRow{}}});
    drift += compare_written("bench_comparison", answers::community_view_to_value(comparison), comparison_mirror);
    return drift;
}

// Four of the seven roots declared here are mirrors, the same ones answer_drift checks; the others
// are declared straight from their back-end types. A new mirrored answer needs both a declare line
// here and a sample there.
std::string view_module() {
    ViewModule m;
    declare<view::View>(m);
    declare<mirror::LogReply>(m);
    declare<answers::ModCatalogAnswer>(m);
    declare<mirror::BenchComparison>(m);
    declare<answers::ShareAnswer>(m);
    declare<mirror::LinkProbe>(m);
    declare<mirror::UpdateNotes>(m);

    std::string text(view_file_header);
    for (const std::string& declaration : m.declarations()) text += "\n" + declaration;
    text += shape_table(m);
    return text;
}

}  // namespace gen_action_types
