/*
 * Turns the answer structs into JSON by two routes. The community comparison becomes a
 * `json::Value` that is extended by hand with its classes, while the share record, link offer and
 * update notes are written straight to text from their `describe_json` tables. Those tables fix
 * the key names and their order, so reordering the entries changes the text that is produced. The
 * share record and the link offer are adjusted just before writing: one has its bands brought to
 * six, the other gets a leading `kind`.
 */
#include "launcher/answers/answers.h"

#include "json/value.h"
#include "json/writer.h"

namespace kelvoranth::answers {

// Every key but the classes, which carry the aggregate's own buckets.
constexpr auto describe_json(json::Type<BenchComparisonAnswer>) {
    using B = BenchComparisonAnswer;
    // This table is visible in this source only, so code including the header has to call
    // `community_view_to_value`, which also adds the classes left out here.
    return json::record<B>("BenchComparison", json::required("status", &B::status),
                           json::required("fetching", &B::fetching), json::optional("generated", &B::generated),
                           json::required("threshold", &B::threshold), json::optional("your_class", &B::your_class),
                           json::optional("matched", &B::matched), json::optional("yours", &B::yours));
}

constexpr auto describe_json(json::Type<ShareFps>) {
    using F = ShareFps;
    return json::record<F>("FpsStats", json::required("n", &F::n), json::required("t0", &F::t0),
                           json::required("t1", &F::t1), json::required("avg", &F::avg), json::required("med", &F::med),
                           json::required("p5", &F::p5), json::required("p1", &F::p1),
                           json::required("bands", &F::bands), json::optional("iv", &F::iv));
}
constexpr auto describe_json(json::Type<ShareTelemetry>) {
    using T = ShareTelemetry;
    return json::record<T>("Telemetry", json::optional("rv", &T::rv), json::optional("ttff", &T::ttff),
                           json::optional("shp", &T::shp), json::optional("pmade", &T::pmade),
                           json::optional("ploaded", &T::ploaded), json::optional("prej", &T::prej),
                           json::optional("prefused", &T::prefused), json::optional("mguard", &T::mguard),
                           json::optional("devrm", &T::devrm), json::optional("dips", &T::dips));
}
constexpr auto describe_json(json::Type<ShareDiag>) {
    using D = ShareDiag;
    return json::record<D>("Diag", json::required("kp", &D::kp), json::required("fix", &D::fix),
                           json::optional("agi", &D::agi), json::required("sw", &D::sw));
}
constexpr auto describe_json(json::Type<ShareRecord>) {
    using S = ShareRecord;
    using json::optional;
    using json::required;
    // The text follows the order of this table, not the order of the struct's members; the two
    // agree today, and a new field needs an entry here before it appears in the output.
    return json::record<S>("ShareRecord", required("v", &S::v), required("lv", &S::lv), required("p", &S::p),
                           required("b", &S::b), required("os", &S::os), optional("osb", &S::osb),
                           optional("run", &S::run), required("gpu", &S::gpu), required("gvend", &S::gvend),
                           optional("drv", &S::drv), required("vram", &S::vram), required("ram", &S::ram),
                           required("cpu", &S::cpu), required("cfg", &S::cfg), optional("fps", &S::fps),
                           required("len", &S::len), required("exit", &S::exit), required("mem", &S::mem),
                           required("tel", &S::tel), required("diag", &S::diag), required("log", &S::log));
}

// The JSON spellings are separate from the enumerators, so an enumerator can be renamed without
// changing the text. A new one needs its own pair here.
constexpr auto describe_json(json::Type<CardMaker>) {
    return json::unit_enum<CardMaker>(
        "CardMaker", {{"nvidia", CardMaker::nvidia}, {"amd", CardMaker::amd}, {"intel", CardMaker::intel}});
}
constexpr auto describe_json(json::Type<ProbeDecision>) {
    using enum ProbeDecision;
    return json::unit_enum<ProbeDecision>(
        "Decision", {{"only", only}, {"matched", matched}, {"neutral", neutral}, {"unsure", unsure}, {"system", system}});
}
constexpr auto describe_json(json::Type<ProbeFormat>) {
    using enum ProbeFormat;
    return json::unit_enum<ProbeFormat>("Format", {{"zip", zip}, {"program", program}, {"setup", setup}, {"msi", msi}});
}
constexpr auto describe_json(json::Type<ClueKind>) {
    using enum ClueKind;
    return json::unit_enum<ClueKind>(
        "ClueKind", {{"dll", dll}, {"program", program}, {"cargo", cargo}, {"name", name}, {"key", key}, {"text", text}});
}
constexpr auto describe_json(json::Type<ProbeClue>) {
    using C = ProbeClue;
    return json::record<C>("Clue", json::required("vendor", &C::vendor), json::required("kind", &C::kind),
                           json::required("detail", &C::detail));
}
constexpr auto describe_json(json::Type<ProbedFile>) {
    using F = ProbedFile;
    // Both `key` and `leans` may be none, whereas `clues` is required and an empty list is still
    // written.
    return json::record<F>("ProbedFile", json::optional("key", &F::key), json::required("name", &F::name),
                           json::required("url", &F::url), json::optional("size", &F::size),
                           json::optional("sha256", &F::sha256), json::required("format", &F::format),
                           json::optional("version", &F::version), json::required("extra", &F::extra),
                           json::required("clues", &F::clues), json::optional("leans", &F::leans));
}

// The offer with the fixed first key `kind`.
struct DownloadOffer {
    // An ordinary member rather than a constant, so the table can describe it like the other
    // fields; `link_probe_text` sets it explicitly.
    std::string kind = "download";
    DownloadProbe probe;
};
constexpr auto describe_json(json::Type<DownloadOffer>) {
    using O = DownloadOffer;
    // The accessors lift the nested probe's fields to the same level as `kind`, so no `probe` key
    // appears. Each returns a reference through `auto&`, which follows the constness of the offer
    // and avoids copying the file list.
    return json::record<O>("LinkProbe", json::required("kind", &O::kind),
                           json::required(
                               "name", [](auto& o) -> auto& { return o.probe.name; }),
                           json::optional(
                               "version", [](auto& o) -> auto& { return o.probe.version; }),
                           json::required(
                               "host", [](auto& o) -> auto& { return o.probe.host; }),
                           json::required(
                               "link", [](auto& o) -> auto& { return o.probe.link; }),
                           json::required(
                               "files", [](auto& o) -> auto& { return o.probe.files; }),
                           json::optional(
                               "chosen", [](auto& o) -> auto& { return o.probe.chosen; }),
                           json::required(
                               "decision", [](auto& o) -> auto& { return o.probe.decision; }),
                           json::optional(
                               "vendor", [](auto& o) -> auto& { return o.probe.vendor; }));
}

constexpr auto describe_json(json::Type<NoteCommit>) {
    using C = NoteCommit;
    return json::record<C>("Commit", json::required("sha", &C::sha), json::required("title", &C::title),
                           json::required("parent_count", &C::parent_count));
}
constexpr auto describe_json(json::Type<UpdateNotesAnswer>) {
    using U = UpdateNotesAnswer;
    // `total` and `files` are written as given and are not computed from the length of `commits`.
    return json::record<U>("UpdateNotes", json::required("base", &U::base), json::required("head", &U::head),
                           json::required("url", &U::url), json::required("total", &U::total),
                           json::required("files", &U::files), json::required("partial", &U::partial),
                           json::required("category", &U::category), json::required("commits", &U::commits));
}

// Builds the top level from the table, then one entry per class with its rows, keeping the order
// of both vectors. An answer without classes still gets an empty `classes` array.
json::Value community_view_to_value(const BenchComparisonAnswer& answer) {
    json::Value base = json::to_value(answer);
    // The object is moved out of `base`, which is not used again; a value that is not an object
    // would give an empty one to fill.
    json::Object top = base.if_object() != nullptr ? std::move(*base.if_object()) : json::Object{};
    json::Array classes;
    for (const ComparisonClass& group : answer.classes) {
        json::Array rows;
        for (const ComparisonRow& row : group.rows) {
            json::Value value = row.bucket.to_value();
            if (json::Object* object = value.if_object()) {
                // The build's name and the player's mark are merged into the bucket's own object,
                // so they sit beside its figures. `insert_or_assign` lets these two win over
                // bucket keys of the same name.
                object->insert_or_assign("build", json::Value(row.build));
                object->insert_or_assign("yours", json::Value(row.yours));
            }
            rows.push_back(std::move(value));
        }
        json::Object entry;
        entry.emplace("gpu", json::Value(group.gpu));
        entry.emplace("rows", json::Value(std::move(rows)));
        classes.emplace_back(std::move(entry));
    }
    top.insert_or_assign("classes", json::Value(std::move(classes)));
    return json::Value(std::move(top));
}

namespace {

// The record's bands are always written as six.
std::string write_share_record(const ShareRecord& record, json::WriteOptions layout) {
    // A record without fps figures, or with six bands already, is written as it stands, which
    // avoids the copy below.
    if (!record.fps || record.fps->bands.size() == 6) return json::write_with(record, layout);
    ShareRecord six = record;
    // Works on a copy, so the caller's record keeps its own bands. Two bands {3, 5} become {3, 5,
    // 0, 0, 0, 0}; with eight, the last two are dropped.
    six.fps->bands.resize(6, 0);
    return json::write_with(six, layout);
}

}  // namespace

// Shares `write_share_record` with the indented form, so both texts carry the same six bands and
// differ in layout only.
std::string share_record_value(const ShareRecord& record) { return write_share_record(record, json::compact_layout); }

// Numbers as in the compact text: the record float layout, not the settings one.
std::string share_record_pretty(const ShareRecord& record) {
    return write_share_record(record, json::pretty_value_layout);
}

std::string link_probe_text(const std::optional<DownloadProbe>& download) {
    if (!download) return R"({"kind":"git"})";
    // The probe is copied into the offer, which lives just for this call.
    return json::write_compact(DownloadOffer{"download", *download});
}

std::string git_probe_text(const std::optional<std::string>& unreached) {
    // No reason means git answered, and the text is then the same as for a plain Git link.
    if (!unreached) return link_probe_text(std::nullopt);
    json::Object object;
    // A present but empty reason still adds `unreached`, because the test above asks whether the
    // optional is set, not whether its text is empty.
    object.emplace("kind", "git");
    object.emplace("unreached", *unreached);
    return json::to_text(json::Value(std::move(object)));
}

std::string update_notes_text(const UpdateNotesAnswer& notes) { return json::write_compact(notes); }

}  // namespace kelvoranth::answers
