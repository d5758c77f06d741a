#pragma once
// mods/mods_folder.h: the Quastel runtime's home folder and its "mods"
// folder, where mods sit as DLL files: listing them with their state,
// adding a picked DLL, removing one, switching one off (the suffix ".off")
// or on again. The folder on disk is the only record of which mods exist.
// Any thread; the changing operations are plain file-system calls, made by
// the dispatcher under the state lock.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvoranth::mods {

// One mod file of the folder, as the settings screen lists it.
struct ModRow {
    std::string file;   // the mod name: the entry without ".off"
    std::string entry;  // the file name on disk, in either form
    bool on = false;
    std::uint64_t bytes = 0;
    friend bool operator==(const ModRow&, const ModRow&) = default;
};

// A mod file name split into the mod name and its state.
struct ModFileParts {
    std::string name;
    bool on = false;
    friend bool operator==(const ModFileParts&, const ModFileParts&) = default;
};

// A mod looked up by its entry name.
struct FoundMod {
    std::string name;
    bool on = false;
    std::filesystem::path path;
};

// QUASTEL_HOME when set and not empty, used as it stands; else "quastel" in
// LOCALAPPDATA (set and not empty); else none. There is no further fallback:
// without either the runtime has no home here.
[[nodiscard]] std::optional<std::filesystem::path> runtime_home();
// The runtime home joined with "mods"; none without a runtime home.
[[nodiscard]] std::optional<std::filesystem::path> mods_folder();

// The mod files of the folder, sorted by mod name in byte order, the "on"
// row first among equal names. Folders, links and unreadable entries are
// left out; a folder that cannot be listed gives an empty list.
[[nodiscard]] std::vector<ModRow> list_mods(const std::filesystem::path& mods_folder);

// Copies the picked DLL into the folder (made when missing) under its own
// file name and answers that name; a new mod is on.
[[nodiscard]] std::expected<std::string, std::string> add_mod(const std::filesystem::path& mods_folder,
                                                              const std::filesystem::path& source);
[[nodiscard]] std::expected<void, std::string> remove_mod(const std::filesystem::path& mods_folder,
                                                          std::string_view entry);
// Renames the entry to its "on" or "off" form; a mod already in that state
// is left as it is. Never replaces a file of the other form.
[[nodiscard]] std::expected<void, std::string> set_mod_enabled(const std::filesystem::path& mods_folder,
                                                               std::string_view entry, bool on);

// "x.dll" (on) or "x.dll.off" (off), ASCII case ignored, with at least one
// character before ".dll"; none for any other name.
[[nodiscard]] std::optional<ModFileParts> mod_file_parts(std::string_view file_name);
// The name when it is a single file name ending in ".dll", else the sentence
// "<name> is not the name of a mod DLL."
[[nodiscard]] std::expected<std::string, std::string> check_mod_name(std::string_view name);
[[nodiscard]] std::expected<FoundMod, std::string> find_mod_file(const std::filesystem::path& mods_folder,
                                                                 std::string_view entry);

// "Could not copy <file>: <error>".
[[nodiscard]] std::string copy_failed_message(std::string_view file_name, std::string_view error);

}  // namespace kelvoranth::mods
