// privacy/visible_text.h: text that outside programs wrote (git, cargo, a
// game), made fit to show and keep: no byte of it can drive the terminal it
// is printed on. Pure; any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kelvoranth::privacy {

// `text` as plain text. Terminal escape sequences (ESC or C1 control
// sequences, operating-system commands such as a title or clipboard write,
// device control and the other strings up to their terminator) are dropped
// whole; a progress line's carriage returns keep only its last non-empty
// state, as a terminal would leave it; tab and line feed stay; any other
// control character (C0, DEL, C1) and each invalid UTF-8 sequence become
// U+FFFD. Of the direction controls, an override (U+202D, U+202E) becomes
// U+FFFD; an embedding (U+202A, U+202B) or isolate (U+2066 to U+2068) stays
// when its closer (U+202C, U+2069) follows within the same line (or progress
// state), nested properly, and is dropped otherwise, as is a closer without
// its opener; right-to-left letters and the direction marks stay as they
// are. Returns `text` itself when nothing needs changing (no byte below 0x20
// but tab, no DEL, no C1, no direction control, valid UTF-8), else the
// cleaned copy built in `scratch`, which the result then views.
[[nodiscard]] std::string_view visible_text(std::string_view text, std::string& scratch);

// The same rule in place; `text` keeps its buffer when nothing changes.
void make_visible(std::string& text);

// What a refusal or an echo quotes of a text it was given (a setting's value,
// a link, a command word): at most `longest` characters of its first line,
// made visible, and "…" where it was cut.
inline constexpr std::size_t shown_head_longest = 80;
[[nodiscard]] std::string shown_head(std::string_view text, std::size_t longest = shown_head_longest);

}  // namespace kelvoranth::privacy
