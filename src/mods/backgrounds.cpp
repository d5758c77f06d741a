// The player's own background pictures.
#include <algorithm>
#include <array>
#include <string_view>
#include <system_error>

#include "launcher/workspace/text.h"
#include "launcher/workspace/workspace.h"
#include "mods/backgrounds.h"

namespace kelvoranth::mods {

namespace fs = std::filesystem;

namespace {

// Only the name counts: the text after its last dot, where a dot that opens
// the name starts no extension.
bool is_picture_name(std::string_view name) {
    constexpr std::array<std::string_view, 4> pictures{"png", "jpg", "jpeg", "webp"};
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return false;
    return std::ranges::find(pictures, workspace::ascii_lower(name.substr(dot + 1))) != pictures.end();
}

}  // namespace

fs::path backgrounds_dir() { return workspace::default_data_dir() / "backgrounds"; }

std::vector<fs::path> list_backgrounds(const fs::path& folder) {
    std::vector<fs::path> pictures;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (is_picture_name(it->path().filename().native())) pictures.push_back(it->path());
    std::ranges::sort(pictures);
    return pictures;
}

}  // namespace kelvoranth::mods
