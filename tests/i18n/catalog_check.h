// The rules a catalogue file of locales/ must keep, as problems found in one file's text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "i18n/catalog_reader_impl.h"

namespace kelvoranth::i18n::testing_support {

// UTF-8 without byte-order mark, every line ending in CR LF, "{" and "}" alone on the first and
// last line, one member per line indented by two spaces, a JSON object of strings, no key twice.
[[nodiscard]] std::vector<std::string> check_catalog_format(std::string_view text);

// Against the English source table of the same file: no key missing, none extra, each
// translation compiles and uses the placeholder names of its English text.
[[nodiscard]] std::vector<std::string> check_catalog_keys(const detail::CatalogPairs& english,
                                                          const detail::CatalogPairs& catalogue);

}  // namespace kelvoranth::i18n::testing_support
