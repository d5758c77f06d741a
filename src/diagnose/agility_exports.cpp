#include "diagnose/agility_exports.h"

#include <array>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

namespace kelvoranth::diagnose {
namespace {

using namespace std::string_view_literals;

// The zero byte is part of each name: it ends the name in an export table,
// so a longer name that merely begins with these does not count.
constexpr std::string_view version_export = "D3D12SDKVersion\0"sv;
constexpr std::string_view path_export = "D3D12SDKPath\0"sv;

// Through istream::read, which turns a failed read (a folder, an I/O error)
// into the bad state instead of letting the buffer's exception escape.
std::optional<std::string> whole_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes;
    std::array<char, 1 << 16> chunk{};
    while (in.read(chunk.data(), chunk.size()) || in.gcount() > 0)
        bytes.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
    if (in.bad()) return std::nullopt;
    return bytes;
}

}  // namespace

bool program_exports_agility_version(const std::filesystem::path& program) {
    const std::optional<std::string> bytes = whole_file(program);
    if (!bytes) return false;
    const std::string_view view(*bytes);
    if (view.find(version_export) == std::string_view::npos) return false;
    return view.find(path_export) != std::string_view::npos;
}

}  // namespace kelvoranth::diagnose
