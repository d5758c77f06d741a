/*
 * Splits a lowered adapter name into its letter and digit runs, in one forward pass.
 */
#include "records/gpu_words_impl.h"

namespace kelvoranth::records {
namespace {

bool is_word_byte(char c) noexcept {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

std::vector<std::string_view> gpu_name_words(std::string_view lowered) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < lowered.size()) {
        while (at < lowered.size() && !is_word_byte(lowered[at])) ++at;
        const std::size_t begin = at;
        while (at < lowered.size() && is_word_byte(lowered[at])) ++at;
        // Trailing separators leave an empty run, which is dropped: "rtx 4060 (tm)" gives rtx,
        // 4060 and tm.
        if (at > begin) words.push_back(lowered.substr(begin, at - begin));
    }
    return words;
}

}  // namespace kelvoranth::records
