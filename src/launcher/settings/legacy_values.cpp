/*
 * Reads path texts from the older RON settings, plain or optional, through one shared check that
 * refuses a NUL character.
 */
#include "launcher/settings/legacy_values.h"

namespace kelvoranth::settings::legacy {

ron::Result<std::string> read_path_text(ron::Reader& reader) {
    // Taken before the text is read, so that the error for a NUL points at the start of the value
    // and not behind it.
    const ron::Position start = reader.position();
    auto text = reader.string();
    if (text && text->find('\0') != std::string::npos) {
        return std::unexpected(ron::Reader::error_at(start, ron::RonErrorKind::nul_in_path));
    }
    return text;
}

ron::Result<std::string> ron_next_path(ron::Reader& reader, bool& comma) {
    return ron::ron_next_value(reader, comma, [&] { return read_path_text(reader); });
}

ron::Result<std::optional<std::string>> ron_next_opt_path(ron::Reader& reader, bool& comma) {
    return ron::ron_next_value(reader, comma,
                               [&] { return ron::read_optional(reader, [&] { return read_path_text(reader); }); });
}

}  // namespace kelvoranth::settings::legacy
