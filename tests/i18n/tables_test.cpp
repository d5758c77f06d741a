/*
 * Feeds small JSON catalogues written in the test to load_translation_catalogs and checks the
 * tables that come back for a language. Entries without a placeholder in the English text are
 * looked up in exact, the others in templates, where order matters. tables_of and template_sources
 * turn the result into plain values, so that the checks can name whole keys and sources.
 */
#include <gtest/gtest.h>

#include <vector>

#include "i18n/tables_impl.h"

namespace kelvoranth::i18n::detail {
namespace {

const TranslationTables& tables_of(const Translations& all, Language language) {
    // A language with no tables gets this empty set, static because a reference to it is returned.
    // Otherwise the reference points into all, which must outlive it.
    static const TranslationTables none;
    const auto& tables = all[language.id()];
    return tables ? *tables : none;
}

std::vector<std::string> template_sources(const TranslationTables& tables) {
    std::vector<std::string> sources;
    for (const Template& entry : tables.templates) sources.push_back(join_template_segments(entry.source));
    return sources;
}

TEST(LoadCatalogues, BrokenFilesContributeNothingAndTheirLanguageKeepsTheRest) {
    const std::vector<CatalogFile> files{
        {"de/core.json", Language::de, R"({"just now": "gerade eben", "Installed {when}": "Installiert {when}"})"},
        {"de/launcher.json", Language::de, R"({"Stopped": "Gestoppt",)"},       // syntax error
        {"de/services.json", Language::de, R"({"Failed": "Fehler", "n": 1})"},  // one number among the values
        {"fr/core.json", Language::fr, "not json"},
    };
    const Translations all = load_translation_catalogs(files);

    const TranslationTables& german = tables_of(all, Language::de);
    // Only de/core.json counts: "Stopped" is lost with its file's syntax error, and the number
    // under "n" costs "Failed" its place too.
    EXPECT_EQ(german.exact.size(), 1U);
    EXPECT_EQ(german.exact.at("just now"), "gerade eben");
    EXPECT_EQ(template_sources(german), std::vector<std::string>{"Installed {when}"});

    ASSERT_TRUE(all[Language{Language::fr}.id()]) << "a language gets tables as soon as one of its files is met";
    EXPECT_TRUE(all[Language{Language::fr}.id()]->exact.empty());
    EXPECT_FALSE(all[Language{Language::en}.id()]);
    EXPECT_FALSE(all[Language{Language::hu}.id()]);
}

TEST(LoadCatalogues, EntriesCompileToCanonicalExactKeysAndSortedTemplates) {
    const std::vector<CatalogFile> files{
        {"ru/core.json", Language::ru,
         R"({
  "{{literal}} braces": "{{буквально}}",
  "Broken {": "Сломано",
  "Fine": "Ладно",
  "Okay": "Broken {",
  "No placeholder": "С {name:hint} и {}",
  "{a} b": "short",
  "{x} bb": "equal length, read later",
  "Could not save the checkpoint: {error}": "long",
  "{z} bb": "equal length, read last"
})"},
        {"ru/launcher.json", Language::ru, R"({"Fine": "Хорошо", "{a} b": "second copy"})"},
    };
    const Translations all = load_translation_catalogs(files);
    const TranslationTables& russian = tables_of(all, Language::ru);

    EXPECT_EQ(russian.exact.at("{literal} braces"), "{буквально}") << "keys and values are the joined segments";
    EXPECT_FALSE(russian.exact.contains("Broken {")) << "a malformed English text drops its entry";
    EXPECT_EQ(russian.exact.at("Fine"), "Хорошо") << "for an exact English text the later file wins";
    EXPECT_FALSE(russian.exact.contains("Okay")) << "a malformed translation drops its entry alone";
    // The placeholders are in the translation alone, so the entry stays exact. The hint is dropped
    // and the unnamed {} becomes {0}.
    EXPECT_EQ(russian.exact.at("No placeholder"), "С {name} и {0}");
    // The literals hold 31, 3, 3, 2 and 2 characters. Unlike "Fine", the repeated "{a} b" does not
    // replace its first copy.
    EXPECT_EQ(template_sources(russian),
              (std::vector<std::string>{"Could not save the checkpoint: {error}", "{x} bb", "{z} bb", "{a} b", "{a} b"}))
        << "longest literal text first, read order among equals, duplicate templates both kept";
}

}  // namespace
}  // namespace kelvoranth::i18n::detail
