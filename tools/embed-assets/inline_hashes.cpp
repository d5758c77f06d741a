/*
 * Finds the inline script and style elements of a page and copies out their text. The search runs
 * on a lower-cased copy, while the text is cut from the original; the two share offsets because
 * lowering replaces bytes one for one. Scripts come first in the result, then styles, each in page
 * order.
 */
#include <algorithm>
#include <cctype>

#include "embed.h"

namespace embed {
namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    std::ranges::transform(out, out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// True when the opening tag's attributes name an external source.
bool has_src_attribute(std::string_view tag) {
    const std::string attrs = lower(tag);
    // Requiring a space before and an equals sign after keeps data-src and srcset from counting.
    for (std::size_t at = attrs.find("src"); at != std::string::npos; at = attrs.find("src", at + 1)) {
        const bool starts_word = at > 0 && std::isspace(static_cast<unsigned char>(attrs[at - 1]));
        std::size_t after = at + 3;
        while (after < attrs.size() && std::isspace(static_cast<unsigned char>(attrs[after]))) ++after;
        if (starts_word && after < attrs.size() && attrs[after] == '=') return true;
    }
    return false;
}

}  // namespace

std::vector<InlineSource> inline_sources(std::string_view html) {
    std::vector<InlineSource> found;
    const std::string folded = lower(html);
    for (const bool is_script : {true, false}) {
        const std::string open = is_script ? "<script" : "<style";
        const std::string close = is_script ? "</script" : "</style";
        for (std::size_t at = folded.find(open); at != std::string::npos; at = folded.find(open, at + 1)) {
            const std::size_t name_end = at + open.size();
            if (name_end >= folded.size()) break;
            const unsigned char next = static_cast<unsigned char>(folded[name_end]);
            if (next != '>' && !std::isspace(next) && next != '/') continue;  // <scripts>, <styled>
            const std::size_t tag_end = folded.find('>', name_end);
            if (tag_end == std::string::npos) break;
            const std::size_t body_end = folded.find(close, tag_end + 1);
            if (body_end == std::string::npos) break;
            const std::string_view tag = html.substr(name_end, tag_end - name_end);
            if (is_script && has_src_attribute(tag)) continue;
            // With a style tag opening at 0 and no attributes, tag_end is 6; a closing tag at 8
            // then leaves one byte, from offset 7.
            found.push_back({is_script, std::string(html.substr(tag_end + 1, body_end - tag_end - 1))});
            // Resuming at the closing tag skips opening tags of the same kind quoted inside the
            // body.
            at = body_end;
        }
    }
    return found;
}

}  // namespace embed
