#include "i18n/i18n.h"
#include "i18n/lookup_impl.h"
#include "i18n/tables_impl.h"

namespace kelvoranth::i18n {

std::string translate(std::string_view text) {
    // Read once and passed down, so one text is never rendered half in one language's rules and
    // half in another's when the language changes meanwhile.
    const Language language = current_language();
    return detail::translate_in(detail::translations(), language, text);
}

}  // namespace kelvoranth::i18n
