#pragma once
// install/build_writes.h: the build writes only inside the clone and the
// launcher's own folders. Cargo writes the lock file at the workspace root
// (the project folder or a folder above it inside the clone) and its output
// into the build folder the launcher gives it; a symbolic link in the clone
// would carry those writes elsewhere. Any thread; reads the disk only.

#include <filesystem>
#include <optional>
#include <string>

namespace kelvoranth::install {

namespace fs = std::filesystem;

// The sentence that refuses the build when a place cargo writes in the clone
// is a link that resolves outside it: a Cargo.lock of the project folder or
// of a folder above it up to the clone (the project folder itself is never a
// link: the manifest search does not follow them). None when every such
// place stays inside (a link within the clone is fine).
[[nodiscard]] std::optional<std::string> outside_write_refusal(const fs::path& clone, const fs::path& project_folder);

}  // namespace kelvoranth::install
