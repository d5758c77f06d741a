/*
 * Checks how a JSON manifest of known problems becomes entries, and which entries then apply to a
 * player's setup. Small helpers assemble manifest text; `read_known_problems` turns it into
 * entries or a single error sentence, and `load_known_problems` does so for the built-in manifest.
 * The matching tables feed such entries to one matcher for entries with advice, which looks at the
 * PC, and to another for symptoms, which looks at the texts. Both also weigh the project and the
 * switches set in the environment. The matching tests take loading for granted, so a fault in
 * reading shows up in them too.
 */
#include "records/known_problems.h"

#include <gtest/gtest.h>

#include "records/known_problem_matching.h"
#include "support/row_name.h"

namespace kelvoranth::known_problems {
namespace {

// A valid symptom entry and a valid advice entry, with parts replaced by `extra`
// (later keys are added after the valid ones, so a repeated key is a second one).
std::string symptom_entry(const std::string& id, const std::string& fields = "") {
    // The id goes in unescaped, so a row can pass JSON escapes: `" \\t "` in C++ arrives as
    // backslash and t, which the reader turns into a tab.
    return R"({"id":")" + id +
           R"(","project":"quastel","switch":"QUASTEL_X=1","summary":"s","source":"src","status":"confirmed")" +
           fields + "}";
}
// `fields` lands in the outer entry, before `advice`, not inside it. The text ends with the two
// braces closing advice and entry, which `with_advice_key` relies on.
std::string advice_entry(const std::string& id, const std::string& when, const std::string& fields = "") {
    return R"({"id":")" + id + R"(","project":"quastel","switch":"QUASTEL_X=1","summary":"s","source":"src",)" +
           R"("status":"confirmed")" + fields + R"(,"advice":{"switch":"QUASTEL_Y=2","evidence":"self_reported",)" +
           R"("source":"doc","when":)" + when + "}}";
}
// Replaces the first "confirmed", nine characters long, so the entry must contain that word and
// must not have it in its id. Without it, `replace` would throw for a position past the end.
std::string retired(std::string entry) { return entry.replace(entry.find("confirmed"), 9, "retired"); }
// Cuts off the two closing braces, adds a key inside `advice` and closes both again. On a symptom
// entry, which ends with one brace, the cut would damage the last value.
std::string with_advice_key(const std::string& entry) { return entry.substr(0, entry.size() - 2) + R"(,"why":1}})"; }
// `extra` goes behind the entries array and must bring its own leading comma, as it becomes a
// further key of the top-level object.
std::string manifest(int schema, const std::vector<std::string>& entries, const std::string& extra = "") {
    std::string text = R"({"schema":)" + std::to_string(schema) + R"(,"entries":[)";
    for (std::size_t i = 0; i < entries.size(); ++i) text += (i ? "," : "") + entries[i];
    return text + "]" + extra + "}";
}

// Shared by two suites that read `error` differently. `ManifestChecks` wants the whole sentence,
// and an empty one means the text loads. `ManifestReadFaults` expects a failure in every row and
// looks for `error` as a part of the message, so there an empty one sets no demand on the wording.
struct LoadCase {
    const char* name;
    std::string text;
    std::string error;  // empty: loads
};

// The rows fix the order of the checks as well as their wording. An entry is checked completely
// before the next one: in `first_failing_entry_decides` the empty symptom of the first entry wins
// over the missing id of the second. Within an entry, a bad vendor or a blank symptom is named
// before the rule that advice may not be combined with them. Reordering the checks changes the
// sentence users get and fails here.
class ManifestChecks : public ::testing::TestWithParam<LoadCase> {};

TEST_P(ManifestChecks, RefuseTheWholeLoadWithTheFirstFaultsSentence) {
    const auto loaded = read_known_problems(GetParam().text);
    if (GetParam().error.empty()) {
        EXPECT_TRUE(loaded.has_value()) << loaded.error();
    } else {
        ASSERT_FALSE(loaded.has_value());
        EXPECT_EQ(loaded.error(), GetParam().error);
    }
}

