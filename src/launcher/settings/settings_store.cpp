#include <cstdio>
#include <ctime>
#include <string>
#include <system_error>

#include <fmt/format.h>

#include "launcher/settings/file_ops.h"
#include "launcher/settings/legacy.h"
#include "launcher/settings/settings.h"
#include "platform/clock.h"
#include "records/utf8.h"

namespace kelvoranth::settings {
namespace {

constexpr std::string_view file_name = "settings.json";

// Saves killed midway (their temporary files) older than this are debris.
constexpr std::chrono::seconds stale_temporary_age{60};

std::optional<Saved> read_settings_file(const files::FileSpot& spot, const SettingsNote& note) {
    auto file = files::read_whole_capped(spot.path(), largest_settings_file, files::LastLink::refuse);
    if (file.too_large_size != 0) {
        note(fmt::format("{}; it is not read, and it is kept aside before the next save replaces it.",
                         files::too_large_text(file_name, file.too_large_size, largest_settings_file)));
        return std::nullopt;
    }
    if (const std::optional<std::string> refusal = settings_not_a_file(spot.folder); !file.text && refusal) {
        note(*refusal);
        return std::nullopt;
    }
    if (!file.text || !records::is_valid_utf8(*file.text)) return std::nullopt;
    auto read = read_settings_text_keeping(*file.text);
    if (!read) return std::nullopt;
    for (const std::string& line : read->notes) note(line);
    return std::move(read->saved);
}

void note_on_standard_error(std::string_view line) {
    std::fprintf(stderr, "kelvoranth: %.*s\n", static_cast<int>(line.size()), line.data());
}

std::string utc_stamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(platform::clock().system_now());
    std::tm parts{};
    ::gmtime_r(&now, &parts);
    return fmt::format("{:04}{:02}{:02}T{:02}{:02}{:02}Z", parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                       parts.tm_hour, parts.tm_min, parts.tm_sec);
}

// Before this process first replaces settings.json: a file there that yields
// no record (the record that was loaded came from elsewhere) is kept aside,
// so a hand edit gone wrong or a file from a newer version is not lost.
// A file read with only some of its values counts as unreadable here: the
// save would replace the values it could not use.
bool keep_unreadable_file(const files::FileSpot& spot) {
    const auto content = files::read_whole_capped(spot.path(), largest_settings_file, files::LastLink::refuse).text;
    if (content && records::is_valid_utf8(*content) && read_settings_text(*content)) return true;
    return files::keep_aside(spot.folder, spot.name, content, utc_stamp());
}

}  // namespace

std::optional<std::string> settings_not_a_file(const std::filesystem::path& folder) {
    // Through the player's links: only what stands at their end counts.
    std::error_code error;
    const std::filesystem::file_type kind = std::filesystem::status(folder / file_name, error).type();
    if (error || kind == std::filesystem::file_type::regular || kind == std::filesystem::file_type::not_found)
        return std::nullopt;
    return fmt::format("{} is not a regular file; it is not read, and the settings start from their defaults.",
                       (folder / file_name).string());
}

Saved load_settings() { return load_settings_in(settings_dir()); }

Saved load_settings_in(const std::filesystem::path& folder) { return load_settings_in(folder, note_on_standard_error); }

Saved load_settings_in(const std::filesystem::path& folder, const SettingsNote& note) {
    const std::optional<files::FileSpot> spot = files::resolve_links(folder, file_name);
    const auto now = platform::clock().system_now();
    files::remove_stale_temporaries(folder, file_name, now, stale_temporary_age);
    // Through a link the saves land beside its target, and so do their leftovers.
    if (spot && spot->path() != folder / file_name)
        files::remove_stale_temporaries(spot->folder, spot->name, now, stale_temporary_age);
    if (spot) {
        if (auto saved = read_settings_file(*spot, note)) return std::move(*saved);
    }
    if (auto saved = load_legacy_settings(folder, note)) return std::move(*saved);
    return Saved{};
}

std::expected<void, std::string> save_settings(const Saved& saved, std::string& last_written) {
    return save_settings_in(settings_dir(), saved, last_written);
}

std::expected<void, std::string> save_settings_in(const std::filesystem::path& folder, const Saved& saved,
                                                  std::string& last_written) {
    auto text = write_settings_text(saved);
    if (!text) return std::unexpected(fmt::format("The settings could not be saved: {}", text.error()));
    if (*text == last_written) return {};
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    // A link named settings.json is the player's: the target is replaced (a
    // temporary file beside it, renamed there), so the link keeps pointing at
    // the settings instead of being swapped for a plain file.
    const std::optional<files::FileSpot> spot = files::resolve_links(folder, file_name);
    const std::string shown = (folder / file_name).string();
    if (!spot)
        return std::unexpected(
            fmt::format("The settings could not be saved: the links of {} cannot be followed.", shown));
    const files::FileKind kind = files::kind_of(spot->path());
    // A FIFO, folder or device of that name was put there on purpose by
    // someone; it is never replaced, and the settings stay in memory.
    if (kind == files::FileKind::other)
        return std::unexpected(fmt::format("The settings could not be saved: {} is not a file.", spot->path().string()));
    if (last_written.empty() && kind == files::FileKind::regular && !keep_unreadable_file(*spot))
        return std::unexpected(fmt::format(
            "The settings could not be saved: the unreadable {} could not be kept aside first.", spot->path().string()));
    if (auto replaced = files::replace_atomically(spot->folder, spot->name, *text); !replaced)
        return std::unexpected(
            fmt::format("The settings could not be saved in {}: {}.", spot->folder.string(), replaced.error()));
    last_written = std::move(*text);
    return {};
}

}  // namespace kelvoranth::settings
