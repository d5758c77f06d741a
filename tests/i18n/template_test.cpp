/*
 * Checks how a template text is split into literal and placeholder segments, and how those
 * segments are matched against a finished message. The first table runs compile_template and joins
 * the result again; the second compiles a source, then lets match_template fill a map of captures.
 * A last test repeats the match on a very long text. Both tables are lists of rows, so a new case
 * needs a row and no new test body.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "i18n/template_impl.h"

namespace kelvoranth::i18n::detail {
namespace {

TemplateSegment lit(std::string text) { return {TemplateSegment::Kind::literal, std::move(text)}; }
TemplateSegment ph(std::string name) { return {TemplateSegment::Kind::placeholder, std::move(name)}; }

struct CompileCase {
    std::string_view name;
    std::string_view text;
    std::optional<Segments> expected;
    // Joining writes braces without doubling them: "a {{b" comes back as "a {b", which would no
    // longer compile as a template.
    std::string_view canonical;  // join_template_segments of the result
};

class CompileTemplate : public ::testing::TestWithParam<CompileCase> {};

TEST_P(CompileTemplate, SplitsLiteralsAndPlaceholders) {
    const std::optional<Segments> compiled = compile_template(GetParam().text);
    ASSERT_EQ(compiled, GetParam().expected);
    if (compiled) {
        // A row that expects nullopt leaves canonical empty, and it is not compared.
        EXPECT_EQ(join_template_segments(*compiled), GetParam().canonical);
    }
}

// Only an unnamed placeholder moves the count: "{a}{}{b}{:x}" gives a, 0, b, 1, and {:x} counts as
// unnamed because nothing stands before the colon. A name runs to the next closing brace, so
// "{a{b}" holds the name "a{b". A lone "}" is plain text, while a "{" with no end makes the whole
// text fail.
INSTANTIATE_TEST_SUITE_P(
    Syntax, CompileTemplate,
    ::testing::Values(
        CompileCase{"plain", "Stopped", Segments{lit("Stopped")}, "Stopped"}, CompileCase{"empty", "", Segments{}, ""},
        CompileCase{"named", "Installed {when}", Segments{lit("Installed "), ph("when")}, "Installed {when}"},
        CompileCase{"doubled_open_brace_is_one_literal_brace", "a {{b", Segments{lit("a {b")}, "a {b"},
        CompileCase{"doubled_close_brace", "x }} y", Segments{lit("x } y")}, "x } y"},
        CompileCase{"lone_close_brace_stays", "a } b", Segments{lit("a } b")}, "a } b"},
        CompileCase{"spaces_around_the_name", "{ name } left", Segments{ph("name"), lit(" left")}, "{name} left"},
        CompileCase{"format_hint_dropped", "{size:.1} MB", Segments{ph("size"), lit(" MB")}, "{size} MB"},
        CompileCase{"positional_names_count_up", "{} of {}", Segments{ph("0"), lit(" of "), ph("1")}, "{0} of {1}"},
        CompileCase{"named_ones_do_not_move_the_count", "{a}{}{b}{:x}", Segments{ph("a"), ph("0"), ph("b"), ph("1")},
                    "{a}{0}{b}{1}"},
        CompileCase{"open_brace_inside_a_name", "{a{b} c", Segments{ph("a{b"), lit(" c")}, "{a{b} c"},
        CompileCase{"non_ascii_literal", "Zurück {n} ·", Segments{lit("Zurück "), ph("n"), lit(" ·")}, "Zurück {n} ·"},
        CompileCase{"ends_with_an_open_brace", "broken {", std::nullopt, ""},
        CompileCase{"placeholder_never_closed", "broken {name", std::nullopt, ""}),
    [](const ::testing::TestParamInfo<CompileCase>& row) { return std::string{row.param.name}; });

struct MatchCase {
    std::string_view name;
    std::string_view source;
    std::string_view text;
    std::optional<Captures> captures;  // none: no match
};

class MatchTemplate : public ::testing::TestWithParam<MatchCase> {};

TEST_P(MatchTemplate, FindsTheShortestCapturesThatLetTheRestMatch) {
    const std::optional<Segments> source = compile_template(GetParam().source);
    ASSERT_TRUE(source);
    Captures captures;
    const bool matched = match_template(*source, GetParam().text, captures);
    ASSERT_EQ(matched, GetParam().captures.has_value());
    if (matched) {
        EXPECT_EQ(captures, *GetParam().captures);
    } else {
        EXPECT_TRUE(captures.empty()) << "a failed match leaves the captures alone";
    }
}

// For "{name} is not a file." the first try, name = "a", leaves " b is not a file." over, so name
// grows to "a is not a file. b". In "C:: a: b" the first ": " begins at the second colon, which
// gives path = "C:". A last placeholder takes what is left, even an empty text.
INSTANTIATE_TEST_SUITE_P(
    Backtracking, MatchTemplate,
    ::testing::Values(
        MatchCase{"trailing_placeholder", "Installed {when}", "Installed 5 minutes ago",
                  Captures{{"when", "5 minutes ago"}}},
        MatchCase{"empty_capture_at_the_end", "Could not delete the save: {error}",
                  "Could not delete the save: ", Captures{{"error", ""}}},
        MatchCase{"leading_placeholder", "{minutes} minutes ago", "12 minutes ago", Captures{{"minutes", "12"}}},
        MatchCase{"literal_must_open_the_text", "Installed {when}", "Not Installed now", std::nullopt},
        MatchCase{"literal_must_end_the_text", "{name} is not a file.", "x is not a file. Really.", std::nullopt},
        MatchCase{"first_occurrence_first", "Could not open {path}: {error}", "Could not open C:: a: b",
                  Captures{{"path", "C:"}, {"error", "a: b"}}},
        MatchCase{"first_capture_shortest_later_one_grows", "{a}: {b}.", "x: y: z.", Captures{{"a", "x"}, {"b", "y: z"}}},
        MatchCase{"grows_past_an_occurrence_that_fails", "{name} is not a file.", "a is not a file. b is not a file.",
                  Captures{{"name", "a is not a file. b"}}},
        MatchCase{"backtracks_over_multi_byte_characters", "{a}é!", "ééé!", Captures{{"a", "éé"}}},
        MatchCase{"adjacent_placeholders_never_match", "{a}{b}", "anything", std::nullopt},
        MatchCase{"same_name_twice_keeps_the_later_capture", "{x} and {x}.", "one and two.", Captures{{"x", "two"}}},
        MatchCase{"literal_missing", "Could not open {path}: {error}", "Could not open nothing", std::nullopt},
        MatchCase{"whole_text_is_a_capture", "{all}", "", Captures{{"all", ""}}}),
    [](const ::testing::TestParamInfo<MatchCase>& row) { return std::string{row.param.name}; });

TEST(MatchTemplate, ManyNearMissesStayCheap) {
    // Thousands of ": " and no final literal: the in-order pre-check refuses it in one pass.
    std::string text = "Could not create ";
    // Each round adds one more ": " where the first capture could end, so trying them one after
    // another would scan the 60,000 added characters again and again.
    for (int i = 0; i < 20000; ++i) text += "a: ";
    const std::optional<Segments> source = compile_template("Could not create {}: {}. Nothing was kept.");
    ASSERT_TRUE(source);
    Captures captures;
    EXPECT_FALSE(match_template(*source, text, captures));
    // With the ending in place the first try holds: 0 stops at the first ": " and 1 takes the
    // other 19,999 rounds.
    text += ". Nothing was kept.";
    EXPECT_TRUE(match_template(*source, text, captures));
    EXPECT_EQ(captures.at("0"), "a");
}

}  // namespace
}  // namespace kelvoranth::i18n::detail
