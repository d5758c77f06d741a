/*
 * Tests the lookup on a small catalogue of its own, independent of the real translations.
 * fixture() loads JSON texts through the same loader as catalogue files, and translate_in then
 * tries the whole text as an exact entry, next as a template and last line by line. Captured
 * values go through the exact and template steps again, but never through the line step. For
 * Persian, a final pass isolates left-to-right runs, even in text that found no entry.
 */
#include <gtest/gtest.h>

#include <vector>

#include "i18n/lookup_impl.h"

namespace kelvoranth::i18n::detail {
namespace {

// A small catalogue in two languages; the German words are the test's own.
const Translations& fixture() {
    // Built on first use and shared by all tests, which only read it. The JSON texts are string
    // literals and last as long as the program, so views into them stay valid after the lambda
    // returns.
    static const Translations tables = [] {
        // Several entries match the same text on purpose. "{a} is gone." and "It {b} gone." both
        // have 9 literal bytes, so only the rule for ties can decide between them. "Hello {name}"
        // has a translation with a name that its English text lacks.
        constexpr std::string_view german = R"({
  "The selected save is empty or missing": "Der Spielstand fehlt",
  "Could not save the checkpoint: {error}": "Sicherung fehlgeschlagen: {error}",
  "Installed {when}": "Installiert {when}",
  "Installed just now": "Frisch installiert",
  "{minutes} minutes ago": "vor {minutes} Minuten",
  "Installed {minutes} minutes ago": "Installiert vor {minutes} Minuten",
  "Could not delete the save: {error}": "Löschen fehlgeschlagen: {error}",
  "Stopped": "Gestoppt",
  "{a} is gone.": "starts with a placeholder",
  "It {b} gone.": "starts with literal text",
  "Could not {what}": "short template",
  "Could not open {path}: {error}": "{path} ließ sich nicht öffnen: {error}",
  "Hello {name}": "Hallo {name}, {other}",
  "<{x}>": "[{x}]"
})";
        constexpr std::string_view persian = R"({
  "Could not open {path}: {error}": "باز نشد {path}: {error}",
  "Stopped": "متوقف شد"
})";
        // Hungarian gets an empty object, which makes a language with loaded but empty tables.
        const std::vector<CatalogFile> files{{"de/core.json", Language::de, german},
                                             {"fa/core.json", Language::fa, persian},
                                             {"hu/core.json", Language::hu, "{}"}};
        return load_translation_catalogs(files);
    }();
    return tables;
}

struct LookupCase {
    std::string_view name;
    Language language;
    std::string_view text;
    std::string_view expected;
};

class TranslateIn : public ::testing::TestWithParam<LookupCase> {};

TEST_P(TranslateIn, ExactEntriesThenBestTemplateThenLines) {
    EXPECT_EQ(translate_in(fixture(), GetParam().language, GetParam().text), GetParam().expected);
}

// "Installed 5 minutes ago" fits three templates with 22, 12 and 10 literal bytes. The one with 12
// would capture "Installed 5" and give a wrong order of words, so the longest must win. In the row
// with six "<", the text and four levels of captures are translated, which makes five brackets,
// and the fifth capture "<a>" stays. "Stopped\r" is not "Stopped", so a line that ends in CR LF
// finds no exact entry. In the Persian path the drive colon has no space after it, so the first ":
// " is the real separator.
INSTANTIATE_TEST_SUITE_P(
    Matching, TranslateIn,
    ::testing::Values(
        LookupCase{"exact", Language::de, "Stopped", "Gestoppt"},
        LookupCase{"exact_is_byte_for_byte", Language::de, "Stopped ", "Stopped "},
        LookupCase{"exact_wins_over_a_template", Language::de, "Installed just now", "Frisch installiert"},
        LookupCase{"capture_takes_the_exact_translation", Language::de,
                   "Could not save the checkpoint: The selected save is empty or missing",
                   "Sicherung fehlgeschlagen: Der Spielstand fehlt"},
        LookupCase{"captures_matched_by_templates_in_their_turn", Language::de,
                   "Could not save the checkpoint: Could not delete the save: The selected save is empty or missing",
                   "Sicherung fehlgeschlagen: Löschen fehlgeschlagen: Der Spielstand fehlt"},
        LookupCase{"the_template_with_more_literal_bytes_beats_a_nested_reading", Language::de,
                   "Installed 5 minutes ago", "Installiert vor 5 Minuten"},
        LookupCase{"captures_deeper_than_four_stay_as_captured", Language::de, "<<<<<<a>>>>>>", "[[[[[<a>]]]]]"},
        LookupCase{"more_literal_bytes_win", Language::de, "Could not open game.exe: denied",
                   "game.exe ließ sich nicht öffnen: denied"},
        LookupCase{"on_a_tie_literal_start_wins", Language::de, "It is gone.", "starts with literal text"},
        LookupCase{"empty_capture", Language::de, "Could not delete the save: ", "Löschen fehlgeschlagen: "},
        LookupCase{"placeholder_without_a_capture_keeps_its_braces", Language::de, "Hello Ann", "Hallo Ann, {other}"},
        LookupCase{"lines_are_translated_one_by_one", Language::de, "Stopped\nno entry\n", "Gestoppt\nno entry\n"},
        LookupCase{"carriage_return_stays_with_its_line", Language::de, "Stopped\r\nStopped", "Stopped\r\nGestoppt"},
        LookupCase{"empty_lines_stay", Language::de, "\n\nStopped", "\n\nGestoppt"},
        LookupCase{"captures_are_never_split_into_lines", Language::de,
                   "Could not save the checkpoint: Stopped\nStopped", "Sicherung fehlgeschlagen: Stopped\nStopped"},
        LookupCase{"nothing_matches", Language::de, "Something else", "Something else"},
        LookupCase{"english_is_returned_unchanged", Language::en, "Stopped", "Stopped"},
        LookupCase{"empty_tables_change_nothing", Language::hu, "Stopped", "Stopped"},
        LookupCase{"persian_wraps_filled_values_and_english_runs", Language::fa, "Could not open C:\\x\\: denied",
                   "باز نشد \u2068C:\\x\\\u2069: \u2068denied\u2069"},
        LookupCase{"persian_pass_runs_on_untranslated_text", Language::fa, "Some English.", "\u2068Some English\u2069."},
        LookupCase{"persian_exact", Language::fa, "Stopped", "متوقف شد"}),
    [](const ::testing::TestParamInfo<LookupCase>& row) { return std::string{row.param.name}; });

// Shows the step below translate_in by itself. It does not split lines, and its nullopt differs
// from a translation equal to the input, so the caller can tell when to go on to single lines.
TEST(TranslateExactOrTemplate, GivesNothingWhenNoEntryMatches) {
    const TranslationTables& german = *fixture()[Language{Language::de}.id()];
    EXPECT_EQ(translate_exact_or_template(german, Language::de, "Stopped\nStopped", 0), std::nullopt);
    EXPECT_EQ(translate_exact_or_template(german, Language::de, "Stopped", 0), "Gestoppt");
}

}  // namespace
}  // namespace kelvoranth::i18n::detail
