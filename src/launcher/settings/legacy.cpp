#include "launcher/settings/legacy.h"

#include <array>

#include <fmt/format.h>

#include "launcher/settings/file_ops.h"
#include "launcher/settings/legacy_paths.h"
#include "launcher/settings/legacy_ron.h"
#include "records/utf8.h"

namespace kelvoranth::settings {

std::optional<Saved> load_legacy_settings(const std::filesystem::path& folder, const SettingsNote& note) {
    // The file is taken as it stands, a byte-order mark included: like
    // settings.json it must begin with its value, so such a file yields no
    // record (and stays untouched for the player to mend).
    for (const std::string_view name : {"data/app.ron", "app.ron"}) {
        const auto file = files::read_whole_capped(folder / name, largest_settings_file, files::LastLink::follow);
        if (file.too_large_size != 0)
            note(fmt::format("{}; it is not read.",
                             files::too_large_text(name, file.too_large_size, largest_settings_file)));
        const std::optional<std::string>& text = file.text;
        if (!text || !records::is_valid_utf8(*text)) continue;
        const SettingsNote named = [&](std::string_view line) { note(fmt::format("{}: {}", name, line)); };
        auto saved = read_legacy_file_text(*text, named);
        if (!saved) return std::nullopt;
        return std::move(*saved);
    }
    return std::nullopt;
}

ron::Result<Saved> read_legacy_file_text(std::string_view text, const SettingsNote& note) {
    auto entries = ron::read_text(text, [](ron::Reader& reader) { return ron::read_string_map(reader); });
    if (!entries) return std::unexpected(std::move(entries.error()));
    const auto app = entries->find("app");
    if (app == entries->end()) {
        ron::RonError missing = ron::Reader::error_at(ron::Position{}, ron::RonErrorKind::missing_field);
        missing.field = "app";
        return std::unexpected(std::move(missing));
    }
    return read_saved_record_text(app->second, note);
}

ron::Result<Saved> read_saved_record_text(std::string_view text, const SettingsNote& note) {
    auto read = ron::read_text(text, [](ron::Reader& reader) -> ron::Result<Saved> {
        if (auto head = ron::struct_head(reader, ron::saved_fields.record); !head) {
            return std::unexpected(std::move(head.error()));
        }
        auto saved = reader.nested([&] { return visit_saved_ron(reader); });
        if (!saved) return saved;
        if (auto end = ron::struct_end(reader); !end) return std::unexpected(std::move(end.error()));
        return saved;
    });
    // Only a record that read whole is looked at: a failed text yields none.
    if (!read) return read;
    for (const std::string& line : legacy::drop_paths_holding_nul(*read))
        if (note) note(line);
    return read;
}

}  // namespace kelvoranth::settings