// After this start comes the condition as name and value: RAM sizes with a decimal point, so 0 is
// shown as `RamGbAtMost(0.0)`, builds as whole numbers, texts in quotes. Rows using it need an
// entry with the id a.
const std::string bad_value = "a: advice.when has a condition with a bad value: ";
// Some limits are easy to miss. Schema 1 still loads as long as no entry has advice. An id of
// blanks counts as none, yet ids are compared untrimmed, so "a" and " a " may stand together. A
// null vendor or symptom counts as absent, a blank symptom does not. `windows_only` can be true or
// left out, but not false. In `first_bad_condition_named` 8 GB passes, -1 is reported, and the
// build 0 behind it goes unmentioned.
INSTANTIATE_TEST_SUITE_P(
    Sentences, ManifestChecks,
    ::testing::Values(
        LoadCase{"empty_entries_load", manifest(2, {}), ""},
        LoadCase{"schema_1_symptoms_load", manifest(1, {symptom_entry("a")}), ""},
        LoadCase{"schema_0", manifest(0, {}), "schema 0 is not supported (expected 2)"},
        LoadCase{"schema_3", manifest(3, {}), "schema 3 is not supported (expected 2)"},
        LoadCase{"blank_id", manifest(2, {symptom_entry(" \\t ")}), "an entry has no id"},
        LoadCase{"id_twice", manifest(2, {symptom_entry("a"), symptom_entry("a")}), "the id a is used twice"},
        LoadCase{"ids_differing_by_blanks", manifest(2, {symptom_entry("a"), symptom_entry(" a ")}), ""},
        LoadCase{
            "project_with_owner",
            manifest(
                2,
                {R"({"id":"a","project":"o/quastel","switch":"QUASTEL_X=1","summary":"s","source":"s","status":"confirmed"})"}),
            "a: project must be a repo name without its owner"},
        LoadCase{
            "project_with_backslash",
            manifest(
                2,
                {R"({"id":"a","project":"o\\q","switch":"QUASTEL_X=1","summary":"s","source":"s","status":"confirmed"})"}),
            "a: project must be a repo name without its owner"},
        LoadCase{
            "project_blank",
            manifest(
                2,
                {R"({"id":"a","project":"  ","switch":"QUASTEL_X=1","summary":"s","source":"s","status":"confirmed"})"}),
            "a: project must be a repo name without its owner"},
        LoadCase{"vendor_in_capitals", manifest(2, {symptom_entry("a", R"(,"gpu_vendor":"NVIDIA")")}),
                 "a: gpu_vendor NVIDIA is not nvidia, amd or intel"},
        LoadCase{"vendor_null_is_absent", manifest(2, {symptom_entry("a", R"(,"gpu_vendor":null,"symptom":null)")}), ""},
        LoadCase{"symptom_empty", manifest(2, {symptom_entry("a", R"(,"symptom":" ")")}),
                 "a: symptom is empty; leave it out instead"},
        LoadCase{
            "switch_bad",
            manifest(
                2,
                {R"({"id":"a","project":"q","switch":"QUASTEL_X=1=2","summary":"s","source":"s","status":"confirmed"})"}),
            "a: switch must be QUASTEL_NAME=value"},
        LoadCase{
            "source_blank",
            manifest(
                2,
                {R"({"id":"a","project":"q","switch":"QUASTEL_X=1","summary":"s","source":"\n","status":"confirmed"})"}),
            "a: summary and source are required"},
        LoadCase{
            "summary_blank",
            manifest(
                2, {R"({"id":"a","project":"q","switch":"QUASTEL_X=1","summary":"","source":"s","status":"confirmed"})"}),
            "a: summary and source are required"},
        LoadCase{"advice_needs_schema_2", manifest(1, {advice_entry("a", R"([{"windows_only":true}])")}),
                 "a: advice needs schema 2"},
        LoadCase{"advice_with_vendor",
                 manifest(2, {advice_entry("a", R"([{"windows_only":true}])", R"(,"gpu_vendor":"amd")")}),
                 "a: an entry with advice names its hardware in advice.when, not gpu_vendor or symptom"},
        LoadCase{"advice_with_symptom",
                 manifest(2, {advice_entry("a", R"([{"windows_only":true}])", R"(,"symptom":"black")")}),
                 "a: an entry with advice names its hardware in advice.when, not gpu_vendor or symptom"},
        LoadCase{"advice_blank_symptom_first",
                 manifest(2, {advice_entry("a", R"([{"windows_only":true}])", R"(,"symptom":"\t")")}),
                 "a: symptom is empty; leave it out instead"},
        LoadCase{
            "advice_switch_bad",
            manifest(
                2,
                {R"({"id":"a","project":"q","switch":"QUASTEL_X=1","summary":"s","source":"s","status":"confirmed",)"
                 R"("advice":{"switch":"QUASTEL_Y=a;b","evidence":"two_machine_ab","source":"d","when":[{"windows_only":true}]}})"}),
            "a: advice.switch must be QUASTEL_NAME=value"},
        LoadCase{
            "advice_source_blank",
            manifest(
                2,
                {R"({"id":"a","project":"q","switch":"QUASTEL_X=1","summary":"s","source":"s","status":"confirmed",)"
                 R"("advice":{"switch":"QUASTEL_Y=2","evidence":"two_machine_ab","source":" ","when":[{"windows_only":true}]}})"}),
            "a: advice.source is required"},
        LoadCase{"advice_bad_vendor_first",
                 manifest(2, {advice_entry("a", R"([{"windows_only":true}])", R"(,"gpu_vendor":"Amd")")}),
                 "a: gpu_vendor Amd is not nvidia, amd or intel"},
        LoadCase{"advice_when_empty", manifest(2, {advice_entry("a", "[]")}),
                 "a: advice.when needs at least one hardware condition"},
        LoadCase{"ram_at_most_zero", manifest(2, {advice_entry("a", R"([{"ram_gb_at_most":0}])")}),
                 bad_value + "RamGbAtMost(0.0)"},
        LoadCase{"ram_negative", manifest(2, {advice_entry("a", R"([{"ram_gb_at_least":-2.5}])")}),
                 bad_value + "RamGbAtLeast(-2.5)"},
        LoadCase{"build_zero", manifest(2, {advice_entry("a", R"([{"os_build_at_least":0}])")}),
                 bad_value + "OsBuildAtLeast(0)"},
        LoadCase{"windows_only_false",
                 manifest(2, {advice_entry("a", R"([{"ram_gb_at_most":16.5},{"windows_only":false}])")}),
                 bad_value + "WindowsOnly(false)"},
        LoadCase{"when_vendor_in_capitals", manifest(2, {advice_entry("a", R"([{"gpu_vendor":"NVIDIA"}])")}),
                 bad_value + "GpuVendor(\"NVIDIA\")"},
        LoadCase{"first_bad_condition_named",
                 manifest(
                     2, {advice_entry("a", R"([{"ram_gb_at_least":8},{"ram_gb_at_most":-1},{"os_build_at_least":0}])")}),
                 bad_value + "RamGbAtMost(-1.0)"},
        LoadCase{"name_blank", manifest(2, {advice_entry("a", R"([{"gpu_name_contains":"  "}])")}),
                 bad_value + "GpuNameContains(\"  \")"},
        LoadCase{"ram_16_and_16_5_good",
                 manifest(2, {advice_entry("a", R"([{"ram_gb_at_most":16},{"ram_gb_at_least":16.5}])")}), ""},
        LoadCase{"first_failing_entry_decides", manifest(2, {symptom_entry("a", R"(,"symptom":"")"), symptom_entry(" ")}),
                 "a: symptom is empty; leave it out instead"}),
    kv_test::RowName{});

