/*
 * Decodes small byte tables into text at run time and uses them to rewrite or turn down texts that
 * come from feeds. The tables are compile-time constants seen through spans; unscramble_words
 * makes strings of a table, which replace_game_names hands in table order to replace_all and
 * mentions_game_name looks for in a squeezed copy of its input. The list form sends the strings of
 * a JSON array down the same rewriting path. Nothing is kept between calls, so they can come in
 * any order, but the row order of the word table decides the result.
 */
#include "net/portal/game_names.h"

#include <array>

#include "records/remote_text.h"

namespace kelvoranth::net::portal {
namespace {

// Stored scrambled so that the names do not stand in the program file as
// plain text; every byte is combined with this one constant.
constexpr unsigned char scramble_constant = 0x5a;

constexpr unsigned char word_0[] = {0x12, 0x3b, 0x36, 0x39, 0x23, 0x35, 0x34, 0x7a, 0x1e, 0x28, 0x33,
                                    0x3c, 0x2e, 0x60, 0x7a, 0x1e, 0x3f, 0x3c, 0x33, 0x34, 0x33, 0x2e,
                                    0x33, 0x2c, 0x3f, 0x7a, 0x1f, 0x3e, 0x33, 0x2e, 0x33, 0x35, 0x34};
constexpr unsigned char word_1[] = {0x12, 0x3b, 0x36, 0x39, 0x23, 0x35, 0x34, 0x7a, 0x1e, 0x28, 0x33, 0x3c,
                                    0x2e, 0x7a, 0x08, 0x3f, 0x37, 0x3b, 0x29, 0x2e, 0x3f, 0x28, 0x3f, 0x3e};
constexpr unsigned char word_2[] = {0x12, 0x3b, 0x36, 0x39, 0x23, 0x35, 0x34, 0x7a,
                                    0x1e, 0x28, 0x33, 0x3c, 0x2e, 0x7a, 0x13, 0x13};
constexpr unsigned char word_3[] = {0x12, 0x3b, 0x36, 0x39, 0x23, 0x35, 0x34, 0x7a, 0x1e, 0x28, 0x33, 0x3c, 0x2e};
constexpr unsigned char word_4[] = {0x12, 0x1b, 0x16, 0x19, 0x03, 0x15, 0x14, 0x7a, 0x1e, 0x08, 0x13, 0x1c, 0x0e};
constexpr unsigned char word_5[] = {0x12, 0x3b, 0x36, 0x39, 0x23, 0x35, 0x34};
constexpr unsigned char word_6[] = {0x12, 0x1e, 0x28, 0x33, 0x3c, 0x2e};
constexpr unsigned char word_7[] = {0x12, 0x1e, 0x1e, 0x1f};
constexpr unsigned char marker_0[] = {0x36, 0x3f, 0x3b, 0x31, 0x3f, 0x3e, 0x38, 0x2f, 0x33, 0x36, 0x3e};
constexpr unsigned char marker_1[] = {0x28, 0x35, 0x37, 0x3e, 0x2f, 0x37, 0x2a};
constexpr unsigned char marker_2[] = {0x3b, 0x29, 0x29, 0x3f, 0x2e, 0x28, 0x33, 0x2a};
constexpr unsigned char figures_0[] = {0x38, 0x3f, 0x34, 0x39, 0x32};

// The length is deduced from the array, so it cannot drift from the bytes. The result only points
// at the array, which therefore needs static storage, and there is no terminating zero to rely on.
template <std::size_t N>
constexpr StoredWord stored(const unsigned char (&bytes)[N]) {
    return StoredWord{bytes, N};
}

constexpr std::array<StoredWord, 8> game_name_words{stored(word_0), stored(word_1), stored(word_2), stored(word_3),
                                                    stored(word_4), stored(word_5), stored(word_6), stored(word_7)};
constexpr std::array<StoredWord, 3> game_name_markers{stored(marker_0), stored(marker_1), stored(marker_2)};
// A table of one row, so that unscramble_words serves this key as well.
constexpr std::array<StoredWord, 1> figures_key{stored(figures_0)};

// Every non-overlapping occurrence, scanning left to right.
void replace_all(std::string& text, std::string_view from, std::string_view to) {
    // An empty pattern matches at the position where the search starts, so `start` would not
    // advance and the loop would not end.
    if (from.empty()) return;
    std::string out;
    std::size_t start = 0;
    // The search goes on in the unchanged `text`, behind the last match, so inserted text is not
    // searched again: replacing "X" by "YX" in "aXbX" gives "aYXbYX".
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, start)) {
        out.append(text, start, at - start);
        out.append(to);
        start = at + from.size();
    }
    // A match moves `start` by at least one, so 0 here means that nothing matched and the text can
    // stay as it is.
    if (start == 0) return;
    out.append(text, start, std::string::npos);
    text = std::move(out);
}

}  // namespace

