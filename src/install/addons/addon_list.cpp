// The add-on list (the built-in add-on and the player's files) and the web
// page of an add-on's pinned commit.
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

#include "install/addons/addon.h"
#include "install/install_lists.h"
#include "platform/utf8_text.h"

namespace kelvoranth::addons {
namespace {

namespace fs = std::filesystem;

// Closes the file on every way out of read_whole_text. unique_ptr does not call it for a null
// handle, so a failed open needs no test here.
struct FileClose {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};

// The whole file, or the system's words for why it cannot be read (a
// folder named like an add-on file among them).
std::expected<std::string, std::string> read_whole_text(const fs::path& file) {
    errno = 0;
    const std::unique_ptr<std::FILE, FileClose> handle(std::fopen(file.c_str(), "rb"));
    if (!handle) return std::unexpected(std::generic_category().message(errno));
    std::string text;
    std::array<char, 8192> buffer{};
    while (true) {
        errno = 0;
        const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), handle.get());
        text.append(buffer.data(), got);
        // A full buffer says nothing about the end, so it reads on: a file of exactly 8192 bytes
        // takes a second read that returns 0. A short read is the end or an error, and ferror
        // tells which; a folder may open without complaint and fail only here.
        if (got == buffer.size()) continue;
        if (std::ferror(handle.get())) return std::unexpected(std::generic_category().message(errno));
        return text;
    }
}

bool id_taken(const std::vector<Addon>& addons, std::string_view id) {
    return std::ranges::any_of(addons, [&](const Addon& addon) { return addon.id == id; });
}

}  // namespace

// The built-in add-on is loaded first and so holds its id: a player's file with the id
// "memory-stack" is listed as an error. One bad file costs one error text and the loop goes on.
AddonList builtin_addons(const fs::path& folder, std::string_view site) {
    AddonList list;
    if (auto builtin = read_addon(builtin_addon_text(site))) {
        list.addons.push_back(std::move(*builtin));
    } else {
        list.errors.push_back("built in: " + builtin.error());
    }
    std::vector<fs::path> files = install::files_with_extension(folder, "json");
    // Sorted so that the winner of a shared id is predictable: of a.json and b.json with the same
    // id, a.json is kept.
    std::ranges::sort(files);
    for (const fs::path& file : files) {
        const std::string name = platform::path_display_text(file.filename());
        auto text = read_whole_text(file);
        if (!text) {
            list.errors.push_back(fmt::format("{}: {}", name, text.error()));
            continue;
        }
        auto addon = read_addon(*text);
        if (!addon) {
            list.errors.push_back(fmt::format("{}: {}", name, addon.error()));
            continue;
        }
        // Only add-ons that loaded count as taken; a file that failed its checks does not block
        // its id for a later one.
        if (id_taken(list.addons, addon->id)) {
            list.errors.push_back(fmt::format("{}: the id \"{}\" is already used", name, addon->id));
            continue;
        }
        list.addons.push_back(std::move(*addon));
    }
    // Sorting waits until the end because load order decides the ids. Names compare by bytes, so
    // "Zeta" comes before "alpha", and equal names keep their load order.
    std::ranges::stable_sort(list.addons, {}, &Addon::name);
    return list;
}

std::optional<std::string> addon_web_link(const Addon& addon, const std::optional<std::string>& file,
                                          std::string_view site) {
    std::string_view path = addon.source.repo;
    if (!path.starts_with(site)) return std::nullopt;
    // What remains is the repository path, and the address forms git accepts are cut down to it:
    // "owner/tool.git/" loses the slash, then ".git", and gives "owner/tool". The slashes must go
    // first or the ".git" would not be at the end.
    path.remove_prefix(site.size());
    while (path.ends_with('/')) path.remove_suffix(1);
    while (path.ends_with(".git")) path.remove_suffix(4);
    if (file) return fmt::format("{}{}/blob/{}/{}", site, path, addon.source.ref, *file);
    return fmt::format("{}{}/tree/{}", site, path, addon.source.ref);
}

}  // namespace kelvoranth::addons
