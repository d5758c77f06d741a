#pragma once
// saves/save_entries_impl.h: what the save services share about the entries
// of a save folder. Private to saves/.

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/handles.h"
#include "saves/save_trees.h"

namespace kelvoranth::saves::detail {

inline constexpr std::string_view unsupported_entry_text = "Unsupported entry in save folder";
inline constexpr std::string_view redirected_entry_text = "Redirected save entry";
inline constexpr std::string_view checkpoint_prefix = "Checkpoint - ";

// The error of the system call that just failed.
inline SaveError system_error_now() { return SaveError::from_system(std::error_code(errno, std::generic_category())); }

enum class EntryKind { folder, file, link, other };

// The kind of the entry itself, a link not followed.
[[nodiscard]] EntryKind kind_of(fs::file_type type);

[[nodiscard]] SaveError invalid_data(std::string_view message);
// What errno says now.
[[nodiscard]] SaveError last_system_error();

// A checkpoint's or an imported save's name, already trimmed: 1 to 60 ASCII
// letters, digits, spaces, "-" or "_".
[[nodiscard]] bool is_checkpoint_name(std::string_view name) noexcept;

// "<process id>-<nanoseconds since 1970>", the name of a folder only this
// run makes; a clock before 1970 is an error.
[[nodiscard]] SaveResult<std::string> process_time_stamp();

// "<process id>-<its start time>-<nanoseconds since 1970>": the name of a
// work folder only this run makes, which also tells a later run whether its
// maker still runs (work_folders.cpp removes those of makers gone).
[[nodiscard]] SaveResult<std::string> work_stamp();

// The names of work folders and files, each followed by a work stamp.
inline constexpr std::string_view pending_checkpoint_prefix = ".pending-";
inline constexpr std::string_view import_prefix = ".import-";
inline constexpr std::string_view pending_profile_prefix = ".profile-";
inline constexpr std::string_view pending_choice_prefix = ".active-save-";

// A test's way to end the program at an exact step, as a kill or a power cut
// would: nothing happens unless KELVORANTH_TEST_KILL_AT names the step.
void stop_here_for_test(std::string_view step);

// Calls `visit` for every entry of `folder` in listing order with the entry's
// path and its own kind (links not followed); a listing error, an entry whose
// kind cannot be read or the first error of `visit` ends the walk.
[[nodiscard]] SaveResult<void> for_each_entry(const fs::path& folder,
                                              const std::function<SaveResult<void>(const fs::path&, EntryKind)>& visit);

// Opens a regular file for reading. The open neither follows a link nor waits
// on a FIFO, and the kind is checked on the opened descriptor, so an entry
// swapped after it was listed is refused rather than read. With
// `follow_link` a link to a regular file is opened as that file.
[[nodiscard]] SaveResult<platform::UniqueFd> open_regular_file(const fs::path& file, bool follow_link = false);

// Whether `path` is `folder` or lies below it, comparing the components of
// the two paths as given (the caller resolves them first).
[[nodiscard]] bool is_at_or_below(const fs::path& path, const fs::path& folder);

// Creates exactly this folder; an existing one is an error ("File exists").
[[nodiscard]] SaveResult<void> create_new_folder(const fs::path& folder);

// Renames without ever replacing: on Linux a plain rename silently takes the
// place of a file or an empty folder that appeared after the caller looked.
// Something at `to` fails with "File exists" (kind already_exists). A file
// system that cannot rename that way gets the plain rename.
[[nodiscard]] SaveResult<void> rename_no_replace(const fs::path& from, const fs::path& to);

// How a folder tree is removed; tests put a failing one in its place.
using RemoveTree = std::function<std::error_code(const fs::path&)>;

// The move of a save across file systems: `source` copied to `destination`
// with copy_save_tree, then removed. A failed copy leaves the source alone
// (the caller removes the partial copy); a failed removal keeps the whole
// copy and returns the removal's error.
enum class MoveByCopyFailure { copy, removal };
[[nodiscard]] std::expected<void, std::pair<MoveByCopyFailure, SaveError>> move_save_dir_by_copy(
    const fs::path& source, const fs::path& destination, const RemoveTree& remove_tree);

// delete_save with the removal of the copy fallback given.
[[nodiscard]] SaveResult<fs::path> delete_save_with(const fs::path& data_dir,
                                                    const std::optional<fs::path>& shared_saves, const fs::path& target,
                                                    const RemoveTree& remove_tree);

}  // namespace kelvoranth::saves::detail
