// i18n/i18n.h: message translation. The back end writes whole English sentences;
// translate() turns a finished one into the player's current language when it is shown.
// Any thread, also under the launcher state lock: the current language is one atomic
// byte, and the compiled-in catalogues are built once, on the first translate().
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvoranth::i18n {

// The language of back-end messages, one byte. English is the source language.
class Language {
public:
    enum Id : std::uint8_t { en, de, zh_TW, zh_CN, fr, hu, es, ru, pt_BR, pl, tr, fa };
    static constexpr std::size_t count = 12;

    // Implicit, so that Language::de reads as a Language wherever one is wanted.
    constexpr Language(Id id = en) noexcept : id_(id) {}

    [[nodiscard]] constexpr std::uint8_t id() const noexcept { return id_; }
    // The canonical tag: "en", "de", "zh-TW", "zh-CN", "fr", "hu", "es", "ru", "pt-BR", "pl", "tr", "fa".
    [[nodiscard]] std::string_view tag() const noexcept;
    // A tag, trimmed, ASCII letters compared without case; none when it is no tag.
    [[nodiscard]] static std::optional<Language> parse(std::string_view text);
    [[nodiscard]] static std::optional<Language> from_id(std::uint8_t id) noexcept;

    friend constexpr bool operator==(Language, Language) noexcept = default;

private:
    std::uint8_t id_;
};

// The text in the current language: an exact catalogue entry, else the best template with its
// captures translated, else line by line, else unchanged; Persian keeps left-to-right runs
// isolated. Never fails.
[[nodiscard]] std::string translate(std::string_view text);

[[nodiscard]] Language current_language() noexcept;

// The choice without storing it: the saved setting when it is a tag, else the first system
// language that selects one, else English.
[[nodiscard]] Language choose_language(const std::optional<std::string>& saved_language,
                                       std::span<const std::string> system_languages);
// Chooses as above and makes the result the current language.
Language resolve_language(const std::optional<std::string>& saved_language,
                          std::span<const std::string> system_languages);

// The `set_language` action on the caller's copies of the setting and the system list:
// null clears the choice, a tag is saved in its canonical form, anything else fails with
// "Unknown language: {tag}" (the text as sent) and changes nothing. Resolves afterwards.
std::expected<void, std::string> set_language(std::optional<std::string>& saved_language,
                                              const std::optional<std::string>& requested,
                                              std::span<const std::string> system_languages);

inline constexpr std::size_t max_system_languages = 16;

// The `set_system_languages` action: keeps the first 16 texts in order, then resolves.
void set_system_languages(std::vector<std::string>& system_languages, std::span<const std::string> sent,
                          const std::optional<std::string>& saved_language);

// Reads one environment variable; none when it is unset.
using EnvironmentReader = std::function<std::optional<std::string>(std::string_view name)>;

// The system languages of a Linux session, most wanted first: the entries of LANGUAGE, then the
// locale of LC_ALL, else LC_MESSAGES, else LANG, without codeset and modifier. LANGUAGE counts only
// when that locale is set and is not C or POSIX, as gettext reads it.
[[nodiscard]] std::vector<std::string> system_languages_from_environment(const EnvironmentReader& env);

}  // namespace kelvoranth::i18n
