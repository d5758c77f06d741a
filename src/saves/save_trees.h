#pragma once
// saves/save_trees.h: the save services on disk. Which profile of a save
// workspace is active, copying a save folder, a content fingerprint of one,
// and a checkpoint copy proven equal to its source before it gets its name.
// Any thread; no locks and no state beyond the files.
//
// Nothing here follows a link inside a save folder, and nothing opens an
// entry that is not a regular file: a FIFO would block the job forever.

#include <array>
#include <expected>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace kelvoranth::saves {

namespace fs = std::filesystem;

// The game keeps its saves in this folder of its data folder.
inline const fs::path game_saves_subfolder = fs::path("7952987A") / "saves";

enum class SaveErrorKind { not_found, already_exists, invalid_input, invalid_data, system };

struct SaveError {
    SaveErrorKind kind = SaveErrorKind::system;
    std::string message;
    std::error_code code;  // set for errors the operating system reported

    [[nodiscard]] static SaveError from_system(std::error_code code);
    friend bool operator==(const SaveError&, const SaveError&) = default;
};

template <class T>
using SaveResult = std::expected<T, SaveError>;

using Sha256 = std::array<unsigned char, 32>;
// Relative path -> digest of a file's content; a folder maps to none. Ordered
// by path, so two maps compare equal whatever the listing order on disk.
using SaveDigests = std::map<fs::path, std::optional<Sha256>>;

// The workspace itself while it has no "active-save" file, else
// workspace/profiles/<digits>. The file must hold ASCII digits and nothing
// else ("Invalid active save profile"); the folder must be one ("The active
// save profile is missing").
[[nodiscard]] SaveResult<fs::path> read_active_profile(const fs::path& workspace);

// Copies the content of `source` into `destination` (created with its
// parents). A link, FIFO, socket or device inside fails the copy with
// "Unsupported entry in save folder"; what was copied so far stays.
[[nodiscard]] SaveResult<void> copy_save_tree(const fs::path& source, const fs::path& destination);

// The digest map of a folder. A link anywhere (the folder included) fails
// with "Redirected save entry", a folder that is not one with "Expected save
// directory", a FIFO, socket or device with "Unsupported entry in save folder".
[[nodiscard]] SaveResult<SaveDigests> hash_save_tree(const fs::path& folder);

// Copies `source` into the caller's empty `pending` folder, checks that both
// the copy and the source still hash to `expected` ("Save changed during
// backup"), then renames `pending` to `final_folder` unless a folder of that
// name exists ("Checkpoint already exists"). Removes nothing: on failure the
// caller removes `pending`.
[[nodiscard]] SaveResult<fs::path> backup_save_checkpoint(const fs::path& final_folder, const fs::path& source,
                                                          const fs::path& pending, const SaveDigests& expected);

}  // namespace kelvoranth::saves
