// The catalogues of locales/ as they are in the source tree and as they are built into the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "catalog_check.h"
#include "i18n/i18n.h"
#include "i18n/lookup_impl.h"
#include "i18n/tables_impl.h"

namespace kelvoranth::i18n {
namespace {

// The macro is set at compile time. English texts lie under source/, translations under a
// directory named by the language tag.
const std::filesystem::path locales_dir{KV_LOCALES_DIR};
// As src/i18n/CMakeLists.txt lists them.
constexpr std::array<std::string_view, 7> catalogue_names{"core",   "launcher", "services", "downloads",
                                                          "portal", "reports",  "updater"};

// Gives an empty string when the size cannot be read, for instance because the file is absent. The
// catalogue reader refuses empty text, so a missing translation still fails its test.
std::string read_file(const std::filesystem::path& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error) return {};
    std::string text(static_cast<std::size_t>(size), '\0');
    // Binary mode keeps CR LF as it is on disk. Text mode on Windows would turn it into LF, and
    // both the format check and the comparison with the built-in text would then fail.
    std::ifstream in{path, std::ios::binary};
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    return text;
}

std::vector<Language> translated_languages() {
    std::vector<Language> languages;
    // Starts at 1 because id 0 is English, which has a source table but no translation. Each id
    // below count has a language, so the optional can be dereferenced.
    for (std::uint8_t id = 1; id < Language::count; ++id) languages.push_back(*Language::from_id(id));
    return languages;
}

// Gives pairs of English text and note. An unreadable file yields an empty table instead of an
// error, so callers that only loop over it need another check that something was read.
detail::CatalogPairs english_table(std::string_view catalogue) {
    const std::string text = read_file(locales_dir / "source" / (std::string{catalogue} + ".json"));
    return detail::read_catalog_object(text).value_or(detail::CatalogPairs{});
}

std::string file_label(Language language, std::string_view catalogue) {
    return std::string{language.tag()} + "/" + std::string{catalogue} + ".json";
}

// Holds one set across all files, because the entries of all catalogues end up in the same tables
// of a language, where one English text can have only one translation.
TEST(EnglishTable, IsWellFormedAndEachTextStandsInOneFileOnly) {
    std::set<std::string> seen;
    std::size_t entries = 0;
    for (const std::string_view catalogue : catalogue_names) {
        const std::filesystem::path path = locales_dir / "source" / (std::string{catalogue} + ".json");
        // The problems are strings that own their text, so they do not depend on the temporary
        // file text they were found in.
        for (const std::string& problem : testing_support::check_catalog_format(read_file(path)))
            ADD_FAILURE() << path << " " << problem;
        for (const auto& [english, note] : english_table(catalogue)) {
            ++entries;
            EXPECT_TRUE(detail::compile_template(english)) << "malformed English text: " << english;
            EXPECT_TRUE(seen.insert(english).second) << "in two files: " << english;
        }
    }
    // Without this, a wrong directory would give empty tables and the loops over their entries
    // would check nothing.
    EXPECT_GT(entries, 0U);
}

class CatalogueFiles : public ::testing::TestWithParam<Language> {};

TEST_P(CatalogueFiles, KeepTheFormatAndMatchTheEnglishTable) {
    for (const std::string_view catalogue : catalogue_names) {
        // The problems do not name their file, so the trace adds it to each failure, for example
        // "de/core.json".
        SCOPED_TRACE(file_label(GetParam(), catalogue));
        const std::string text = read_file(locales_dir / GetParam().tag() / (std::string{catalogue} + ".json"));
        for (const std::string& problem : testing_support::check_catalog_format(text)) ADD_FAILURE() << problem;
        const std::optional<detail::CatalogPairs> pairs = detail::read_catalog_object(text);
        // Ends the test for this language at the first unreadable file, since the key check below
        // needs the pairs.
        ASSERT_TRUE(pairs);
        for (const std::string& problem : testing_support::check_catalog_keys(english_table(catalogue), *pairs))
            ADD_FAILURE() << problem;
    }
}

// Compares byte for byte, so a program built from an older state of a catalogue fails here. The
// name of a built-in file is its path below locales_dir.
TEST_P(CatalogueFiles, AreBuiltIntoTheProgramAsTheyAreOnDisk) {
    std::size_t found = 0;
    for (const detail::CatalogFile& file : detail::catalog_files()) {
        if (file.language != GetParam()) continue;
        ++found;
        EXPECT_EQ(file.text, read_file(locales_dir / file.name)) << file.name;
    }
    // The loop passes over a catalogue that was not built in without noticing, so the count has to
    // reveal it.
    EXPECT_EQ(found, catalogue_names.size());
}

// Sorts the English texts into exact ones and templates by the same functions the lookup uses,
// then expects each language to hold as many of both. A translation lost or merged while loading
// changes one of the counts.
TEST_P(CatalogueFiles, BuildOneEntryPerEnglishTextLongestTemplateFirst) {
    std::size_t exact = 0;
    std::size_t templates = 0;
    std::size_t longest = 0;
    for (const std::string_view catalogue : catalogue_names) {
        for (const auto& [english, note] : english_table(catalogue)) {
            const detail::Segments segments = detail::compile_template(english).value_or(detail::Segments{});
            if (detail::has_placeholder(segments)) {
                ++templates;
                longest = std::max(longest, detail::literal_length(segments));
            } else {
                ++exact;
            }
        }
    }
    const auto& tables = detail::translations()[GetParam().id()];
    ASSERT_TRUE(tables);
    EXPECT_EQ(tables->exact.size(), exact);
    ASSERT_EQ(tables->templates.size(), templates);
    // Checks only the first template. The order matters because the template with the most literal
    // bytes has to win; "Installed {when}", for instance, has the 10 bytes of "Installed ".
    EXPECT_EQ(detail::literal_length(tables->templates.front().source), longest);
}

INSTANTIATE_TEST_SUITE_P(Languages, CatalogueFiles, ::testing::ValuesIn(translated_languages()),
                         [](const ::testing::TestParamInfo<Language>& row) {
                             std::string name{row.param.tag()};
                             // GoogleTest allows no hyphen in a parameter name, so zh-TW becomes
                             // zhTW.
                             std::erase(name, '-');
                             return name;
                         });

// translate() with the real catalogues, through the process-wide language.
class TranslateWithCatalogues : public ::testing::Test {
protected:
    // No saved choice and no system languages resolve to English. The language belongs to the
    // whole process, so it would otherwise carry over into the next test.
    void TearDown() override { resolve_language(std::nullopt, {}); }
    // Passes the tag as the saved choice, which goes before system languages.
    static void use(Language language) { resolve_language(std::string{language.tag()}, {}); }
};

TEST_F(TranslateWithCatalogues, EnglishComesBackUnchanged) {
    use(Language::en);
    for (const std::string_view text : {"Stopped", "Could not save the checkpoint: x", "1.2.3 \u2068"})
        EXPECT_EQ(translate(text), text);
}

TEST_F(TranslateWithCatalogues, EveryLanguageTranslatesNestedSentences) {
    for (const Language language : translated_languages()) {
        use(language);
        SCOPED_TRACE(language.tag());
        const std::string inner = translate("The selected save is empty or missing");
        // Must hold first: if the inner sentence came back in English, finding it inside the outer
        // one would prove nothing.
        EXPECT_NE(inner, "The selected save is empty or missing");
        const std::string outer = translate("Could not save the checkpoint: The selected save is empty or missing");
        EXPECT_NE(outer.find(inner), std::string::npos) << "the capture is replaced by its own translation: " << outer;
        EXPECT_EQ(outer.find("The selected save"), std::string::npos);
        // The row's "Installed " + age: one template covers the whole of it, so the suffix
        // template of the age alone cannot swallow the word "Installed".
        for (const std::string_view text : {"Installed 5 minutes ago", "Updated 3 hours ago", "Installed 2 days ago"}) {
            const std::string when = translate(text);
            EXPECT_NE(when, text);
            EXPECT_EQ(when.find("Installed"), std::string::npos) << when;
            EXPECT_EQ(when.find("Updated"), std::string::npos) << when;
        }
    }
}

TEST_F(TranslateWithCatalogues, GermanSamples) {
    use(Language::de);
    // Takes the expected word from the table, so this line tests the path through translate() and
    // not the wording. The expectations below fix the German text and must change together with
    // the catalogue.
    EXPECT_EQ(translate("Stopped"), detail::translations()[Language{Language::de}.id()]->exact.at("Stopped"));
    EXPECT_EQ(translate("Unknown language: xx"), "Unbekannte Sprache: xx");
    EXPECT_EQ(translate("Left stick up already uses that key."), "Linker Stick hoch verwendet diese Taste bereits.");
    EXPECT_EQ(translate("Installed 5 minutes ago"), "Installiert vor 5 Minuten");
    EXPECT_EQ(translate("Updated just now"), "Aktualisiert gerade eben");
    EXPECT_EQ(translate("Could not save the checkpoint: The selected save is empty or missing"),
              "Der Sicherungspunkt konnte nicht gespeichert werden: Der gewählte Spielstand ist leer oder fehlt");
    // The whole text has no entry, so each line is tried by itself; the unknown line and the final
    // line feed stay as they are.
    EXPECT_EQ(translate("Stopped\nno entry here\n"), "Gestoppt\nno entry here\n");
}

// U+2068 opens an isolate and U+2069 closes it, which stops a left-to-right run from reordering
// the Persian around it. Numbers count as such runs, and so does a sentence without a translation.
TEST_F(TranslateWithCatalogues, PersianKeepsLeftToRightRunsIsolated) {
    use(Language::fa);
    EXPECT_EQ(translate("Installed 5 minutes ago"), "\u20685\u2069 دقیقه پیش نصب شد");
    EXPECT_EQ(translate("No such sentence."), "\u2068No such sentence\u2069.");
    // The final backslash belongs to the path and stays inside its isolate, while the colon that
    // follows comes from the sentence and stays outside.
    EXPECT_EQ(translate("Could not open C:\\Games\\: denied"), "\u2068C:\\Games\\\u2069 باز نشد: \u2068denied\u2069");
}

}  // namespace
}  // namespace kelvoranth::i18n
