// i18n/catalog_reader_impl.h: the reader of one catalogue file's text. Private to i18n.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvoranth::i18n::detail {

using CatalogPairs = std::vector<std::pair<std::string, std::string>>;

// The (English, translation) members of a JSON object whose values are all strings, in file order;
// a key given twice keeps its place and its last value. None for anything else: bad JSON, a value
// that is not a string, or more than white space after the object.
[[nodiscard]] std::optional<CatalogPairs> read_catalog_object(std::string_view json);

}  // namespace kelvoranth::i18n::detail
