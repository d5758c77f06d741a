#include "install/agility_exports.h"

#include <optional>
#include <string>
#include <string_view>

#include "records/replace_file.h"

namespace kelvoranth::install {
namespace {

using namespace std::string_view_literals;

// The zero byte is part of each name: it ends the name in an export table,
// so a longer name that merely begins with these does not count.
constexpr std::string_view version_export = "D3D12SDKVersion\0"sv;
constexpr std::string_view path_export = "D3D12SDKPath\0"sv;

}  // namespace

bool program_exports_agility_version(const std::filesystem::path& program) {
    const std::optional<std::string> bytes = records::read_whole_file(program);
    if (!bytes) return false;
    const std::string_view view(*bytes);
    if (view.find(version_export) == std::string_view::npos) return false;
    return view.find(path_export) != std::string_view::npos;
}

}  // namespace kelvoranth::install
