/*
 * Covers the path from a language text to the language in force. Language::parse is strict and
 * accepts only the exact tags, apart from case and outer space. choose_language tries the saved
 * text by that rule and then goes through the system list with looser matching, ending at English.
 * The actions store their input, resolve again and change the process-wide language, which
 * current_language then reports.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "i18n/i18n.h"
#include "support/row_name.h"

namespace kelvoranth::i18n {
namespace {

struct ParseCase {
    std::string_view text;
    // The canonical spelling expected back, or nullopt when the text is no tag.
    std::optional<std::string_view> tag;
};

class LanguageParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(LanguageParse, MatchesTagsIgnoringAsciiCaseAndOuterSpace) {
    const std::optional<Language> parsed = Language::parse(GetParam().text);
    // Stops on a mismatch, so the expected tag has a value whenever the parsed language does.
    ASSERT_EQ(parsed.has_value(), GetParam().tag.has_value());
    if (parsed) {
        EXPECT_EQ(parsed->tag(), *GetParam().tag);
    }
}

// No-break and ideographic spaces are trimmed like ASCII ones, but a space within the tag is not.
// Neither "pt" nor "zh_TW" is a tag here, although the looser matching of system languages does
// accept bare codes and underscores.
INSTANTIATE_TEST_SUITE_P(
    Tags, LanguageParse,
    ::testing::Values(ParseCase{"de", "de"}, ParseCase{"ZH-tw", "zh-TW"}, ParseCase{"zh-cn", "zh-CN"},
                      ParseCase{"  FR \t", "fr"}, ParseCase{"\u00A0fa\u3000", "fa"}, ParseCase{"PT-br", "pt-BR"},
                      ParseCase{"en", "en"}, ParseCase{"pt", std::nullopt}, ParseCase{"zh", std::nullopt},
                      ParseCase{"zh_TW", std::nullopt}, ParseCase{"xx", std::nullopt}, ParseCase{"", std::nullopt},
                      ParseCase{"d e", std::nullopt}),
    kv_test::RowName{});

// Pins each id to its tag. The translation tables are indexed by id, so a language that is added
// or moved has to change this list as well.
TEST(LanguageTable, TagsFollowIdOrder) {
    const std::vector<std::string_view> expected{"en", "de", "zh-TW", "zh-CN", "fr", "hu",
                                                 "es", "ru", "pt-BR", "pl",    "tr", "fa"};
    ASSERT_EQ(expected.size(), Language::count);
    for (std::uint8_t id = 0; id < Language::count; ++id) {
        const std::optional<Language> language = Language::from_id(id);
        ASSERT_TRUE(language);
        EXPECT_EQ(language->tag(), expected[id]);
        EXPECT_EQ(Language::parse(expected[id]), language);
    }
    // The first id past the end gives nullopt instead of a language.
    EXPECT_FALSE(Language::from_id(Language::count));
}

struct ChooseCase {
    std::string_view name;
    std::optional<std::string> saved;
    std::vector<std::string> system;
    std::string_view expected;
};

class ChooseLanguage : public ::testing::TestWithParam<ChooseCase> {};

// Only the resulting tag is compared, so a row cannot tell English chosen from the list from
// English as the fallback. The row with en-US before fr-FR can: English there ends the search, or
// French would win.
TEST_P(ChooseLanguage, SavedChoiceElseFirstSupportedSystemLanguage) {
    EXPECT_EQ(choose_language(GetParam().saved, GetParam().system).tag(), GetParam().expected);
}

// Chinese is decided by script or region: Hant, HK and MO lead to zh-TW, while Hans, SG, CN and
// the bare code lead to zh-CN. A saved "pt" is ignored because saved texts must be full tags,
// whereas "pt-PT" from the system leads to pt-BR.
INSTANTIATE_TEST_SUITE_P(
    Resolution, ChooseLanguage,
    ::testing::Values(ChooseCase{"first_supported_wins", std::nullopt, {"ja-JP", "de-DE"}, "de"},
                      ChooseCase{"hant_script", std::nullopt, {"zh-Hant-TW"}, "zh-TW"},
                      ChooseCase{"hong_kong_low_line", std::nullopt, {"zh_HK"}, "zh-TW"},
                      ChooseCase{"macau_upper_case", std::nullopt, {"ZH-mo"}, "zh-TW"},
                      ChooseCase{"bare_chinese", std::nullopt, {"zh"}, "zh-CN"},
                      ChooseCase{"mainland", std::nullopt, {"zh-CN"}, "zh-CN"},
                      ChooseCase{"singapore", std::nullopt, {"zh-SG"}, "zh-CN"},
                      ChooseCase{"hans_script", std::nullopt, {"zh-Hans"}, "zh-CN"},
                      ChooseCase{"any_portuguese", std::nullopt, {"pt-PT"}, "pt-BR"},
                      ChooseCase{"three_letter_codes_and_private_use", std::nullopt, {"fil", "eng", "x-private"}, "en"},
                      ChooseCase{"english_counts_as_a_choice", std::nullopt, {"en-US", "fr-FR"}, "en"},
                      ChooseCase{"padded_entry", std::nullopt, {"  RU-ru  "}, "ru"},
                      ChooseCase{"empty_list", std::nullopt, {}, "en"},
                      ChooseCase{"saved_wins", std::string{"hu"}, {"de-DE"}, "hu"},
                      ChooseCase{"saved_is_trimmed_and_case_free", std::string{" TR "}, {"de-DE"}, "tr"},
                      ChooseCase{"saved_non_tag_is_ignored", std::string{"klingon"}, {"pl-PL"}, "pl"},
                      ChooseCase{"saved_non_tag_and_nothing_else", std::string{"pt"}, {}, "en"}),
    [](const ::testing::TestParamInfo<ChooseCase>& row) { return std::string{row.param.name}; });

// The actions change the process-wide language; each test puts English back.
class LanguageActions : public ::testing::Test {
protected:
    void TearDown() override { resolve_language(std::nullopt, {}); }
};

// The saved value is the canonical tag, not the text sent: " FR " is stored as "fr".
TEST_F(LanguageActions, SetLanguageSavesTheCanonicalTagAndResolves) {
    std::optional<std::string> saved;
    const std::vector<std::string> system{"de-DE"};
    ASSERT_TRUE(set_language(saved, std::string{" FR "}, system));
    EXPECT_EQ(saved, "fr");
    EXPECT_EQ(current_language(), Language::fr);

    ASSERT_TRUE(set_language(saved, std::string{"ZH-tw"}, system));
    EXPECT_EQ(saved, "zh-TW");
    EXPECT_EQ(current_language(), Language::zh_TW);

    // Sending no tag clears the saved choice, and the system list decides again.
    ASSERT_TRUE(set_language(saved, std::nullopt, system));
    EXPECT_EQ(saved, std::nullopt);
    EXPECT_EQ(current_language(), Language::de);
}

TEST_F(LanguageActions, UnknownTagIsRefusedAndChangesNothing) {
    std::optional<std::string> saved{"es"};
    // Puts Spanish in force first, so that a refused call which still resolved anew could be
    // noticed.
    resolve_language(saved, {});
    const auto result = set_language(saved, std::string{" xx"}, {});
    ASSERT_FALSE(result);
    // The message quotes the text as it was sent, which is why its leading space makes two after
    // the colon.
    EXPECT_EQ(result.error(), "Unknown language:  xx");
    EXPECT_EQ(saved, "es");
    EXPECT_EQ(current_language(), Language::es);
}

// Sends 20 entries, of which 16 are kept. None of the 16 is supported, so the result is English;
// German would show that the 17th had been read.
TEST_F(LanguageActions, SystemLanguagesKeepOnlyTheFirstSixteen) {
    std::vector<std::string> sent(16, "ja-JP");
    sent.push_back("de-DE");  // the 17th: never consulted
    sent.insert(sent.end(), 3, "fr-FR");
    std::vector<std::string> kept{"old"};
    set_system_languages(kept, sent, std::nullopt);
    EXPECT_EQ(kept.size(), max_system_languages);
    EXPECT_EQ(kept.back(), "ja-JP");
    EXPECT_EQ(current_language(), Language::en);

    // A new list replaces the old one instead of extending it, and the language is resolved again
    // at once.
    set_system_languages(kept, std::vector<std::string>{"pl", "de"}, std::nullopt);
    EXPECT_EQ(kept, (std::vector<std::string>{"pl", "de"}));
    EXPECT_EQ(current_language(), Language::pl);

    // The last argument is the saved choice, which wins over the list just stored.
    set_system_languages(kept, std::vector<std::string>{"pl"}, std::string{"tr"});
    EXPECT_EQ(current_language(), Language::tr);
}

}  // namespace
}  // namespace kelvoranth::i18n
