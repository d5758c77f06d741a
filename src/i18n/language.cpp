/*
 * Turns a saved setting and a list of system language entries into one Language and holds it as
 * the current language of the whole process. choose_language() only computes: a valid saved tag
 * wins, then the first system entry that names a known language, then English. resolve_language()
 * stores that result, and both setters first update the caller's own copies and then call it. The
 * only state kept here is one atomic byte, so a reader sees either the old language or the new
 * one.
 */
#include <algorithm>
#include <array>
#include <atomic>
#include <vector>

#include "i18n/i18n.h"
#include "i18n/unicode_impl.h"

namespace kelvoranth::i18n {

namespace {

// Indexed by Language::Id, so the order must follow the enum exactly: tag() reads by id, and
// parse() turns the index it finds back into an id.
constexpr std::array<std::string_view, Language::count> tags{"en", "de", "zh-TW", "zh-CN", "fr", "hu",
                                                             "es", "ru", "pt-BR", "pl",    "tr", "fa"};

// The current language is one byte that is only ever read or written whole, so an atomic byte does
// what a reader-writer lock around it would, and a translation never waits behind a writer.
std::atomic<std::uint8_t>& current_language_byte() noexcept {
    // Before the first resolve_language() every reader gets English.
    static std::atomic<std::uint8_t> byte{Language::en};
    return byte;
}

// Independent of the C locale, and bytes outside A to Z, those of UTF-8 sequences included, come
// back unchanged.
[[nodiscard]] char ascii_lower(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

[[nodiscard]] bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) noexcept {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    return true;
}

// A language tag the way a browser or a system reports it: "de-DE", "zh_Hant_TW", "pt-PT".
[[nodiscard]] std::optional<Language> language_of_system_entry(std::string_view entry) {
    std::string normalised{detail::trim_white_space(entry)};
    for (char& c : normalised) c = c == '_' ? '-' : ascii_lower(c);

    // The parts are views into `normalised`, which must stay alive and unchanged while they are
    // used. "zh_Hant_TW" becomes "zh", "hant", "tw".
    std::vector<std::string_view> parts;
    std::string_view rest = normalised;
    while (true) {
        const std::size_t hyphen = rest.find('-');
        // Without a hyphen this takes the whole rest, so even an empty entry yields one part and
        // front() below is valid.
        parts.push_back(rest.substr(0, hyphen));
        if (hyphen == std::string_view::npos) break;
        rest.remove_prefix(hyphen + 1);
    }
    const std::string_view primary = parts.front();
    if (primary.size() != 2) return std::nullopt;
    if (primary == "zh") {
        // Script or region may stand at any place after the primary part: "zh-Hant" selects zh_TW,
        // while "zh" and "zh-SG" select zh_CN.
        for (std::size_t i = 1; i < parts.size(); ++i)
            if (parts[i] == "tw" || parts[i] == "hk" || parts[i] == "mo" || parts[i] == "hant") return Language::zh_TW;
        return Language::zh_CN;
    }
    if (primary == "pt") return Language::pt_BR;  // the one Portuguese catalogue serves every variant
    static constexpr std::array<std::pair<std::string_view, Language::Id>, 9> simple{{
        {"en", Language::en},
        {"de", Language::de},
        {"fr", Language::fr},
        {"hu", Language::hu},
        {"es", Language::es},
        {"ru", Language::ru},
        {"pl", Language::pl},
        {"tr", Language::tr},
        {"fa", Language::fa},
    }};
    // Only the primary part counts here, so "de-AT" selects German.
    for (const auto& [code, id] : simple)
        if (code == primary) return Language{id};
    return std::nullopt;
}

}  // namespace

// Not range-checked, so id_ must be below count. The view points at static text and stays valid.
std::string_view Language::tag() const noexcept { return tags[id_]; }

// Takes whole tags only: " ZH-tw " parses, but "de-DE" does not, although the same text as a
// system entry selects German.
std::optional<Language> Language::parse(std::string_view text) {
    const std::string_view trimmed = detail::trim_white_space(text);
    for (std::uint8_t id = 0; id < count; ++id)
        if (equal_ignoring_ascii_case(trimmed, tags[id])) return Language{static_cast<Id>(id)};
    return std::nullopt;
}

std::optional<Language> Language::from_id(std::uint8_t id) noexcept {
    if (id >= count) return std::nullopt;
    return Language{static_cast<Id>(id)};
}

Language current_language() noexcept {
    // The cast needs no check, because the byte only ever receives the id() of a chosen Language.
    return Language{static_cast<Language::Id>(current_language_byte().load(std::memory_order_acquire))};
}

Language choose_language(const std::optional<std::string>& saved_language,
                         std::span<const std::string> system_languages) {
    if (saved_language) {
        // A saved text that is no tag is ignored, and the system list decides.
        if (const std::optional<Language> saved = Language::parse(*saved_language)) return *saved;
    }
    // Entries that select nothing are passed over: "ja-JP", "fr-CA" gives French.
    for (const std::string& entry : system_languages)
        if (const std::optional<Language> chosen = language_of_system_entry(entry)) return *chosen;
    return Language::en;
}

Language resolve_language(const std::optional<std::string>& saved_language,
                          std::span<const std::string> system_languages) {
    const Language chosen = choose_language(saved_language, system_languages);
    current_language_byte().store(chosen.id(), std::memory_order_release);
    return chosen;
}

std::expected<void, std::string> set_language(std::optional<std::string>& saved_language,
                                              const std::optional<std::string>& requested,
                                              std::span<const std::string> system_languages) {
    if (!requested) {
        saved_language.reset();
    } else {
        const std::optional<Language> parsed = Language::parse(*requested);
        // Leaves before the setting is touched or anything is resolved, so the current language
        // stays too.
        if (!parsed) return std::unexpected("Unknown language: " + *requested);
        saved_language = std::string{parsed->tag()};
    }
    // Also runs after a clear, when the system list decides again.
    resolve_language(saved_language, system_languages);
    return {};
}

void set_system_languages(std::vector<std::string>& system_languages, std::span<const std::string> sent,
                          const std::optional<std::string>& saved_language) {
    const std::size_t kept = std::min(sent.size(), max_system_languages);
    // `sent` must not view system_languages itself, since assign() requires a range outside the
    // vector.
    system_languages.assign(sent.begin(), sent.begin() + static_cast<std::ptrdiff_t>(kept));
    resolve_language(saved_language, system_languages);
}

}  // namespace kelvoranth::i18n
