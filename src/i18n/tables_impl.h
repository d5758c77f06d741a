// i18n/tables_impl.h: the compiled-in catalogues and the per-language lookup tables built from
// them once. Private to i18n.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "i18n/i18n.h"
#include "i18n/template_impl.h"

namespace kelvoranth::i18n::detail {

struct CatalogFile {
    std::string_view name;  // "de/core.json"
    Language language;
    std::string_view text;
};

// The 33 catalogues built into the program: languages by id, then core, launcher, services.
[[nodiscard]] std::span<const CatalogFile> catalog_files() noexcept;

struct Template {
    Segments source;  // holds at least one placeholder
    Segments translation;
};

struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
};

struct TranslationTables {
    std::vector<Template> templates;  // longest literal text first, read order among equals
    std::unordered_map<std::string, std::string, StringHash, std::equal_to<>> exact;
};

// Indexed by language id; English, and any language without a catalogue file, has none.
using Translations = std::array<std::optional<TranslationTables>, Language::count>;

// A file that does not read contributes nothing; an entry whose English text or translation
// does not compile is left out alone. Never fails.
[[nodiscard]] Translations load_translation_catalogs(std::span<const CatalogFile> files);

// The tables of the compiled-in catalogues, built on the first call (one thread builds, any
// others wait), then only read.
[[nodiscard]] const Translations& translations();

// How many times the compiled-in tables were built in this process: 1 after any translate()
// into a language that has a catalogue.
[[nodiscard]] std::size_t translations_build_count() noexcept;

}  // namespace kelvoranth::i18n::detail