// The reader's own words follow the fixed start; only that start is ours.
class ManifestReadFaults : public ::testing::TestWithParam<LoadCase> {};

TEST_P(ManifestReadFaults, AreNamedByTheReader) {
    const auto loaded = read_known_problems(GetParam().text);
    // Stops the test here on a text that loaded, since there would be no error to read below.
    ASSERT_FALSE(loaded.has_value());
    EXPECT_TRUE(loaded.error().starts_with("not a valid known-problems manifest: ")) << loaded.error();
    EXPECT_NE(loaded.error().find(GetParam().error), std::string::npos) << loaded.error();
}

// These texts fail while being read, before the checks on content. A schema of -2 or 2.5 does not
// fit the field's type and ends here, while 0 and 3 are read and then refused with the sentence
// about support. A condition must be an object with exactly one key, so two keys or a bare word
// are read faults too. Unknown and repeated keys are refused, not skipped, so a misspelt key
// cannot go unnoticed.
INSTANTIATE_TEST_SUITE_P(
    Reader, ManifestReadFaults,
    ::testing::Values(
        LoadCase{"unknown_top_key", manifest(2, {}, R"(,"extra":1)"), "extra"},
        LoadCase{"unknown_entry_key", manifest(2, {symptom_entry("a", R"(,"notes":"x")")}), "notes"},
        LoadCase{"repeated_entry_key", manifest(2, {symptom_entry("a", R"(,"id":"b")")}), "duplicate field `id`"},
        LoadCase{
            "missing_field",
            R"({"schema":2,"entries":[{"id":"a","project":"q","switch":"QUASTEL_X=1","source":"s","status":"confirmed"}]})",
            "missing field `summary`"},
        LoadCase{"unknown_status",
                 manifest(
                     2,
                     {R"({"id":"a","project":"q","switch":"QUASTEL_X=1","summary":"s","source":"s","status":"fixed"})"}),
                 "fixed"},
        LoadCase{"unknown_advice_key", manifest(2, {with_advice_key(advice_entry("a", R"([{"windows_only":true}])"))}),
                 "why"},
        LoadCase{"condition_with_two_keys",
                 manifest(2, {advice_entry("a", R"([{"windows_only":true,"ram_gb_at_most":8}])")}), ""},
        LoadCase{"condition_bare_text", manifest(2, {advice_entry("a", R"(["windows_only"])")}), ""},
        LoadCase{"negative_schema", R"({"schema":-2,"entries":[]})", ""},
        LoadCase{"fractional_schema", R"({"schema":2.5,"entries":[]})", ""},
        LoadCase{"trailing_text", manifest(2, {}) + " x", ""}),
    kv_test::RowName{});

