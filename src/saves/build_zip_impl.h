#pragma once
// saves/build_zip_impl.h: what the unpacking collects for the final choice
// of the program. Inside build_zip only.

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <filesystem>

namespace kelvoranth::saves::detail {

// Entry paths, each once, in archive order.
struct Unpacked {
    std::vector<std::string> programs;
    std::vector<std::string> bundles;  // folders ending in ".app"
    std::vector<std::string> scripts;  // "bat" and "cmd" files of the top two levels
    bool is_source = false;            // a Cargo.toml of the top two levels
};

// The chosen entry path, none for source code, or the failure sentence.
[[nodiscard]] std::expected<std::optional<std::string>, std::string> choose_unpacked_program(
    const Unpacked& unpacked, std::span<const std::string> hints, const std::filesystem::path& destination);

}  // namespace kelvoranth::saves::detail
