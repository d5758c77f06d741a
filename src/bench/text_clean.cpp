/*
 * Cleans free texts in a fixed order: private values are scrubbed, the result is cut by
 * characters, and only then are disallowed characters replaced by dashes. clean_text and clean_ids
 * both rely on cut_text for the trimming and the limit, and upscaler_word builds on clean_text.
 * Scrubbing must come before cutting, since a cut could leave part of a private value that no
 * longer matches the whole.
 */
#include "bench/text_clean.h"

#include "platform/utf8_text.h"
#include "privacy/privacy.h"

namespace kelvoranth::bench {
namespace {

constexpr std::size_t id_limit = 64;
constexpr std::size_t id_count = 16;
constexpr std::size_t upscaler_limit = 32;

bool is_continuation(char c) noexcept { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Each character of `text` (one lead byte and its continuation bytes) kept
// when `keep` says so, else written as one "-".
template <class Keep>
std::string dashes_for_others(std::string_view text, Keep keep) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        // The first byte is taken whatever it is, so a stray continuation byte still moves the
        // loop forward.
        std::size_t end = at + 1;
        while (end < text.size() && is_continuation(text[end])) ++end;
        // A character of several bytes never reaches `keep`: a two-byte letter becomes one "-",
        // not two.
        if (end - at == 1 && keep(text[at]))
            out.push_back(text[at]);
        else
            out.push_back('-');
        at = end;
    }
    return out;
}

bool is_ascii_alnum(char c) noexcept {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

std::string cut_text(std::string_view text, std::size_t limit) {
    const std::string_view trimmed = platform::trim_white_space(text);
    std::size_t end = 0;
    for (std::size_t taken = 0; end < trimmed.size() && taken < limit; ++taken) {
        ++end;
        while (end < trimmed.size() && is_continuation(trimmed[end])) ++end;
    }
    // The cut can land just after a space: "ab cd" with limit 3 gives "ab ", and this trim makes
    // it "ab".
    return std::string(platform::trim_white_space(trimmed.substr(0, end)));
}

std::optional<std::string> clean_text(const std::optional<std::string>& text,
                                      std::span<const std::string> private_values, std::size_t limit) {
    if (!text) return std::nullopt;
    std::string cut = cut_text(privacy::scrub_private_tokens(*text, private_values), limit);
    if (cut.empty()) return std::nullopt;
    return cut;
}

std::vector<std::string> clean_ids(std::span<const std::string> ids, std::span<const std::string> private_values) {
    std::vector<std::string> out;
    for (const std::string& id : ids) {
        // The count is of kept ids, so dropped empty ones do not use up places.
        if (out.size() == id_count) break;
        const std::string cut = cut_text(privacy::scrub_private_tokens(id, private_values), id_limit);
        std::string safe =
            dashes_for_others(cut, [](char c) { return is_ascii_alnum(c) || c == '.' || c == '_' || c == '-'; });
        // Only an id that was empty after the cut is dropped here. "***" becomes "---" and is
        // kept.
        if (!safe.empty()) out.push_back(std::move(safe));
    }
    return out;
}

std::optional<std::string> upscaler_word(const std::optional<std::string>& text,
                                         std::span<const std::string> private_values) {
    const std::optional<std::string> cleaned = clean_text(text, private_values, upscaler_limit);
    if (!cleaned) return std::nullopt;
    std::string word = dashes_for_others(*cleaned, is_ascii_alnum);
    for (char& c : word)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // Only leading dashes go; inner and trailing ones stay, so "(A) B" gives "a--b". A word of
    // dashes alone gives none.
    const std::size_t first = word.find_first_not_of('-');
    if (first == std::string::npos) return std::nullopt;
    return word.substr(first);
}

}  // namespace kelvoranth::bench
