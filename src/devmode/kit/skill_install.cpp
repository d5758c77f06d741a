/*
 * Replaces the user's installed skill with the one in a freshly written kit. The kit and the
 * target folder are settled before anything is removed, so a failure in either leaves the
 * installed skill as it was.
 */
#include <system_error>

#include "devmode/kit/kit.h"
#include "devmode/kit/kit_texts.h"
#include "devmode/kit/kit_writer.h"
#include "platform/utf8_text.h"

namespace kelvoranth::dev_kit {
namespace fs = std::filesystem;

std::expected<fs::path, std::string> install_skill(const fs::path& workspace) {
    const std::expected<fs::path, std::string> kit = write_kit(workspace);
    if (!kit) return std::unexpected(kit.error());
    const std::expected<fs::path, std::string> user = user_skill_dir();
    if (!user) return std::unexpected(std::string(home_not_set));
    const fs::path source = *kit / "skill" / "kelvoranth";
    std::error_code error;
    // Nothing of an older skill may survive: only this one folder is replaced.
    if (fs::exists(fs::symlink_status(*user, error))) {
        // A symbolic link here is removed itself and its target is left alone.
        fs::remove_all(*user, error);
        if (error) return std::unexpected(failure_at(*user, error));
    }
    // Copies by the program's own list, not by what the kit folder holds, so stray files there are
    // not installed.
    for (const SkillFile& file : skill_files()) {
        const fs::path target = *user / fs::path(file.name);
        fs::create_directories(target.parent_path(), error);
        if (error) return std::unexpected(failure_at(target.parent_path(), error));
        fs::copy_file(source / fs::path(file.name), target, fs::copy_options::overwrite_existing, error);
        if (error) return std::unexpected(failure_at(target, error));
    }
    return *user;
}

}  // namespace kelvoranth::dev_kit
