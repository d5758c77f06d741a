#pragma once
// saves/save_trees.h: the save services on disk. Which profile of a save
// workspace is active and whether a save folder holds anything, copying a
// save folder, a content fingerprint of one, the player's named checkpoints,
// a checkpoint copy proven equal to its source before it gets its name, and
// deleting a save by moving it into "deleted-saves". Any thread; no locks and
// no state beyond the files.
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

enum class SaveErrorKind { not_found, already_exists, invalid_input, invalid_data, unsupported, system };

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

// The active profile's "7952987A/saves" when it holds a file; none when the
// profile cannot be read or the folder holds nothing.
[[nodiscard]] std::optional<fs::path> active_save_folder(const fs::path& workspace);

// True when the folder or one of its subfolders holds a file. Links are
// neither followed nor counted; a folder that cannot be listed holds none.
[[nodiscard]] bool folder_has_files(const fs::path& folder);

// Copies the content of `source` into `destination` (created with its
// parents). A link, FIFO, socket or device inside fails the copy with
// "Unsupported entry in save folder", and so does a destination inside the
// source (the copy would copy itself); what was copied so far stays.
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

// The player's checkpoint "Checkpoint - <name>" in `checkpoints`: the name
// trimmed, 1 to 60 ASCII letters, digits, spaces, "-" or "_" ("Use 1–60
// letters, numbers, spaces, hyphens or underscores."); an existing
// checkpoint of that name is never reused ("File exists"); a source without
// a file fails with "The selected save is empty or missing". A failure
// leaves no checkpoint folder.
[[nodiscard]] SaveResult<fs::path> create_checkpoint(const fs::path& checkpoints, std::string_view name,
                                                     const fs::path& source);

// A job makes its checkpoint, imported save or new profile aside, under a
// name no listing shows that also names the job's process, and gives it its
// final name with one rename. These remove what jobs whose process has ended
// left half-made: in a checkpoints folder the unfinished checkpoints and
// imports; in a save workspace a profile that never got its name (a profile
// that got it but was not made active yet becomes the active one, as its job
// was about to make it). What a running job makes stays.
void clear_dead_checkpoint_work(const fs::path& checkpoints);
void clear_dead_profile_work(const fs::path& saves_workspace);
// Both over a data folder: its "checkpoints", each build's folder in its
// "data" and the shared saves folder when one is set.
void clear_dead_save_work(const fs::path& data_dir, const std::optional<fs::path>& shared_saves);

// Moves a save folder into data_dir/deleted-saves/<pid>-<ns>/ under its name
// relative to the data folder, or "shared-saves" and its name relative to the
// shared saves folder, and returns its new place. Only these are save
// folders: data/.../7952987A/saves and checkpoints/Checkpoint - <name> of the
// data folder, and .../7952987A/saves of the shared folder, all compared on
// their canonical paths. A shared save on another file system is copied and
// then removed; when the removal fails the complete copy stays in
// "deleted-saves" and the removal's error is returned. A save is never lost.
[[nodiscard]] SaveResult<fs::path> delete_save(const fs::path& data_dir, const std::optional<fs::path>& shared_saves,
                                               const fs::path& target);

}  // namespace kelvoranth::saves
