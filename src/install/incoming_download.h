#pragma once
// install/incoming_download.h: where a download waits while it is installed,
// the build folder's "from-release/incoming", so a file that turns out to be
// no build never takes the place of the one an earlier install kept in
// "from-release/download". The folder goes when its owner does, whatever
// happened; `keep` first moves the file into "from-release/download". The
// install job's thread.

#include <expected>
#include <filesystem>
#include <string>

namespace kelvoranth::install {

namespace fs = std::filesystem;

class IncomingDownload {
public:
    // Clears what an install cut short left there, then makes the folder;
    // the system's text when either fails.
    [[nodiscard]] static std::expected<IncomingDownload, std::string> open(const fs::path& build_folder);

    IncomingDownload(IncomingDownload&& other) noexcept;
    IncomingDownload& operator=(IncomingDownload&&) = delete;
    IncomingDownload(const IncomingDownload&) = delete;
    IncomingDownload& operator=(const IncomingDownload&) = delete;
    ~IncomingDownload();

    // Where the download of that (plain) file name goes.
    [[nodiscard]] fs::path file(const fs::path& name) const;
    // The installed download moved into "from-release/download", replacing a
    // file of its name there; the system's text when it cannot be.
    [[nodiscard]] std::expected<void, std::string> keep(const fs::path& name) const;

private:
    IncomingDownload(fs::path folder, fs::path kept_folder);

    fs::path folder_;  // empty once moved from
    fs::path kept_folder_;
};

}  // namespace kelvoranth::install
