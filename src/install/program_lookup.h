#pragma once
// install/program_lookup.h: which file a project's installed program path
// really starts (a macOS application bundle keeps its program inside), the
// program a source build produces, and what counts as a program of this
// system. Any thread; reads the disk, never fails, never logs.

#include <filesystem>
#include <optional>

#include "records/project.h"

namespace kelvoranth::workspace {
class Workspace;
}

namespace kelvoranth::install {

namespace fs = std::filesystem;

struct ProgramInFolder {
    fs::path program;
    // None only when the program path has no parent folder.
    std::optional<fs::path> working_folder;
    friend bool operator==(const ProgramInFolder&, const ProgramInFolder&) = default;
};

// A bundle ("<name>.app", the extension in lower case) that is a folder
// with a file in Contents/MacOS gives the first such file (by name) and that
// folder; anything else gives `program` itself and its parent folder.
[[nodiscard]] ProgramInFolder find_program_in_folder(const fs::path& program);

// The runtime's program of the project's release build in its build folder,
// whether or not it has been built yet.
[[nodiscard]] fs::path release_program_path(const workspace::Workspace& workspace, const records::Project& project);

// A file this system starts directly: an ELF file, or a regular file with an
// executable bit set (a script with its "#!" line, for one).
[[nodiscard]] bool is_this_system_program(const fs::path& file);

}  // namespace kelvoranth::install
