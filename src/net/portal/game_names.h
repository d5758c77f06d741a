#pragma once
// net/portal/game_names.h: the words that name the game in the trackers'
// texts, kept scrambled, and the rewriting and the left-out test built on
// them. Pure; any thread.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.h"

namespace kelvoranth::net::portal {

// One stored word: its bytes, each combined with the store's one constant.
struct StoredWord {
    const unsigned char* bytes;
    std::size_t size;
};

// The names texts use for the game, longest forms first so that a shorter
// name never eats part of a longer one.
extern const std::span<const StoredWord> GAME_NAME_WORDS;
// Words that, in a repository key or a project name, leave the entry out.
extern const std::span<const StoredWord> GAME_NAME_MARKERS;
// The key of a feed entry's object holding `fps` and `render`.
extern const std::span<const StoredWord> FIGURES_KEY;

// One text per stored word, in table order; each byte becomes the character
// U+0000 to U+00FF it stands for, written in UTF-8.
[[nodiscard]] std::vector<std::string> unscramble_words(std::span<const StoredWord> table);

// Every name of the game becomes "the game" ("the game's" for a possessive),
// then " PC port of the game" becomes " PC port" and "the game PC" "the game
// on PC". Not trimmed.
[[nodiscard]] std::string replace_game_names(std::string_view text);

// Whether the text, lower-cased and without spaces, hyphens, dots and
// underscores, holds one of the markers.
[[nodiscard]] bool mentions_game_name(std::string_view text);

// The string elements of an array, trimmed and rewritten, the empty ones
// dropped; anything but an array (or no value) gives none.
[[nodiscard]] std::vector<std::string> replace_game_names_in_list(const json::Value* value);

}  // namespace kelvoranth::net::portal
