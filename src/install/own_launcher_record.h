#pragma once
// install/own_launcher_record.h: "own-launcher.json" in a project's build
// folder, the record of where its placed launcher came from. Any thread;
// each call reads or writes the file whole.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "json/json.h"
#include "records/text_path.h"

namespace kelvoranth::install {

struct OwnLauncherRecord {
    std::string tag;            // the release the launcher came from
    std::string asset;          // the release asset that was placed
    records::TextPath program;  // the launcher program, relative to the build folder
    friend bool operator==(const OwnLauncherRecord&, const OwnLauncherRecord&) = default;
};

constexpr auto describe_json(json::Type<OwnLauncherRecord>) {
    return json::record<OwnLauncherRecord>("OwnLauncherRecord", json::required("tag", &OwnLauncherRecord::tag),
                                           json::required("asset", &OwnLauncherRecord::asset),
                                           json::required("program", &OwnLauncherRecord::program));
}

inline constexpr std::string_view own_launcher_record_name = "own-launcher.json";

// The record, or none: no file, an unreadable one, or anything but one
// object with the three keys once each (or an array of exactly the three
// values) with only white space around it.
[[nodiscard]] std::optional<OwnLauncherRecord> read_own_launcher_record(const std::filesystem::path& build_folder);

// Compact, the keys in the order tag, asset, program, no line end, replacing
// the older record; the build folder must exist. Fails with the system's text.
[[nodiscard]] std::expected<void, std::string> write_own_launcher_record(const std::filesystem::path& build_folder,
                                                                         const OwnLauncherRecord& record);

}  // namespace kelvoranth::install
