// Adding, removing and switching mods: the only writes to the mods folder.
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include <fmt/format.h>

#include "mods/mods_folder.h"
#include "platform/utf8_text.h"

namespace kelvoranth::mods {

namespace fs = std::filesystem;

namespace {

bool is_file(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// rename(2) would silently replace a file of the other form; this refuses
// instead, so a mod can never be lost to a switch. A file system without the
// no-replace flag gets the same rule from link and unlink.
std::error_code rename_without_replacing(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
    if (errno != EINVAL && errno != ENOSYS) return {errno, std::generic_category()};
    if (::link(from.c_str(), to.c_str()) != 0) return {errno, std::generic_category()};
    if (::unlink(from.c_str()) != 0) {
        const std::error_code failure(errno, std::generic_category());
        (void)::unlink(to.c_str());
        return failure;
    }
    return {};
}

std::string twice_message(std::string_view name) {
    return fmt::format("{} is in the mods folder twice (on and off): remove one.", name);
}

}  // namespace

std::expected<std::string, std::string> add_mod(const fs::path& mods_folder, const fs::path& source) {
    std::expected<std::string, std::string> name = check_mod_name(platform::lossy_utf8(source.filename().native()));
    if (!name) return name;
    if (!is_file(source)) return std::unexpected(fmt::format("{} is not a file.", *name));
    // An exact comparison: this file system tells Foo.dll from foo.dll.
    const fs::path target = mods_folder / fs::path(*name);
    if (is_file(target) || is_file(mods_folder / fs::path(*name + ".off")))
        return std::unexpected(fmt::format("A mod named {} is already in the mods folder.", *name));
    std::error_code ec;
    fs::create_directories(mods_folder, ec);
    if (ec) return std::unexpected(fmt::format("Could not make the mods folder: {}", ec.message()));
    // Without an overwrite option the copy refuses whatever appeared there
    // meanwhile, a link included.
    fs::copy_file(source, target, fs::copy_options::none, ec);
    if (ec) return std::unexpected(copy_failed_message(*name, ec.message()));
    return name;
}

std::expected<void, std::string> remove_mod(const fs::path& mods_folder, std::string_view entry) {
    std::expected<FoundMod, std::string> found = find_mod_file(mods_folder, entry);
    if (!found) return std::unexpected(std::move(found.error()));
    std::error_code ec;
    fs::remove(found->path, ec);
    if (ec) return std::unexpected(fmt::format("Could not remove {}: {}", found->name, ec.message()));
    return {};
}

std::expected<void, std::string> set_mod_enabled(const fs::path& mods_folder, std::string_view entry, bool on) {
    std::expected<FoundMod, std::string> found = find_mod_file(mods_folder, entry);
    if (!found) return std::unexpected(std::move(found.error()));
    if (found->on == on) return {};
    const fs::path renamed = mods_folder / fs::path(on ? found->name : found->name + ".off");
    std::error_code ec;
    if (fs::exists(fs::symlink_status(renamed, ec))) return std::unexpected(twice_message(found->name));
    if (const std::error_code failure = rename_without_replacing(found->path, renamed)) {
        if (failure == std::errc::file_exists) return std::unexpected(twice_message(found->name));
        return std::unexpected(fmt::format("Could not rename {}: {}", found->name, failure.message()));
    }
    return {};
}

}  // namespace kelvoranth::mods
