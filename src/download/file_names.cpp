/*
 * Takes the last segment before anything else, trims it before the length cut so blanks do not use
 * up the limit, and refuses an unsafe name instead of repairing it.
 */
#include "download/file_names.h"

#include <charconv>

#include "records/remote_text.h"

namespace kelvoranth::download {

namespace remote_text = records::remote_text;

std::optional<std::string> safe_file_name_from_url(std::string_view text) {
    if (const std::size_t cut = text.find_last_of("/\\"); cut != std::string_view::npos) text.remove_prefix(cut + 1);
    text = remote_text::first_characters(remote_text::trim_white_space(text), longest_file_name);
    if (!remote_text::is_safe_file_name(text)) return std::nullopt;
    return std::string(text);
}

}  // namespace kelvoranth::download
