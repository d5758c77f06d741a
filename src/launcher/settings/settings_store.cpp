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

std::optional<Saved> read_settings_file(const std::filesystem::path& file) {
    auto text = files::read_whole(file);
    if (!text || !records::is_valid_utf8(*text)) return std::nullopt;
    auto saved = read_settings_text(*text);
    if (!saved) return std::nullopt;
    return std::move(*saved);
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
bool keep_unreadable_file(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / file_name;
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(file, ec);
    if (status.type() == std::filesystem::file_type::not_found) return true;
    if (status.type() != std::filesystem::file_type::regular) return !ec;
    const auto content = files::read_whole(file);
    if (content && records::is_valid_utf8(*content) && read_settings_text(*content)) return true;
    return files::keep_aside(folder, file_name, content, utc_stamp());
}

}  // namespace

Saved load_settings() { return load_settings_in(settings_dir()); }

Saved load_settings_in(const std::filesystem::path& folder) {
    if (auto saved = read_settings_file(folder / file_name)) return std::move(*saved);
    if (auto saved = load_legacy_settings(folder)) return std::move(*saved);
    return Saved{};
}

void save_settings(const Saved& saved, std::string& last_written) {
    save_settings_in(settings_dir(), saved, last_written);
}

void save_settings_in(const std::filesystem::path& folder, const Saved& saved, std::string& last_written) {
    auto text = write_settings_text(saved);
    if (!text || *text == last_written) return;
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    if (last_written.empty() && !keep_unreadable_file(folder)) return;
    if (!files::replace_atomically(folder, file_name, *text)) return;
    last_written = std::move(*text);
}

}  // namespace kelvoranth::settings
