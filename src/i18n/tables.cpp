/*
 * Builds each language's lookup tables from its catalogue files. All files of a language are first
 * read into one list of pairs, then each pair is compiled and goes to the exact map or, when its
 * English text has a placeholder, to the template list. translations() does this once for the
 * compiled-in files and hands out the shared result.
 */
#include "i18n/tables_impl.h"

#include <algorithm>
#include <atomic>

#include "i18n/catalog_reader_impl.h"

namespace kelvoranth::i18n::detail {

namespace {

std::atomic<std::size_t> build_count{0};

void add_pair(TranslationTables& tables, const std::string& english, const std::string& translated) {
    std::optional<Segments> source = compile_template(english);
    std::optional<Segments> translation = compile_template(translated);
    if (!source || !translation) return;
    if (has_placeholder(*source)) {
        tables.templates.push_back({std::move(*source), std::move(*translation)});
    } else {
        // Joining the compiled segments undoes the brace escapes, so the key "Use {{x}}" is stored
        // as "Use {x}", the form a finished sentence has. For a repeated key the pair read last
        // wins.
        tables.exact.insert_or_assign(join_template_segments(*source), join_template_segments(*translation));
    }
}

}  // namespace

Translations load_translation_catalogs(std::span<const CatalogFile> files) {
    std::array<std::optional<CatalogPairs>, Language::count> pairs;
    for (const CatalogFile& file : files) {
        std::optional<CatalogPairs>& list = pairs[file.language.id()];
        // Done before reading, so a language whose files all fail still gets tables, only empty
        // ones.
        if (!list) list.emplace();
        if (std::optional<CatalogPairs> read = read_catalog_object(file.text)) {
            list->insert(list->end(), std::make_move_iterator(read->begin()), std::make_move_iterator(read->end()));
        }
    }

    Translations result;
    for (std::size_t id = 0; id < Language::count; ++id) {
        if (!pairs[id]) continue;
        TranslationTables& tables = result[id].emplace();
        for (const auto& [english, translated] : *pairs[id]) add_pair(tables, english, translated);
        // Stable, because lookup keeps the earlier of two equally good templates, which must be
        // the one read first.
        std::stable_sort(tables.templates.begin(), tables.templates.end(), [](const Template& a, const Template& b) {
            return literal_length(a.source) > literal_length(b.source);
        });
    }
    return result;
}

const Translations& translations() {
    // A function-local static: the first caller builds, concurrent callers wait for it.
    static const Translations built = [] {
        build_count.fetch_add(1, std::memory_order_relaxed);
        return load_translation_catalogs(catalog_files());
    }();
    return built;
}

std::size_t translations_build_count() noexcept { return build_count.load(std::memory_order_relaxed); }

}  // namespace kelvoranth::i18n::detail
