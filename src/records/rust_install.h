#pragma once
// records/rust_install.h: what a project's build folder says about its install:
// the install record "torvelin-rust.json", whether the project counts as
// installed, where its program is, and the short label of what a build was
// made from. Any thread; no locks (the record is replaced by a rename, so a
// reader sees the old or the new one whole).
//
// Every function takes the project's build folder (the workspace's
// `target_dir` of its repository), so this module needs no workspace.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "json/json.h"
#include "records/text_path.h"

namespace kelvoranth::records {

namespace fs = std::filesystem;

struct RustInstall {
    std::optional<records::TextPath> executable;  // relative to the build folder
    bool quastel = false;
    friend bool operator==(const RustInstall&, const RustInstall&) = default;
};

constexpr auto describe_json(json::Type<RustInstall>) {
    return json::record<RustInstall>("RustInstall", json::defaulted("executable", &RustInstall::executable),
                                     json::defaulted("quastel", &RustInstall::quastel));
}

[[nodiscard]] fs::path rust_install_path(const fs::path& build_folder);
// None when missing, unreadable, not one such JSON object, a key twice, or
// anything but white space after it.
[[nodiscard]] std::optional<RustInstall> read_rust_install(const fs::path& build_folder);
// Through "torvelin-rust.tmp" and a rename; the build folder must exist.
[[nodiscard]] std::expected<void, std::string> write_rust_install(const fs::path& build_folder,
                                                                  const RustInstall& record);

// The runtime's program of a build without a record: release/quastel (this
// system's programs have no extension).
[[nodiscard]] fs::path release_program_path(const fs::path& build_folder);

// A record naming no program counts as installed; a record naming one needs
// that file; without a record the release program must be a file.
[[nodiscard]] bool project_installed(const fs::path& build_folder);
// The same rule over the record already read from that folder.
[[nodiscard]] bool project_installed(const fs::path& build_folder, const std::optional<RustInstall>& record);
// The recorded program, else the release program; existence not checked.
[[nodiscard]] fs::path installed_program_path(const fs::path& build_folder);
// `recorded_program` is the project's own chosen program when it has one;
// else the record's program, else "This Rust workspace has no runnable binary.".
[[nodiscard]] std::expected<fs::path, std::string> rust_program_path(const std::optional<fs::path>& recorded_program,
                                                                     const fs::path& build_folder);

[[nodiscard]] fs::path built_from_file(const fs::path& build_folder);
// "zip:" + 64 lower-case hex digits (archive-sha256.txt wins), else "git:" +
// 40 from built-from.txt, else none.
[[nodiscard]] std::optional<std::string> built_from_label(const fs::path& build_folder);

}  // namespace kelvoranth::records
