#include "launcher/settings/settings.h"

namespace kelvoranth::settings {

json::ReadResult<Saved> load_json(json::Cursor& cursor) {
    Saved saved;
    // The record reader chooses the object or the array form by the first
    // character and refuses any other value as a wrong type ("struct Saved").
    if (auto ok = json::read_at(cursor, saved); !ok) return std::unexpected(ok.error());
    return saved;
}

json::ReadResult<Saved> read_settings_text(std::string_view text) {
    json::Cursor cursor(text, json::InputForm::text, settings_read_options);
    auto saved = load_json(cursor);
    if (!saved) return saved;
    if (cursor.skip_whitespace() >= 0) return std::unexpected(cursor.error_here(json::msg::trailing_characters));
    return saved;
}

}  // namespace kelvoranth::settings
