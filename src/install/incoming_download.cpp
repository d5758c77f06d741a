/*
 * Gives a download a folder of its own, which open empties and the destructor removes, so a file
 * worth keeping must go through keep while the object lives.
 */
#include "install/incoming_download.h"

#include <system_error>
#include <utility>

#include "install/release_install.h"

namespace kelvoranth::install {

std::expected<IncomingDownload, std::string> IncomingDownload::open(const fs::path& build_folder) {
    const fs::path folder = build_folder / "from-release" / "incoming";
    std::error_code error;
    fs::remove_all(folder, error);
    // Runs only after a successful removal, so error holds the first failure for the check below.
    if (!error) fs::create_directories(folder, error);
    if (error) return std::unexpected(error.message());
    return IncomingDownload(folder, release_download_folder_of(build_folder));
}

IncomingDownload::IncomingDownload(fs::path folder, fs::path kept_folder)
    : folder_(std::move(folder)), kept_folder_(std::move(kept_folder)) {}

// The exchange leaves the old object's folder_ surely empty, which a plain move does not promise.
// Otherwise its destructor could delete the folder the new object now owns.
IncomingDownload::IncomingDownload(IncomingDownload&& other) noexcept
    : folder_(std::exchange(other.folder_, fs::path())), kept_folder_(std::move(other.kept_folder_)) {}

IncomingDownload::~IncomingDownload() {
    if (folder_.empty()) return;
    // What is left is a download that was not installed, or one not kept.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

fs::path IncomingDownload::file(const fs::path& name) const { return folder_ / name; }

std::expected<void, std::string> IncomingDownload::keep(const fs::path& name) const {
    std::error_code error;
    fs::create_directories(kept_folder_, error);
    if (!error) fs::rename(folder_ / name, kept_folder_ / name, error);
    if (error) return std::unexpected(error.message());
    return {};
}

}  // namespace kelvoranth::install
