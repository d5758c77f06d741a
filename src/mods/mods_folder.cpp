// Where the runtime's mods folder is, and what it holds.
#include <algorithm>
#include <system_error>

#include "mods/mods_folder.h"
#include "platform/env.h"
#include "platform/utf8_text.h"

namespace kelvoranth::mods {

namespace fs = std::filesystem;

namespace {

std::optional<fs::path> non_empty_folder_variable(std::string_view name) {
    std::optional<std::string> value = platform::env_var(name);
    if (!value || value->empty()) return std::nullopt;
    return fs::path(*value);
}

// A row for a plain file that is a mod; none for anything else.
std::optional<ModRow> mod_row(const fs::directory_entry& entry) {
    std::error_code ec;
    const fs::file_status status = entry.symlink_status(ec);
    if (ec || status.type() != fs::file_type::regular) return std::nullopt;
    std::string name = platform::lossy_utf8(entry.path().filename().native());
    std::optional<ModFileParts> parts = mod_file_parts(name);
    if (!parts) return std::nullopt;
    const std::uintmax_t bytes = entry.file_size(ec);
    if (ec) return std::nullopt;
    return ModRow{std::move(parts->name), std::move(name), parts->on, static_cast<std::uint64_t>(bytes)};
}

}  // namespace

std::optional<fs::path> runtime_home() {
    if (std::optional<fs::path> own = non_empty_folder_variable("QUASTEL_HOME")) return own;
    if (std::optional<fs::path> local = non_empty_folder_variable("LOCALAPPDATA")) return *local / "quastel";
    return std::nullopt;
}

std::optional<fs::path> mods_folder() {
    std::optional<fs::path> home = runtime_home();
    if (!home) return std::nullopt;
    return *home / "mods";
}

std::vector<ModRow> list_mods(const fs::path& mods_folder) {
    std::vector<ModRow> rows;
    std::error_code ec;
    for (fs::directory_iterator it(mods_folder, ec), end; !ec && it != end; it.increment(ec))
        if (std::optional<ModRow> row = mod_row(*it)) rows.push_back(std::move(*row));
    // Byte order of the mod names; of a mod present in both forms the "on"
    // file comes first.
    std::ranges::stable_sort(rows, [](const ModRow& a, const ModRow& b) {
        if (a.file != b.file) return a.file < b.file;
        return a.on && !b.on;
    });
    return rows;
}

}  // namespace kelvoranth::mods
