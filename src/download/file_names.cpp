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

std::optional<std::uint64_t> parse_unsigned_decimal(std::string_view text) noexcept {
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    for (const char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace kelvoranth::download