// Pins the shipped manifest, so adding, removing or reordering an entry means changing this test.
// The ids also stand in `workers` and `black`, which the matching tables expect.
TEST(BuiltInManifest, LoadsWithItsTwoEntriesInOrder) {
    const auto loaded = load_known_problems();
    ASSERT_TRUE(loaded.has_value()) << loaded.error();
    EXPECT_EQ(loaded->schema, 2U);
    ASSERT_EQ(loaded->entries.size(), 2U);
    const Entry& symptom = loaded->entries[0];
    EXPECT_EQ(symptom.id, "quastel-inplace-black-surfaces");
    EXPECT_EQ(symptom.symptom, "black surface");
    EXPECT_EQ(symptom.switch_text, "QUASTEL_INPLACE=1");
    EXPECT_FALSE(symptom.advice);
    const Entry& advice = loaded->entries[1];
    EXPECT_EQ(advice.id, "quastel-nvidia-commit-pipeline-workers");
    EXPECT_EQ(advice.project, "Quastel-NVIDIA");
    ASSERT_TRUE(advice.advice);
    EXPECT_EQ(advice.advice->switch_text, "QUASTEL_PIPELINE_WORKERS=2");
    // Alternatives are chosen by position, so moving one inside `Condition` changes what is
    // compared here. Position 3 with 16.0 is the upper RAM limit, and position 5 is the Windows
    // condition; both must hold for the advice to apply.
    EXPECT_EQ(advice.advice->when, (std::vector<Condition>{Condition(std::in_place_index<3>, 16.0),
                                                           Condition(std::in_place_index<5>, true)}));
    EXPECT_TRUE(advice.source.find("/Quastel-NVIDIA docs/windows-memory.md (v2026.11.29.01)") != std::string::npos);
}

// After the prefix the name needs at least one character, and lower case is refused there. The
// value may hold letters, digits, dot, hyphen and underscore, but not be empty. A second equals
// sign, a semicolon or a dollar form is refused, so one switch stays one plain assignment. This is
// stricter than the look at the player's environment, where `NAME=` with nothing behind it counts
// as set.
TEST(SwitchGrammar, NameValueAndPrefix) {
    for (const char* good : {"QUASTEL_INPLACE=1", "QUASTEL_PIPELINE_WORKERS=2", "QUASTEL_A_9=v.1-x_Y"})
        EXPECT_TRUE(is_valid_switch(good)) << good;
    for (const char* bad : {"QUASTEL_=1", "QUASTEL_X", "QUASTEL_X=", "QUASTEL_x=1", "quastel_X=1", "QUASTEL_X=a=b",
                            "QUASTEL_X=$(x)", "QUASTEL_X=a;b", "QUAS=1", "=1"})
        EXPECT_FALSE(is_valid_switch(bad)) << bad;
}

