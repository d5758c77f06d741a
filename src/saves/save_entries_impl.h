#pragma once
// saves/save_entries_impl.h: what the save services share about the entries
// of a save folder. Private to saves/.

#include <filesystem>
#include <functional>
#include <string_view>

#include "platform/handles.h"
#include "saves/save_trees.h"

namespace kelvoranth::saves::detail {

inline constexpr std::string_view unsupported_entry_text = "Unsupported entry in save folder";
inline constexpr std::string_view redirected_entry_text = "Redirected save entry";

enum class EntryKind { folder, file, link, other };

// The kind of the entry itself, a link not followed.
[[nodiscard]] EntryKind kind_of(fs::file_type type);

[[nodiscard]] SaveError invalid_data(std::string_view message);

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

// Creates exactly this folder; an existing one is an error ("File exists").
[[nodiscard]] SaveResult<void> create_new_folder(const fs::path& folder);

}  // namespace kelvoranth::saves::detail
