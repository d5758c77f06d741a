/*
 * Checks how the locale variables of a session become a list of language names in order of
 * preference. The variables come through a reader function, so the tests supply their own values
 * and do not depend on the environment they run in. The last test passes the list on to
 * choose_language.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "i18n/i18n.h"

namespace kelvoranth::i18n {
namespace {

struct EnvironmentCase {
    std::string_view name;
    // The transparent comparator lets find() take a string_view without building a string.
    std::map<std::string, std::string, std::less<>> variables;
    std::vector<std::string> expected;
};

class SystemLanguages : public ::testing::TestWithParam<EnvironmentCase> {};

TEST_P(SystemLanguages, ReadsTheSessionLocaleAsGettextDoes) {
    const auto& variables = GetParam().variables;
    // Returns nullopt for an unset variable but an empty string for one set to nothing, so that
    // both cases reach the code under test.
    const EnvironmentReader env = [&variables](std::string_view name) -> std::optional<std::string> {
        if (const auto found = variables.find(name); found != variables.end()) return found->second;
        return std::nullopt;
    };
    EXPECT_EQ(system_languages_from_environment(env), GetParam().expected);
}

// LANGUAGE "pt_BR:fr::en" loses its empty entry and comes before the locale itself. It counts only
// beside a real locale: under C, POSIX or none, the list is empty. "C.UTF-8" is recognised as C
// although it names an encoding.
INSTANTIATE_TEST_SUITE_P(
    Environment, SystemLanguages,
    ::testing::Values(
        EnvironmentCase{"nothing_set", {}, {}}, EnvironmentCase{"lang_only", {{"LANG", "de_DE.UTF-8"}}, {"de_DE"}},
        EnvironmentCase{"lc_all_before_lc_messages_before_lang",
                        {{"LC_ALL", "fr_FR.UTF-8"}, {"LC_MESSAGES", "es_ES"}, {"LANG", "de_DE"}},
                        {"fr_FR"}},
        EnvironmentCase{"empty_lc_all_counts_as_unset", {{"LC_ALL", ""}, {"LC_MESSAGES", "pl_PL.UTF-8"}}, {"pl_PL"}},
        EnvironmentCase{"modifier_dropped", {{"LANG", "ca_ES.UTF-8@valencia"}}, {"ca_ES"}},
        EnvironmentCase{"language_list_comes_first",
                        {{"LANGUAGE", "pt_BR:fr::en"}, {"LANG", "de_DE.UTF-8"}},
                        {"pt_BR", "fr", "en", "de_DE"}},
        EnvironmentCase{"language_ignored_under_the_c_locale", {{"LANGUAGE", "de"}, {"LANG", "C.UTF-8"}}, {}},
        EnvironmentCase{"language_ignored_without_a_locale", {{"LANGUAGE", "de"}}, {}},
        EnvironmentCase{"posix_locale", {{"LC_ALL", "POSIX"}}, {}}),
    [](const ::testing::TestParamInfo<EnvironmentCase>& row) { return std::string{row.param.name}; });

// The list keeps the underscore of zh_TW, which Language::parse would refuse, so this passes only
// while choose_language accepts that form.
TEST(SystemLanguages, EnvironmentEntriesChooseALanguage) {
    const EnvironmentReader env = [](std::string_view name) -> std::optional<std::string> {
        if (name == "LANG") return "zh_TW.UTF-8";
        return std::nullopt;
    };
    EXPECT_EQ(choose_language(std::nullopt, system_languages_from_environment(env)), Language::zh_TW);
}

}  // namespace
}  // namespace kelvoranth::i18n