// The PC summaries the matching tables use.
records::PcSummary pc(std::optional<double> ram, bool windows = true,
                      std::vector<records::GpuSummary> gpus = {{std::string("nvidia"), "NVIDIA GeForce RTX 4060"}}) {
    // Leaves `os_build` unset, so a build condition cannot hold unless `with_build` adds a number.
    // The row for a PC that was not probed uses a bare `PcSummary` instead, because this helper
    // marks its result as probed.
    records::PcSummary summary;
    summary.probed = true;
    summary.probed_on_windows = windows;
    summary.ram_gb = ram;
    summary.gpus = std::move(gpus);
    return summary;
}

records::PcSummary with_build(records::PcSummary summary, std::uint32_t build) {
    summary.os_build = build;
    return summary;
}

// Loaded on first use and then shared by the tests. The load is not checked here;
// `BuiltInManifest` does that. Callers that change entries must work on a copy.
const std::vector<Entry>& builtin_entries() {
    static const std::vector<Entry> entries = load_known_problems().value().entries;
    return entries;
}

// Keeps the matcher's order, so comparing the ids also checks that matches come out in the order
// of the manifest.
std::vector<std::string> ids(const EntryRefs& refs) {
    std::vector<std::string> out;
    for (const Entry& e : refs) out.push_back(e.id);
    return out;
}

struct AdviceCase {
    const char* name;
    std::string project;
    records::PcSummary pc;
    std::string env;
    std::vector<std::string> ids;
    std::string manifest_text;  // empty: the built-in one
};

class AdviceMatching : public ::testing::TestWithParam<AdviceCase> {};

// An empty `ids` means that nothing may match. The comparison covers the whole list, so an entry
// too many fails just like one too few.
TEST_P(AdviceMatching, HoldsOnlyWhereEveryConditionDoes) {
    const AdviceCase& row = GetParam();
    const std::vector<Entry> entries =
        row.manifest_text.empty() ? builtin_entries() : read_known_problems(row.manifest_text).value().entries;
    EXPECT_EQ(ids(matching_known_problems(entries, row.project, row.pc, row.env)), row.ids);
}

const std::vector<std::string> workers = {"quastel-nvidia-commit-pipeline-workers"};
// Four entries with one condition apiece, for the same project, so the ids in a row show directly
// which conditions held. Their advice switch is not set in any row that uses them, so it does not
// hold one back.
const std::string gpu_rules = manifest(2, {advice_entry("vendor", R"([{"gpu_vendor":"nvidia"}])"),
                                           advice_entry("named", R"([{"gpu_name_contains":"GEFORCE"}])"),
                                           advice_entry("at-least", R"([{"ram_gb_at_least":8}])"),
                                           advice_entry("build", R"([{"os_build_at_least":22000}])")});
