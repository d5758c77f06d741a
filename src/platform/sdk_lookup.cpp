// Finding the installed Windows SDK versions that have the x64 libraries.
#include <system_error>

#include "platform/build_env_logic.h"
#include "platform/env.h"
#include "platform/utf8_text.h"
#include "platform/windows_texts.h"

namespace kelvoranth::platform {
namespace {

namespace fs = std::filesystem;

std::optional<fs::path> registry_lib_folder(const RunCapture& run) {
    const auto output = run({.program = "reg",
                             .arguments = reg_kits_root_arguments(),
                             .verbatim_arguments = std::nullopt,
                             .added_environment = {}});
    if (!output) return std::nullopt;
    const auto root = kits_root_from_reg_output(output->standard_output);
    if (!root) return std::nullopt;
    // The root usually ends with a separator; appending does not double it.
    return path_from_utf8(*root) / "Lib";
}

// All three are searched: on a usual PC they name one folder, and the copies
// merge when the list is ordered.
std::vector<fs::path> candidate_lib_folders(const RunCapture& run) {
    std::vector<fs::path> folders;
    for (const char* variable : {"ProgramFiles(x86)", "ProgramFiles"})
        if (const auto root = env_var(variable))
            folders.push_back(path_from_utf8(*root) / "Windows Kits" / "10" / "Lib");
    if (auto registry = registry_lib_folder(run)) folders.push_back(std::move(*registry));
    return folders;
}

bool has_x64_libraries(const fs::path& version_folder) {
    const fs::path x64 = version_folder / "um" / "x64";
    return is_existing_file(x64 / "kernel32.lib") && is_existing_file(x64 / "dbghelp.lib");
}

}  // namespace

std::vector<std::string> windows_sdk_versions(const RunCapture& run) {
    std::vector<std::string> versions;
    for (const fs::path& lib : candidate_lib_folders(run)) {
        std::error_code ec;
        for (fs::directory_iterator it(lib, ec), end; !ec && it != end; it.increment(ec)) {
            auto name = path_utf8_text(it->path().filename());
            if (name && has_x64_libraries(it->path())) versions.push_back(std::move(*name));
        }
    }
    return order_sdk_versions(std::move(versions));
}

}  // namespace kelvoranth::platform
