// The sentence for a drive too full for rustup to unpack a toolchain: it
// names rustup's folder and the room left on its drive.
#include <fmt/format.h>

#include <system_error>

#include "install/toolchain_probe.h"
#include "install/tools.h"
#include "platform/free_space.h"
#include "platform/utf8_text.h"

namespace kelvoranth::install {
namespace {

constexpr double bytes_per_gb = 1073741824.0;  // 2^30

// The folder itself when it exists, else its nearest parent that does: a
// rustup folder not made yet still lies on a drive that can be asked.
std::optional<fs::path> nearest_existing_folder(fs::path folder) {
    while (!folder.empty()) {
        std::error_code ec;
        if (fs::symlink_status(folder, ec).type() == fs::file_type::directory) return folder;
        fs::path parent = folder.parent_path();
        if (parent == folder) break;
        folder = std::move(parent);
    }
    return std::nullopt;
}

}  // namespace

std::string rust_folder_full_message() { return rust_folder_full_message(platform::drive_free_bytes); }

std::string rust_folder_full_message(const FreeBytesReader& free_bytes) {
    std::string folder_text = ".rustup";
    std::optional<std::uint64_t> free;
    if (const std::optional<fs::path> home = rustup_home()) {
        folder_text = platform::path_display_text(*home);
        if (const std::optional<fs::path> existing = nearest_existing_folder(*home)) free = free_bytes(*existing);
    }
    if (free)
        return fmt::format(
            "The drive with Rust's folder ({}) is full: rustup could not unpack the Rust toolchain this project needs, "
            "and only {:.1f} GB is free there. A toolchain takes about 1.5 GB, and the build needs several more. Free "
            "at least 5 GB on that drive, then press Install again.",
            folder_text, static_cast<double>(*free) / bytes_per_gb);
    return fmt::format(
        "The drive with Rust's folder ({}) is full: rustup could not unpack the Rust toolchain this project needs. A "
        "toolchain takes about 1.5 GB, and the build needs several more. Free at least 5 GB on that drive, then press "
        "Install again.",
        folder_text);
}

}  // namespace kelvoranth::install
