// Known-problem advice: reading, the loader's validity checks with their
// sentences, and the texts the diagnosis shows.
#include "records/advice.h"

#include <cmath>

#include <gtest/gtest.h>

#include "records/remote_outcome.h"

namespace kelvoranth::known_problems {
namespace {

// Folds the three outcomes of a read into one comparable string: the error text, `none` for a JSON
// null, or the advice written back as compact JSON. Writing it back lets a row check the stored
// fields and their printed form together, so a RAM limit given as 16 is expected as 16.0.
std::string advice_outcome(std::string_view text) {
    json::Cursor cursor(text, json::InputForm::text);
    const auto advice = Advice::deserialize(cursor);
    // The outer result has to be tested before the inner optional, because a failed read holds no
    // optional to look into.
    if (!advice) return advice.error().text();
    if (!*advice) return "none";
    return json::write_compact(**advice);
}

// `expected` is compared whole, including the line and column of an error, so editing a row's JSON
// can move the column its message must name.
struct AdviceCase {
    std::string_view name;
    std::string_view text;
    std::string_view expected;
};

class AdviceRead : public ::testing::TestWithParam<AdviceCase> {};

TEST_P(AdviceRead, ReadsOrFails) { EXPECT_EQ(advice_outcome(GetParam().text), GetParam().expected); }

// The columns tell where the reader gives up. In `{"when":[]}` the gap is noticed at the closing
// brace, column 11, and the first absent field in declaration order is named, hence `switch`. An
// unknown key is refused at its own closing quote. A condition object holds one key, so the comma
// after its value is already an error. An empty `when` and a false `windows_only` read without
// error here although check_advice refuses both later: reading judges shape and type, the check
// judges meaning.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, AdviceRead,
    ::testing::Values(
        AdviceCase{"built_in_example",
                   R"({"switch":"QUASTEL_PIPELINE_WORKERS=2","evidence":"single_run_report","source":"report 12",)"
                   R"("when":[{"ram_gb_at_most":16},{"windows_only":true}]})",
                   R"({"switch":"QUASTEL_PIPELINE_WORKERS=2","evidence":"single_run_report","source":"report 12",)"
                   R"("when":[{"ram_gb_at_most":16.0},{"windows_only":true}]})"},
        AdviceCase{"null_is_none", "null", "none"},
        AdviceCase{"extra_key", R"({"switch":"Q","evidence":"self_reported","source":"s","when":[],"note":1})",
                   "unknown field `note`, expected one of `switch`, `evidence`, `source`, `when` at line 1 column 70"},
        AdviceCase{"without_when", R"({"switch":"Q","evidence":"self_reported","source":"s"})",
                   "missing field `when` at line 1 column 54"},
        AdviceCase{"first_missing_named", R"({"when":[]})", "missing field `switch` at line 1 column 11"},
        AdviceCase{"empty_when_reads", R"({"switch":"Q","evidence":"two_machine_ab","source":"s","when":[]})",
                   R"({"switch":"Q","evidence":"two_machine_ab","source":"s","when":[]})"},
        AdviceCase{"array_form", R"(["Q","self_reported","s",[{"os_build_at_least":22631}]])",
                   R"({"switch":"Q","evidence":"self_reported","source":"s","when":[{"os_build_at_least":22631}]})"},
        AdviceCase{"array_of_three", R"(["Q","self_reported","s"])",
                   "invalid length 3, expected struct Advice with 4 elements at line 1 column 25"},
        AdviceCase{"bare_condition_name",
                   R"({"switch":"Q","evidence":"self_reported","source":"s","when":["windows_only"]})",
                   "invalid type: unit variant, expected newtype variant at line 1 column 76"},
        AdviceCase{"windows_only_false_reads",
                   R"({"switch":"Q","evidence":"self_reported","source":"s","when":[{"windows_only":false}]})",
                   R"({"switch":"Q","evidence":"self_reported","source":"s","when":[{"windows_only":false}]})"},
        AdviceCase{
            "condition_with_two_keys",
            R"({"switch":"Q","evidence":"self_reported","source":"s","when":[{"windows_only":true,"gpu_vendor":"amd"}]})",
            "expected value at line 1 column 83"},
        AdviceCase{"condition_unknown", R"({"switch":"Q","evidence":"self_reported","source":"s","when":[{"cpu":"x"}]})",
                   "unknown variant `cpu`, expected one of `gpu_vendor`, `gpu_name_contains`, `ram_gb_at_least`, "
                   "`ram_gb_at_most`, `os_build_at_least`, `windows_only` at line 1 column 68"},
        AdviceCase{"bare_unknown_name", R"({"switch":"Q","evidence":"self_reported","source":"s","when":["cpu"]})",
                   "unknown variant `cpu`, expected one of `gpu_vendor`, `gpu_name_contains`, `ram_gb_at_least`, "
                   "`ram_gb_at_most`, `os_build_at_least`, `windows_only` at line 1 column 67"},
        AdviceCase{"os_build_negative",
                   R"({"switch":"Q","evidence":"self_reported","source":"s","when":[{"os_build_at_least":-1}]})",
                   "invalid value: integer `-1`, expected u32 at line 1 column 85"},
        AdviceCase{"os_build_fraction",
                   R"({"switch":"Q","evidence":"self_reported","source":"s","when":[{"os_build_at_least":1.5}]})",
                   "invalid type: floating point `1.5`, expected u32 at line 1 column 86"},
        AdviceCase{"ram_exponent",
                   R"({"switch":"Q","evidence":"self_reported","source":"s","when":[{"ram_gb_at_least":1.6e1}]})",
                   R"({"switch":"Q","evidence":"self_reported","source":"s","when":[{"ram_gb_at_least":16.0}]})"},
        AdviceCase{"ram_null",
                   R"({"switch":"Q","evidence":"self_reported","source":"s","when":[{"ram_gb_at_least":null}]})",
                   "invalid type: null, expected f64 at line 1 column 85"},
        AdviceCase{"vendor_number", R"({"switch":"Q","evidence":"self_reported","source":"s","when":[{"gpu_vendor":5}]})",
                   "invalid type: integer `5`, expected a string at line 1 column 77"},
        AdviceCase{"when_not_a_list", R"({"switch":"Q","evidence":"self_reported","source":"s","when":{}})",
                   "invalid type: map, expected a sequence at line 1 column 62"},
        AdviceCase{"evidence_unknown", R"({"switch":"Q","evidence":"rumour","source":"s","when":[]})",
                   "unknown variant `rumour`, expected one of `single_run_report`, `self_reported`, `two_machine_ab` "
                   "at line 1 column 33"}),
    [](const auto& row) { return std::string(row.param.name); });

// Baseline that passes check_advice with schema 2 and no hardware named by the entry. The helpers
// below change one part of it, so a refusal can be traced to that part. The text and switch tests
// further down also rely on its exact values.
Advice valid_advice() {
    // Conditions are built by index because two alternatives take a RAM figure and two take text,
    // so the value alone can't say which is meant. The order is 0 gpu_vendor, 1 gpu_name_contains,
    // 2 ram_gb_at_least, 3 ram_gb_at_most, 4 os_build_at_least, 5 windows_only. This advice
    // therefore asks for at most 16 GB and for Windows.
    return Advice{"QUASTEL_PIPELINE_WORKERS=2",
                  Evidence::single_run_report,
                  "report 12",
                  {Condition{std::in_place_index<3>, 16.0}, Condition{std::in_place_index<5>, true}}};
}

struct CheckCase {
    std::string_view name;
    Advice advice;
    // Schema number of the entry that holds the advice: 1 is refused, 2 is accepted.
    std::uint32_t schema;
    // True when the entry itself names a GPU vendor or a symptom, which can't be combined with
    // advice: the hardware then belongs in `when`.
    bool names_hardware;
    std::string_view error;  // empty: valid
};

class AdviceCheck : public ::testing::TestWithParam<CheckCase> {};

// check_advice reports one failure and puts the entry's id in front of the sentence, hence
// `pso-stall` in the expected texts. The order of the checks matters: schema_before_switch is
// wrong twice, with schema 1 and the switch `bad`, and expects the schema sentence alone.
TEST_P(AdviceCheck, RefusesTheFirstFailureWithItsSentence) {
    const auto& c = GetParam();
    const auto checked = check_advice("pso-stall", c.advice, c.schema, c.names_hardware);
    // Success maps to an empty string, so valid and refused rows share one comparison.
    EXPECT_EQ(checked ? std::string() : checked.error(), c.error);
}

Advice with_switch(std::string text) {
    Advice a = valid_advice();
    a.switch_text = std::move(text);
    return a;
}
// The new condition goes in third place, behind two good ones, so the check has to look beyond the
// first conditions to find a bad value.
Advice with_condition(Condition condition) {
    Advice a = valid_advice();
    a.when.push_back(std::move(condition));
    return a;
}
// Blank is judged by Unicode white space and not just ASCII: the row using this passes a plain
// space followed by U+3000, the ideographic space, and is refused as having no source.
Advice with_source(std::string source) {
    Advice a = valid_advice();
    a.source = std::move(source);
    return a;
}

// A wrong prefix, a bad name and a bad value share this one sentence; it doesn't say which part
// failed.
constexpr std::string_view bad_switch = "pso-stall: advice.switch must be QUASTEL_NAME=value";
constexpr std::string_view bad_value = "pso-stall: advice.when has a condition with a bad value: ";

// The switch rows mark out the accepted form: the prefix `QUASTEL_`, at least one more character
// of name with no lower case, one equals sign, and a value that is neither empty nor holds a space
// or a second equals sign. `QUASTEL_X_2=v1.2-rc_3` shows that digits and underscores pass in the
// name, and dots and hyphens in the value. A RAM figure must be finite and above zero, so 0.0,
// -5.0 and NaN are refused. Build 0 is refused too, and a vendor must be in lower case.
INSTANTIATE_TEST_SUITE_P(
    Validity, AdviceCheck,
    ::testing::Values(
        CheckCase{"valid", valid_advice(), 2, false, ""},
        CheckCase{"schema_one", valid_advice(), 1, false, "pso-stall: advice needs schema 2"},
        CheckCase{"schema_before_switch", with_switch("bad"), 1, false, "pso-stall: advice needs schema 2"},
        CheckCase{"names_gpu_or_symptom", valid_advice(), 2, true,
                  "pso-stall: an entry with advice names its hardware in advice.when, not gpu_vendor or symptom"},
        CheckCase{"switch_other_variable", with_switch("PATH=/tmp"), 2, false, bad_switch},
        CheckCase{"switch_lower_case_name", with_switch("QUASTEL_workers=2"), 2, false, bad_switch},
        CheckCase{"switch_prefix_only", with_switch("QUASTEL_=2"), 2, false, bad_switch},
        CheckCase{"switch_without_value", with_switch("QUASTEL_X="), 2, false, bad_switch},
        CheckCase{"switch_without_equals", with_switch("QUASTEL_X"), 2, false, bad_switch},
        CheckCase{"switch_value_with_space", with_switch("QUASTEL_X=a b"), 2, false, bad_switch},
        CheckCase{"switch_value_with_equals", with_switch("QUASTEL_X=a=b"), 2, false, bad_switch},
        CheckCase{"switch_value_punctuation", with_switch("QUASTEL_X_2=v1.2-rc_3"), 2, false, ""},
        CheckCase{"source_blank", with_source(" \u3000"), 2, false, "pso-stall: advice.source is required"},
        CheckCase{"when_empty", Advice{"QUASTEL_X=1", Evidence::self_reported, "s", {}}, 2, false,
                  "pso-stall: advice.when needs at least one hardware condition"},
        CheckCase{"windows_only_false", with_condition(Condition{std::in_place_index<5>, false}), 2, false,
                  "pso-stall: advice.when has a condition with a bad value: WindowsOnly(false)"},
        CheckCase{"vendor_in_capitals", with_condition(Condition{std::in_place_index<0>, "NVIDIA"}), 2, false,
                  "pso-stall: advice.when has a condition with a bad value: GpuVendor(\"NVIDIA\")"},
        CheckCase{"vendor_lower_case", with_condition(Condition{std::in_place_index<0>, "nvidia"}), 2, false, ""},
        CheckCase{"name_blank", with_condition(Condition{std::in_place_index<1>, " \t"}), 2, false,
                  "pso-stall: advice.when has a condition with a bad value: GpuNameContains(\" \\t\")"},
        CheckCase{"ram_zero", with_condition(Condition{std::in_place_index<2>, 0.0}), 2, false,
                  "pso-stall: advice.when has a condition with a bad value: RamGbAtLeast(0.0)"},
        CheckCase{"ram_negative", with_condition(Condition{std::in_place_index<3>, -5.0}), 2, false,
                  "pso-stall: advice.when has a condition with a bad value: RamGbAtMost(-5.0)"},
        CheckCase{"ram_not_finite", with_condition(Condition{std::in_place_index<2>, std::nan("")}), 2, false,
                  "pso-stall: advice.when has a condition with a bad value: RamGbAtLeast(NaN)"},
        CheckCase{"os_build_zero", with_condition(Condition{std::in_place_index<4>, 0U}), 2, false,
                  "pso-stall: advice.when has a condition with a bad value: OsBuildAtLeast(0)"}),
    [](const auto& row) { return std::string(row.param.name); });

// This text ends up in the bad-value sentence, so values that the check refuses, such as
// infinities, need a readable form as well.
TEST(ConditionText, NamesTheVariantAndItsValue) {
    const auto text = [](Condition c) { return condition_text(c); };
    EXPECT_EQ(text(Condition{std::in_place_index<3>, 16.0}), "RamGbAtMost(16.0)");
    EXPECT_EQ(text(Condition{std::in_place_index<2>, 31.9}), "RamGbAtLeast(31.9)");
    // Very large and very small figures switch to an exponent: 0.0001 is still written out while
    // 1.5e-5 is not. A whole number gets `.0` in plain form, as in 16.0, but not in exponent form,
    // as in 1e16.
    EXPECT_EQ(text(Condition{std::in_place_index<2>, 1e16}), "RamGbAtLeast(1e16)");
    EXPECT_EQ(text(Condition{std::in_place_index<2>, 2.5e20}), "RamGbAtLeast(2.5e20)");
    EXPECT_EQ(text(Condition{std::in_place_index<2>, 0.0001}), "RamGbAtLeast(0.0001)");
    EXPECT_EQ(text(Condition{std::in_place_index<2>, 1.5e-5}), "RamGbAtLeast(1.5e-5)");
    EXPECT_EQ(text(Condition{std::in_place_index<2>, -std::numeric_limits<double>::infinity()}), "RamGbAtLeast(-inf)");
    EXPECT_EQ(text(Condition{std::in_place_index<0>, "intel"}), "GpuVendor(\"intel\")");
    EXPECT_EQ(text(Condition{std::in_place_index<1>, std::string("a\"b\\c\n\r\t\0\x01\x7f\u0085\u00e9'", 16)}),
              "GpuNameContains(\"a\\\"b\\\\c\\n\\r\\t\\0\\u{1}\\u{7f}\\u{85}\u00e9'\")");
    EXPECT_EQ(text(Condition{std::in_place_index<4>, 22631U}), "OsBuildAtLeast(22631)");
    EXPECT_EQ(text(Condition{std::in_place_index<5>, true}), "WindowsOnly(true)");
}

// The evidence decides the wording: a single run makes the advice a possible setting, a comparison
// on two machines a recommended one. The detail text joins the switch, the evidence text and the
// source.
TEST(AdviceTexts, TitleDetailAndStatusAsTheDiagnosisShowsThem) {
    Advice advice = valid_advice();
    EXPECT_FALSE(advice.is_recommended());
    EXPECT_EQ(advice.title("Stutter on 16 GB"), "Possible setting for this PC: Stutter on 16 GB");
    EXPECT_EQ(advice.detail(),
              "QUASTEL_PIPELINE_WORKERS=2: possible setting, not verified on your hardware (reported in a single run). "
              "Source: report 12. The launcher does not set it; Apply under Possible settings adds it to this "
              "project's switches.");
    // Changing the evidence on the same object is enough to change the title, so the title must be
    // derived at each call and not stored with the advice.
    advice.evidence = Evidence::two_machine_ab;
    EXPECT_TRUE(advice.is_recommended());
    EXPECT_EQ(advice.title("S"), "Recommended setting for this PC: S");
    EXPECT_EQ(evidence_text(Evidence::self_reported), "possible setting, not verified on your hardware (self-reported)");
    EXPECT_EQ(evidence_text(Evidence::two_machine_ab), "recommended (checked on two machines)");
    // The same phrase stands in brackets inside the detail text above, so a change of this wording
    // shows up in both places.
    EXPECT_EQ(status_text(IssueStatus::single_run_report), "reported in a single run");
    EXPECT_EQ(status_text(IssueStatus::confirmed), "confirmed");
    EXPECT_EQ(status_text(IssueStatus::retired), "retired");
}

// The question is whether the user has already made a choice for this switch, not whether it
// equals the advice: 8 counts as set although the advice says 2.
TEST(AdviceSwitch, AlreadySetWhateverItsValue) {
    const Advice advice = valid_advice();
    EXPECT_EQ(advice.switch_name(), "QUASTEL_PIPELINE_WORKERS");
    EXPECT_TRUE(advice.is_set_in("QUASTEL_PIPELINE_WORKERS=8"));
    // Lines may end in CR LF, and a switch with nothing after its equals sign still counts as set.
    EXPECT_TRUE(advice.is_set_in("QUASTEL_A=1\r\nQUASTEL_PIPELINE_WORKERS="));
    // The name has to match up to the equals sign; a longer name that merely begins with it is
    // another switch.
    EXPECT_FALSE(advice.is_set_in("QUASTEL_PIPELINE_WORKERS_MAX=8"));
    // Lines are not trimmed, so a leading space makes the name differ.
    EXPECT_FALSE(advice.is_set_in(" QUASTEL_PIPELINE_WORKERS=8"));
    EXPECT_FALSE(advice.is_set_in(""));
    // Without an equals sign there is no name to return. check_advice refuses such a switch, but
    // the method can be called on advice that was not checked.
    EXPECT_EQ(with_switch("QUASTEL_X").switch_name(), std::nullopt);
}

// Each reader takes one value and leaves the cursor behind it, so the calls must keep the order of
// the text. The last value spans columns 69 to 77 and fails at its closing quote, as names are
// matched with their case.
TEST(AdviceReaders, StatusEvidenceAndConditionsAtTheCursor) {
    json::Cursor cursor(R"("retired" "confirmed" "self_reported" [{"gpu_name_contains":"RTX"}] "Retired")",
                        json::InputForm::text);
    EXPECT_EQ(visit_issue_status(cursor), IssueStatus::retired);
    EXPECT_EQ(visit_issue_status(cursor), IssueStatus::confirmed);
    EXPECT_EQ(visit_advice_evidence(cursor), Evidence::self_reported);
    EXPECT_EQ(json_read_conditions(cursor), (std::vector<Condition>{Condition{std::in_place_index<1>, "RTX"}}));
    EXPECT_EQ(
        visit_issue_status(cursor).error().text(),
        "unknown variant `Retired`, expected one of `single_run_report`, `confirmed`, `retired` at line 1 column 77");
    // This one takes the bare name and not a cursor, so an unknown name gives an empty result or
    // error without a position in the text.
    EXPECT_EQ(visit_condition_kind("ram_gb_at_most"), ConditionKind::ram_gb_at_most);
    EXPECT_FALSE(visit_condition_kind("RAM").has_value());
}

}  // namespace
}  // namespace kelvoranth::known_problems
