// Whether a clone can be built here: a Cargo manifest at its top or one
// folder down, and, for a Tauri app, the bundle's resources and the built
// web front end present in the clone (the bundler fails without them, and
// the launcher does not run the npm build that makes the front end).
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "download/release_files.h"
#include "install/buildability.h"
#include "install/install_helpers.h"
#include "json/json.h"
#include "platform/file_tests.h"

namespace kelvoranth::install {

namespace {

constexpr std::string_view no_rust_source = "it has no Rust source (no Cargo.toml at its top or one folder down)";

// The clone's folders one level down that are real folders: a link could
// point anywhere, and git never makes one a folder of the clone itself.
std::vector<fs::path> real_sub_folders(const fs::path& clone) {
    std::vector<fs::path> folders;
    std::error_code ec;
    fs::directory_iterator it(clone, ec);
    if (ec) return folders;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        std::error_code status_ec;
        if (!fs::is_directory(it->symlink_status(status_ec)) || status_ec) continue;
        if (it->path().filename() == ".git") continue;
        folders.push_back(it->path());
    }
    return folders;
}

// The folder cargo would build in, none with several candidates; or the
// reason there is no Rust source at all.
std::expected<std::optional<fs::path>, std::string> cargo_folder_of(const fs::path& clone) {
    if (platform::is_file(clone / "Cargo.toml")) return clone;
    std::vector<fs::path> holding;
    for (const fs::path& folder : real_sub_folders(clone))
        if (platform::is_file(folder / "Cargo.toml")) holding.push_back(folder);
    if (holding.empty()) return std::unexpected(std::string(no_rust_source));
    if (holding.size() > 1) return std::optional<fs::path>();
    return holding.front();
}

std::optional<json::Value> read_json_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    auto parsed = json::parse_bytes(bytes);
    if (!parsed) return std::nullopt;
    return std::move(*parsed);
}

const json::Value* member(const json::Value* value, std::string_view key) {
    return value == nullptr ? nullptr : value->find(key);
}

// The bundle's resources: the source keys of an object (keys come sorted),
// or the text elements of an array.
std::vector<std::string> bundle_resources(const json::Value& config) {
    const json::Value* bundle = member(&config, "bundle");
    if (bundle == nullptr || bundle->if_object() == nullptr) bundle = member(member(&config, "tauri"), "bundle");
    const json::Value* resources = member(bundle, "resources");
    std::vector<std::string> paths;
    if (resources == nullptr) return paths;
    if (const json::Object* keyed = resources->if_object()) {
        for (const auto& [path, target] : *keyed) paths.push_back(path);
    } else if (const json::Array* listed = resources->if_array()) {
        for (const json::Value& element : *listed)
            if (const std::string* path = element.if_string()) paths.push_back(*path);
    }
    return paths;
}

std::optional<std::string> front_end_folder(const json::Value& config) {
    const json::Value* build = member(&config, "build");
    for (const std::string_view key : {"frontendDist", "distDir"})
        if (const json::Value* value = member(build, key); value != nullptr && value->if_string() != nullptr)
            return *value->if_string();
    return std::nullopt;
}

bool has_wildcard(std::string_view path) { return path.find_first_of("*?[") != std::string_view::npos; }

std::string with_forward_slashes(std::string text) {
    for (char& c : text)
        if (c == '\\') c = '/';
    return text;
}

// Placed inside the clone, relative to the configuration's folder, and there.
bool present_in_clone(const fs::path& clone, const fs::path& config_folder, std::string_view path) {
    const std::optional<fs::path> placed = download::resolve_inside_folder(clone, config_folder, path);
    return placed && !path_missing(*placed);
}

std::optional<std::string> tauri_reason(const fs::path& clone, const fs::path& cargo_folder) {
    const fs::path config_path = cargo_folder / "tauri.conf.json";
    if (!platform::is_file(config_path)) return std::nullopt;
    const std::optional<json::Value> config = read_json_file(config_path);
    if (!config) return std::nullopt;

    for (const std::string& resource : bundle_resources(*config)) {
        // Patterns name files the bundler expands; there is no one path to look for.
        if (has_wildcard(resource)) continue;
        if (!present_in_clone(clone, cargo_folder, resource))
            return "it is a Tauri app whose bundle takes " + with_forward_slashes(resource) +
                   ", which is not in the repo (it comes with the maker's release)";
    }
    const std::optional<std::string> front_end = front_end_folder(*config);
    // A front end served from a web address is not built from the clone.
    if (front_end && front_end->find("://") == std::string::npos && !present_in_clone(clone, cargo_folder, *front_end))
        return tauri_app_hint(*front_end);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> unbuildable_reason(const fs::path& clone) {
    const auto cargo_folder = cargo_folder_of(clone);
    if (!cargo_folder) return cargo_folder.error();
    if (!*cargo_folder) return std::nullopt;
    return tauri_reason(clone, **cargo_folder);
}

}  // namespace kelvoranth::install