// The maker stands in the card's name but not in the vendor field. The name condition finds it;
// the vendor condition does not guess it from the name.
const std::vector<records::GpuSummary> unnamed_vendor = {{std::nullopt, "NVIDIA GeForce GTX 1060"}};
// A bound includes its own value: 16.0 GB meets "at most 16" and 16.1 does not, and build 22000
// passes where 21999 fails. An unknown RAM size or build meets no bound in either direction.
// Advice is dropped once its switch is set, to whatever value, even an empty one or another number
// than advised, and also on an indented line after a Windows line break. A blank before the equals
// sign makes it a different name, so the advice stays.
INSTANTIATE_TEST_SUITE_P(
    Table, AdviceMatching,
    ::testing::Values(
        AdviceCase{"owner_slash_project", "someone/Quastel-NVIDIA", pc(16.0), "", workers, ""},
        AdviceCase{"slug_any_case", "someone_quastel-nvidia", pc(8.0), "", workers, ""},
        AdviceCase{
            "switch_already_set_indented", "o/Quastel-NVIDIA", pc(16.0), "A=1\r\n  QUASTEL_PIPELINE_WORKERS=8", {}, ""},
        AdviceCase{"switch_with_blank_before_equals", "o/Quastel-NVIDIA", pc(16.0), "QUASTEL_PIPELINE_WORKERS =2",
                   workers, ""},
        AdviceCase{"switch_set_empty", "o/Quastel-NVIDIA", pc(16.0), "QUASTEL_PIPELINE_WORKERS=", {}, ""},
        AdviceCase{"ram_32", "o/Quastel-NVIDIA", pc(32.0), "", {}, ""},
        AdviceCase{"ram_16_1", "o/Quastel-NVIDIA", pc(16.1), "", {}, ""},
        AdviceCase{"ram_unknown", "o/Quastel-NVIDIA", pc(std::nullopt), "", {}, ""},
        AdviceCase{"not_windows", "o/Quastel-NVIDIA", pc(16.0, false), "", {}, ""},
        AdviceCase{"never_probed", "o/Quastel-NVIDIA", records::PcSummary{}, "", {}, ""},
        AdviceCase{"other_project", "o/quastel", pc(16.0), "", {}, ""},
        AdviceCase{"longer_name", "o/xQuastel-NVIDIA", pc(16.0), "", {}, ""},
        AdviceCase{"gpu_rules_on_a_known_vendor", "quastel", pc(16.0), "", {"vendor", "named", "at-least"}, gpu_rules},
        AdviceCase{"gpu_without_vendor_word", "quastel", pc(4.0, true, unnamed_vendor), "", {"named"}, gpu_rules},
        AdviceCase{"build_at_its_bound",
                   "quastel",
                   with_build(pc(16.0), 22000),
                   "",
                   {"vendor", "named", "at-least", "build"},
                   gpu_rules},
        AdviceCase{
            "build_one_under", "quastel", with_build(pc(16.0), 21999), "", {"vendor", "named", "at-least"}, gpu_rules},
        AdviceCase{"ram_and_build_unknown", "quastel", pc(std::nullopt), "", {"vendor", "named"}, gpu_rules},
        AdviceCase{"no_gpus", "quastel", pc(4.0, true, {}), "", {}, gpu_rules},
        AdviceCase{"retired_never",
                   "quastel",
                   pc(16.0),
                   "",
                   {},
                   manifest(2, {retired(advice_entry("r", R"([{"windows_only":true}])"))})}),
    kv_test::RowName{});

struct SymptomCase {
    const char* name;
    std::string project;
    std::optional<std::string> vendor;
    std::vector<std::string> texts;
    std::string env;
    std::vector<std::string> ids;
};

class SymptomMatching : public ::testing::TestWithParam<SymptomCase> {};

// `any` has neither vendor nor symptom, so project and switch alone decide and it turns up even
// without texts. `nv` needs both its vendor and its symptom, which shows that one of them is not
// enough.
const std::string vendor_manifest =
    manifest(2, {symptom_entry("any"), symptom_entry("nv", R"(,"gpu_vendor":"nvidia","symptom":"stutter")")});

TEST_P(SymptomMatching, FindsTheSymptomInTheTexts) {
    const SymptomCase& row = GetParam();
    // A copy, so that adding the two extra entries leaves the shared list alone. The built-in ones
    // come first, hence `black` before `any` in the expected ids.
    std::vector<Entry> entries = builtin_entries();
    const KnownProblemsManifest extra = read_known_problems(vendor_manifest).value();
    entries.insert(entries.end(), extra.entries.begin(), extra.entries.end());
    EXPECT_EQ(ids(match_known_problem_symptoms(entries, row.project, row.vendor, row.texts, row.env)), row.ids);
}

const std::string black = "quastel-inplace-black-surfaces";
// Case is ignored and the symptom may be part of a longer text, but its blank must be a blank:
// "black-surface" does not count. An unknown vendor is treated like a wrong one and leaves `nv`
// out. `switch_set` drops `black` and `any` through their own switches, although the first is set
// to 0. `other_project` names the project of the advice entry and still gets nothing, so entries
// with advice do not come from this matcher.
INSTANTIATE_TEST_SUITE_P(
    Table, SymptomMatching,
    ::testing::Values(
        SymptomCase{
            "mixed_case_text", "quastel", std::nullopt, {"frame 3", "BLACK Surface on the road"}, "", {black, "any"}},
        SymptomCase{"hyphen_joined", "quastel", std::nullopt, {"black-surface"}, "", {"any"}},
        SymptomCase{"switch_set", "quastel", std::nullopt, {"black surface"}, "QUASTEL_INPLACE=0\nQUASTEL_X=1", {}},
        SymptomCase{"other_project", "o/Quastel-NVIDIA", std::nullopt, {"black surface"}, "", {}},
        SymptomCase{"vendor_absent", "o_quastel", std::nullopt, {"stutter"}, "", {"any"}},
        SymptomCase{"vendor_other", "o_quastel", "amd", {"stutter"}, "", {"any"}},
        SymptomCase{"vendor_matches", "o_quastel", "nvidia", {"Stutter!"}, "", {"any", "nv"}},
        SymptomCase{"no_texts", "quastel", "nvidia", {}, "", {"any"}}),
    kv_test::RowName{});

