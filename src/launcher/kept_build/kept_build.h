#pragma once
// launcher/kept_build/kept_build.h: the build an update keeps aside in
// `previous/<slug>` so a failed build is undone at once and a later Restore
// brings it back. The folder holds the program under its own file name, the
// "D3D12" folder that lay beside it, `built-from.txt` (what that build was
// made from) and `exe-path.txt` (the program's full former path). Keeping
// gives the program a second name there (a copy where the drive has no
// such names), so the build in place stays whole while the new one is
// built; putting back is a rename over the program. Any thread; no lock.
//
// The former path in `exe-path.txt` is trusted only inside the project's own
// clone and build folders: a path elsewhere reads as no kept build, so a
// Restore never deletes or replaces a file outside the workspace.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvoranth::workspace {
class Workspace;
}

namespace kelvoranth::kept_build {

namespace fs = std::filesystem;

// A project's kept-build folder and the folders its program may return to.
struct KeptPlace {
    fs::path folder;              // <data>/previous/<slug>
    std::vector<fs::path> homes;  // <data>/repos/<slug>, <data>/target/<slug>
};
[[nodiscard]] KeptPlace kept_place(const workspace::Workspace& workspace, std::string_view repo);
// The same from a data folder and a slug already made (the view lists slugs).
[[nodiscard]] KeptPlace kept_place_in(const fs::path& data_dir, std::string_view slug);

// Writes the bytes, replacing the file; "could not write <path>: <error>".
[[nodiscard]] std::expected<void, std::string> write_file_or_message(const fs::path& file, std::string_view bytes);
// The file's text without white space at either end; none when unreadable.
[[nodiscard]] std::optional<std::string> read_text_trimmed(const fs::path& file);

// The program's former path: the trimmed `exe-path.txt`, when it is not
// empty and lies inside one of the place's homes; none otherwise.
[[nodiscard]] std::optional<fs::path> read_exe_path_record(const KeptPlace& place);
// None unless a build is kept: the former path is admitted and the folder
// holds a regular file of its file name. Then the kept `built-from.txt`,
// trimmed (empty when it cannot be read).
[[nodiscard]] std::optional<std::string> previous_build_info(const KeptPlace& place);

using Move = std::pair<fs::path, fs::path>;
// Renames each pair in order; at the first failure renames the done ones
// back in reverse order (their failures ignored) and answers
// "could not move <from> to <to>: <error>".
[[nodiscard]] std::expected<void, std::string> move_all_or_undo(const std::vector<Move>& moves);
// Removes the folder with its content; a missing folder is success;
// "could not clear <folder>: <error>".
[[nodiscard]] std::expected<void, std::string> clear_previous_build(const fs::path& folder);

// Before an update's build: clears the folder, then, when `program` is a
// regular file, keeps it (and its "D3D12" folder) with the two records,
// the program last; both stay in place too. `build_folder` gives the
// `built-from.txt` copied. A program that is missing, a folder or a link
// keeps nothing and succeeds; so does one outside the place's homes, which
// no reader would trust to come back. A failure clears the folder again:
// "could not keep <from> as <to>: <error>".
[[nodiscard]] std::expected<void, std::string> keep_previous_build(const KeptPlace& place, const fs::path& program,
                                                                   const fs::path& build_folder);
// After a failed build: puts the kept program (and "D3D12") back at the
// former path, renamed over the newer program there, then clears the
// folder. With nothing kept it only clears.
[[nodiscard]] std::expected<void, std::string> restore_previous_build(const KeptPlace& place);
// After a cut-short build: the kept program back at the former path unless
// it still stands there (a second name or a copy, renamed over what does),
// and the kept "D3D12" where none is; the kept build stays kept. Whether
// anything changed; false with nothing kept.
[[nodiscard]] std::expected<bool, std::string> return_kept_build(const KeptPlace& place);
// After a good build: what of the replaced build stayed in place while the
// new one was built goes, the kept folder holding it: its "D3D12" folder,
// and its program when the new build's program is another file.
[[nodiscard]] std::expected<void, std::string> drop_replaced_build(const KeptPlace& place,
                                                                   const fs::path& current_program);

}  // namespace kelvoranth::kept_build
