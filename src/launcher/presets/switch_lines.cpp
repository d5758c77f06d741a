/*
 * Reads launch files as checked UTF-8 text and answers questions about text: its lines, its
 * NAME=value pairs and its whole words. switch_lines builds on text_lines, and switch_lines_name
 * on switch_lines, so they agree on where a line ends. The views they return point into the
 * caller's text, which must outlive them.
 */
#include "launcher/presets/switch_lines.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "launcher/workspace/text.h"
#include "platform/utf8_text.h"

namespace kelvoranth::presets {

// Gives at least one line: empty text yields one empty line, and "a" with a line feed yields "a"
// and "". A carriage return at the very end stays, having no line feed after it.
std::vector<std::string_view> text_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        std::string_view line = text.substr(start, end - start);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
}

// Splits at the first equals sign only, so "A=b=c" gives the name "A" and the value "b=c".
// Repeated names are all kept, in text order.
std::vector<SwitchLine> switch_lines(std::string_view text) {
    std::vector<SwitchLine> found;
    for (const std::string_view line : text_lines(text)) {
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        found.push_back(
            {workspace::trim_unicode(line.substr(0, equals)), workspace::trim_unicode(line.substr(equals + 1))});
    }
    return found;
}

bool switch_lines_name(std::string_view text, std::string_view name) {
    for (const SwitchLine& line : switch_lines(text))
        if (line.name == name) return true;
    return false;
}

bool is_auto_preset(std::string_view value) { return workspace::ascii_lower(workspace::trim_unicode(value)) == "auto"; }

std::optional<std::string> read_utf8_file(const std::filesystem::path& file, std::optional<std::uintmax_t> limit) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
    if (limit) {
        const std::uintmax_t size = std::filesystem::file_size(file, error);
        if (error || size > *limit) return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text;
    if (limit) {
        // The file may grow between the size check and the read.
        text.resize(static_cast<std::size_t>(*limit) + 1);
        // Asking for one byte over the limit reveals a file that is too long: with a limit of 4, a
        // count of 5 is refused. A shorter file sets the fail and end flags, which is normal here,
        // so only bad() counts as an error.
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        if (in.bad()) return std::nullopt;
        text.resize(static_cast<std::size_t>(in.gcount()));
        if (text.size() > *limit) return std::nullopt;
    } else {
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad()) return std::nullopt;
    }
    if (!platform::is_valid_utf8(text)) return std::nullopt;
    return text;
}

// A word ends only at white space, so "-dx12" is not found in "-dx12,-log". An empty word, or one
// holding white space, is never found.
bool has_word(std::string_view text, std::string_view word) {
    std::size_t at = 0;
    std::size_t word_start = 0;
    bool in_word = false;
    while (at < text.size()) {
        const std::size_t char_start = at;
        const char32_t c = workspace::next_char(text, at);
        if (workspace::is_unicode_space(c)) {
            if (in_word && text.substr(word_start, char_start - word_start) == word) return true;
            in_word = false;
        } else if (!in_word) {
            in_word = true;
            word_start = char_start;
        }
    }
    // The last word has no white space after it to trigger the test in the loop.
    return in_word && text.substr(word_start) == word;
}

}  // namespace kelvoranth::presets