// The cheap look before the matcher, over one text: maybe wherever the
// matcher finds a symptom, and no only where none can show.
struct SymptomLookCase {
    const char* name;
    std::string text;
    std::optional<std::string> symptom;
    bool maybe;
};

class SymptomLook : public ::testing::TestWithParam<SymptomLookCase> {};

TEST_P(SymptomLook, SaysMaybeWhereverTheMatcherFindsTheSymptom) {
    const SymptomLookCase& row = GetParam();
    std::vector<Entry> entries = builtin_entries();
    // Gives all entries the row's symptom, so the answer depends on the row and not on what the
    // built-in manifest happens to say.
    for (Entry& entry : entries) entry.symptom = row.symptom;
    EXPECT_EQ(symptom_may_show(entries, row.text), row.maybe);
    // Project, absent vendor and empty environment are chosen so that the built-in symptom entry
    // passes the other conditions; whether it is found then rests on its symptom.
    const bool found = !match_known_problem_symptoms(entries, "quastel", std::nullopt, {row.text}, "").empty();
    // Without a symptom the matcher returns the entry whatever the text says, so
    // `no_entry_has_one` is found although the look rightly says no. Such rows are left out of the
    // comparison.
    if (row.symptom && found) {
        EXPECT_TRUE(row.maybe) << "the matcher found it";
    }
}

// A wrong "maybe" costs one run of the matcher, while a wrong "no" would lose a match, so doubt
// goes to maybe. The German text holds no symptom and still gets it because of one letter outside
// ASCII. The Kelvin sign lowers to a plain k, so comparing bytes would miss it from either side.
// `at_the_end` is one character short of the symptom and guards against a search that runs past
// the text.
INSTANTIATE_TEST_SUITE_P(
    Table, SymptomLook,
    ::testing::Values(SymptomLookCase{"same_case", "a black surface here", "black surface", true},
                      SymptomLookCase{"other_case", "A BLACK Surface", "Black surface", true},
                      SymptomLookCase{"at_the_end", "black surfac", "black surface", false},
                      SymptomLookCase{"not_in_the_text", "chunk 3 loaded from disk", "black surface", false},
                      SymptomLookCase{"no_entry_has_one", "black surface", std::nullopt, false},
                      SymptomLookCase{"an_empty_symptom", "anything", "", true},
                      // Outside ASCII a character may lower into ASCII: only the matcher knows.
                      SymptomLookCase{"kelvin_sign_in_the_text", "\u212A", "k", true},
                      SymptomLookCase{"kelvin_sign_in_the_symptom", "k", "\u212A", true},
                      SymptomLookCase{"a_text_outside_ascii", "schwarze Oberfl\u00E4che", "black surface", true}),
    kv_test::RowName{});

// The order of the arguments matters: first the project an entry names, then the player's project,
// which may carry an owner. Slash and underscore separate the owner, as `someone_quastel-nvidia`
// in the advice table shows. A hyphen does not, because repo names contain it themselves;
// otherwise the entry for one project would also apply to others that merely end alike.
TEST(ProjectMatches, EqualityOrTheWholeNameAfterASeparator) {
    EXPECT_TRUE(project_matches("Quastel-NVIDIA", "QUASTEL-nvidia"));
    EXPECT_TRUE(project_matches("quastel", "Owner_Quastel"));
    EXPECT_FALSE(project_matches("quastel", "Quastel-NVIDIA"));
    EXPECT_FALSE(project_matches("Quastel-NVIDIA", "quastel"));
    EXPECT_FALSE(project_matches("quastel", "o-quastel"));
    EXPECT_FALSE(project_matches("quastel", " quastel"));            // untrimmed
    // The bytes are UTF-8 for a capital and a small A with umlaut. Lowering ASCII letters alone
    // would leave them different.
    EXPECT_TRUE(project_matches("\xC3\x84rger", "o/\xC3\xA4rger"));  // full Unicode lower case
}

}  // namespace
}  // namespace kelvoranth::known_problems
