// The sentences the back end hands to the translator, found in its sources:
// job steps and stages, action refusals, the texts of std::unexpected(...),
// sentences wrapped in std::string(...) and sentence constants. A reading aid
// for the catalogue test; it knows C++ string literals, not C++.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kelvoranth::i18n::testing_support {

struct FoundSentence {
    std::string text;   // as the back end writes it; a text joined to more with "+" ends in "{}"
    std::string where;  // file and line
};

// Every sentence of the .cpp and .h files under `source_root`, in file order.
[[nodiscard]] std::vector<FoundSentence> backend_sentences(const std::filesystem::path& source_root);

// The same for one file's text (`label` names it in `where`).
[[nodiscard]] std::vector<FoundSentence> sentences_in(std::string_view text, std::string_view label);

}  // namespace kelvoranth::i18n::testing_support
