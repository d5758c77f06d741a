#include "i18n/i18n.h"

namespace kelvoranth::i18n {

namespace {

// "de_DE.UTF-8@euro" -> "de_DE": the codeset and the modifier say nothing about the language.
[[nodiscard]] std::string strip_codeset_and_modifier(std::string_view locale) {
    const std::size_t cut = locale.find_first_of(".@");
    return std::string{locale.substr(0, cut)};
}

[[nodiscard]] bool is_c_locale(std::string_view locale) { return locale == "C" || locale == "POSIX"; }

}  // namespace

std::vector<std::string> system_languages_from_environment(const EnvironmentReader& env) {
    // The first of these that is set and not empty is the messages locale, as the C library reads it.
    std::string locale;
    for (const std::string_view name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const std::optional<std::string> value = env(name);
        if (value && !value->empty()) {
            locale = strip_codeset_and_modifier(*value);
            break;
        }
    }

    std::vector<std::string> languages;
    if (locale.empty() || is_c_locale(locale)) return languages;

    if (const std::optional<std::string> list = env("LANGUAGE")) {
        std::string_view rest = *list;
        while (!rest.empty()) {
            const std::size_t colon = rest.find(':');
            const std::string entry = strip_codeset_and_modifier(rest.substr(0, colon));
            if (!entry.empty() && !is_c_locale(entry)) languages.push_back(entry);
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
    }
    languages.push_back(locale);
    return languages;
}

}  // namespace kelvoranth::i18n
