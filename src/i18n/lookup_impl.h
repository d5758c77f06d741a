// i18n/lookup_impl.h: the lookup of a finished text in one language's tables, and the pass that
// keeps left-to-right runs in order inside Persian text. Private to i18n.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "i18n/i18n.h"
#include "i18n/tables_impl.h"

namespace kelvoranth::i18n::detail {

// Captures are translated while the depth is 3 or less; lines are split while it is below 4.
inline constexpr unsigned max_depth = 4;

// The exact entry's translation, else the rendering of the best matching template, else none.
// `language` decides only whether filled values are wrapped as isolates (Persian).
[[nodiscard]] std::optional<std::string> translate_exact_or_template(const TranslationTables& tables, Language language,
                                                                     std::string_view text, unsigned depth);

// The whole-text translation, else the line-by-line one, else the text unchanged.
[[nodiscard]] std::string translate_text(const TranslationTables& tables, Language language, std::string_view text,
                                         unsigned depth);

// What translate() does once the language is read: look up in the language's tables (when it
// has any) and, for Persian, isolate the left-to-right runs of the result.
[[nodiscard]] std::string translate_in(const Translations& all, Language language, std::string_view text);

// Wraps every left-to-right run (Latin letters, digits, and the joiners between them) that is not
// already inside an isolate in U+2068 … U+2069, so paths, numbers and names keep their order.
[[nodiscard]] std::string isolate_ltr_runs(std::string_view text);

}  // namespace kelvoranth::i18n::detail