const std::span<const StoredWord> GAME_NAME_WORDS{game_name_words};
const std::span<const StoredWord> GAME_NAME_MARKERS{game_name_markers};
const std::span<const StoredWord> FIGURES_KEY{figures_key};

std::vector<std::string> unscramble_words(std::span<const StoredWord> table) {
    std::vector<std::string> words;
    words.reserve(table.size());
    for (const StoredWord& word : table) {
        std::string text;
        for (std::size_t i = 0; i < word.size; ++i) {
            // Combining with the same constant a second time gives back the first value, so
            // storing and reading use one operation.
            const unsigned char code = word.bytes[i] ^ scramble_constant;
            if (code < 0x80) {
                text.push_back(static_cast<char>(code));
            } else {
                // Codes from 0x80 up need two UTF-8 bytes: 0xe9 gives 0xc0 | 3 = 0xc3, then 0x80 |
                // 0x29 = 0xa9.
                text.push_back(static_cast<char>(0xc0 | (code >> 6)));
                text.push_back(static_cast<char>(0x80 | (code & 0x3f)));
            }
        }
        words.push_back(std::move(text));
    }
    return words;
}

std::string replace_game_names(std::string_view text) {
    std::string out(text);
    // Later words work on the result of earlier ones. Matching is case-sensitive and blind to word
    // boundaries, so a name inside a longer word is replaced too.
    for (const std::string& word : unscramble_words(GAME_NAME_WORDS)) {
        replace_all(out, word + "'s", "the game's");
        replace_all(out, word, "the game");
    }
    // These two mend wording that the loop has just produced, so they have to run after it.
    replace_all(out, " PC port of the game", " PC port");
    replace_all(out, "the game PC", "the game on PC");
    return out;
}

bool mentions_game_name(std::string_view text) {
    std::string compact;
    // A marker can match only if it is stored in lower case and without these four characters: "A
    // b-C_d" is searched as "abcd".
    for (const char c : records::remote_text::unicode_lower(text))
        if (c != ' ' && c != '-' && c != '.' && c != '_') compact.push_back(c);
    for (const std::string& marker : unscramble_words(GAME_NAME_MARKERS))
        if (compact.find(marker) != std::string::npos) return true;
    return false;
}

std::vector<std::string> replace_game_names_in_list(const json::Value* value) {
    std::vector<std::string> texts;
    // A null pointer and a value of another type both end as null here, so callers can pass on a
    // lookup that found nothing.
    const json::Array* items = value != nullptr ? value->if_array() : nullptr;
    if (items == nullptr) return texts;
    for (const json::Value& item : *items) {
        const std::string* text = item.if_string();
        if (text == nullptr) continue;
        // No replacement text is empty, so only an element that trimming leaves empty is dropped.
        std::string rewritten = replace_game_names(records::remote_text::trim_white_space(*text));
        if (!rewritten.empty()) texts.push_back(std::move(rewritten));
    }
    return texts;
}

}  // namespace kelvoranth::net::portal
