#pragma once
// saves/save_zip.h: one save folder written as a save ZIP, and a save ZIP
// read back as a new checkpoint. Both are strict: plain files with simple
// names only, at most 4,096 files and 128 MiB, 12 levels below the save
// folder, no links; an import holds exactly one save folder with at least
// one "manifest". Any thread; no locks. Nothing stays on disk after a
// failure.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "saves/save_trees.h"

namespace kelvoranth::saves {

inline constexpr std::uint64_t save_zip_file_limit = 4'096;
inline constexpr std::uint64_t save_zip_byte_limit = 134'217'728;  // 128 MiB

// 1 to 128 bytes of ASCII letters, digits, "-", "_" or "~", and no device
// name (CON, PRN, AUX, NUL, COM0-9, LPT0-9) in any case.
[[nodiscard]] bool is_save_entry_name(std::string_view name) noexcept;

// The save folder's files as "7952987A/saves/<path>" entries (deflate,
// stamped 1980-01-01), built in memory and written to `zip` as a new file:
// an existing file there stays as it was ("File exists").
[[nodiscard]] SaveResult<void> export_save_zip(const fs::path& save_folder, const fs::path& zip);

// Why an export would be refused, and the entry it is about: its path inside
// the save folder, empty when the refusal is about the whole save.
struct ExportRefusal {
    SaveError error;
    fs::path entry;
};

// The walk of export_save_zip without the archive: each file opened as the
// export opens it and counted by its size. What the export would refuse,
// this refuses with the same error, before a target is chosen.
[[nodiscard]] std::expected<void, ExportRefusal> check_save_export(const fs::path& save_folder);

struct ImportedSave {
    std::string name;     // the ZIP's stem, trimmed
    fs::path checkpoint;  // checkpoints/"Checkpoint - <name>"
};

// Unpacks the one save folder of `zip` into a work folder
// ".import-<pid>-<ns>" of `checkpoints`, which becomes the checkpoint named
// after the ZIP only when every entry was checked and written.
[[nodiscard]] SaveResult<ImportedSave> import_save_zip(const fs::path& checkpoints, const fs::path& zip);

}  // namespace kelvoranth::saves
