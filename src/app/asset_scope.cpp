/*
 * Builds the list of background folders and decides whether a requested file lies in one of them.
 * A request passes cheap checks on its text first, then is resolved on disk and compared with each
 * root. Every refusal gives the same sentence, so the page can't tell a missing file from a
 * forbidden one.
 */
#include "app/asset_scope.h"

#include <system_error>

#include "platform/env.h"

namespace kelvoranth::app {
namespace {

namespace fs = std::filesystem;

std::expected<fs::path, std::string> refused(std::string_view path) {
    return std::unexpected("The file " + std::string(path) + " is outside the folders the page may read.");
}

fs::path data_home() {
    if (auto xdg = platform::env_var("XDG_DATA_HOME"); xdg && !xdg->empty()) return *xdg;
    const auto home = platform::env_var("HOME");
    return fs::path(home.value_or("")) / ".local" / "share";
}

fs::path folder_from(std::string_view variable) {
    if (auto value = platform::env_var(variable); value && !value->empty()) return *value;
    return data_home();
}

// Compares whole path components, not characters. With root /a/b, the file /a/b/c passes because c
// is left over, /a/bc fails at the second name, and /a/b itself fails because nothing is left.
bool is_strictly_inside(const fs::path& file, const fs::path& root) {
    auto f = file.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++f) {
        if (f == file.end() || *f != *r) return false;
    }
    return f != file.end();
}

}  // namespace

AssetScope launcher_asset_scope() {
    const fs::path local = folder_from("LOCALAPPDATA");
    const fs::path roaming = folder_from("APPDATA");
    return AssetScope{{local / "Kelvoranth" / "backgrounds", local / "Torvelin" / "backgrounds",
                       local / "Zorn Launcher" / "backgrounds", roaming / "Kelvoranth" / "backgrounds"}};
}

std::expected<fs::path, std::string> check_asset_path(const AssetScope& scope, std::string_view decoded_path) {
    // System calls stop at a NUL, so a path holding one would name a different file from the text
    // checked here.
    if (decoded_path.empty() || decoded_path.find('\0') != std::string_view::npos) return refused(decoded_path);
    const fs::path requested{std::string(decoded_path)};
    if (!requested.is_absolute()) return refused(decoded_path);
    // The later test on the path as asked compares components literally, which means nothing if
    // some of them step back up.
    for (const fs::path& part : requested)
        if (part == ".." || part == ".") return refused(decoded_path);
    std::error_code error;
    // Resolves every link and fails when the file does not exist.
    const fs::path file = fs::canonical(requested, error);
    if (error || !fs::is_regular_file(file, error)) return refused(decoded_path);
    for (const fs::path& root : scope.roots) {
        // A root that can't be resolved, such as a folder not yet created, is skipped so the
        // others still count.
        const fs::path canonical_root = fs::canonical(root, error);
        if (error) continue;
        // Both the path as asked and the file it leads to must lie inside the
        // root: a link inside the folder must not reach out of it.
        if (is_strictly_inside(file, canonical_root) &&
            (is_strictly_inside(requested, root) || is_strictly_inside(requested, canonical_root)))
            return file;
    }
    return refused(decoded_path);
}

}  // namespace kelvoranth::app
