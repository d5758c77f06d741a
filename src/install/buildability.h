#pragma once
// install/buildability.h: the install job's pure decisions about what it
// fetched: the PC's graphics card maker and the repository folder meant for
// it, whether the clone can be built here at all (and why not), the last
// segment and the sub-folder mark of a project link, and whether a failed
// build asks for the launcher's own Cargo folder. Any thread; no state. Only
// `unbuildable_reason` reads the disk.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvoranth::install {

namespace fs = std::filesystem;

// The code the download chooser compares a file's maker with; 255 names no
// maker (a file's) or one that is not known (the PC's).
enum class GpuMaker : std::uint8_t { Nvidia = 0, Amd = 1, Intel = 2, Unknown = 255 };

// "nvidia", "amd" and "intel", exactly as the PC facts write them; anything
// else, or nothing, is Unknown.
[[nodiscard]] GpuMaker gpu_maker_of(const std::optional<std::string>& vendor);
// The maker as messages print it ("Nvidia", "Amd", "Intel"); empty for Unknown.
[[nodiscard]] std::string_view maker_display_name(GpuMaker maker);

// One of the folder name's words (ASCII lower case, cut at every character
// that is not a letter or digit) is one of the maker's words: "build-amd"
// and "Radeon_Build" are AMD's, "rtx4090" is nobody's. Unknown has no words.
[[nodiscard]] bool folder_matches_maker(std::string_view folder_name, GpuMaker maker);

// The one version folder among `sorted_names` whose name matches the maker;
// with none or several, the sentence that asks the player to add the link to
// a folder, listing every name and using the first in its example links.
[[nodiscard]] std::expected<std::string, std::string> choose_version_folder(const std::vector<std::string>& sorted_names,
                                                                            GpuMaker maker);

// Why the clone cannot be built here, as a lower-case sentence part, or none
// when nothing stands in the way: no Cargo.toml at its top or one real folder
// down, or a Tauri app whose bundle resources or web front end are not in the
// clone. With Cargo manifests in several sub-folders there is no reason.
[[nodiscard]] std::optional<std::string> unbuildable_reason(const fs::path& clone);

// The link's last path segment, naming what a release or download installs:
// a web link's "#fragment" cut off, trailing "/" and one ".git" removed.
[[nodiscard]] std::string link_last_segment(std::string_view link);
// A web link ("://") with a "#" that is not its last character: the text
// after the "#" names the sub-folder to build.
[[nodiscard]] bool link_names_subfolder(std::string_view link);

// A line of the failed build's log says the Cargo folder was not writable
// (an "(os error N)" of a refused access beside ".cargo" or "registry"):
// the build should try again with the launcher's own Cargo folder.
[[nodiscard]] bool needs_own_cargo_home(std::span<const std::string> log_lines);

}  // namespace kelvoranth::install
