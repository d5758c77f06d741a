#include <algorithm>

#include "i18n/i18n.h"
#include "i18n/lookup_impl.h"
#include "i18n/tables_impl.h"

namespace kelvoranth::i18n {
namespace {

bool has_catalogue(Language language) {
    const auto files = detail::catalog_files();
    return std::ranges::any_of(files, [&](const detail::CatalogFile& file) { return file.language == language; });
}

}  // namespace

std::string translate(std::string_view text) {
    // Read once and passed down, so one text is never rendered half in one language's rules and
    // half in another's when the language changes meanwhile.
    const Language language = current_language();
    // English has no catalogue: building every other language's tables for it
    // would cost a short command-line run most of its time.
    if (!has_catalogue(language)) return std::string{text};
    return detail::translate_in(detail::translations(), language, text);
}

}  // namespace kelvoranth::i18n
