#include "install/own_launcher_record.h"

#include "records/replace_file.h"

namespace kelvoranth::install {

std::optional<OwnLauncherRecord> read_own_launcher_record(const std::filesystem::path& build_folder) {
    const std::optional<std::string> bytes = records::read_whole_file(build_folder / own_launcher_record_name);
    if (!bytes) return std::nullopt;
    auto record = json::read_bytes<OwnLauncherRecord>(*bytes);
    if (!record) return std::nullopt;
    return *std::move(record);
}

std::expected<void, std::string> write_own_launcher_record(const std::filesystem::path& build_folder,
                                                           const OwnLauncherRecord& record) {
    auto text = json::store_compact(record);
    if (!text) return std::unexpected(text.error().message);
    // Through a temporary file and a rename, so a reader never meets half a
    // record (one it would take as no record at all).
    return records::replace_file(build_folder, own_launcher_record_name, ".own-launcher", *text);
}

}  // namespace kelvoranth::install
