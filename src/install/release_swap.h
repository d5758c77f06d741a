#pragma once
// install/release_swap.h: the release folder replaced by rename. A ZIP is
// unpacked into a folder beside it, and only a whole one with a program
// takes its name; the folder it replaces waits as "from-release/app-old"
// until then. Inside the ready-made installs only; the install job's thread.

#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace kelvoranth::install {

namespace fs = std::filesystem;

using LineSink = std::function<void(std::string_view)>;

// A folder files are first put into; removed again with what it holds
// unless that is handed on.
class StagingFolder {
public:
    explicit StagingFolder(fs::path folder) : folder_(std::move(folder)) {}
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;
    ~StagingFolder();

    [[nodiscard]] const fs::path& folder() const noexcept { return folder_; }
    void hand_on() noexcept { is_handed_on_ = true; }

private:
    fs::path folder_;
    bool is_handed_on_ = false;
};

// Removes a folder that exists (programs in it stopped, retried while busy,
// each retry reported to `log`); a missing one is success.
[[nodiscard]] std::expected<void, std::string> remove_folder_if_there(const fs::path& folder, const LineSink& log);

// An install cut short between the two renames of a swap left the release
// folder aside: it is still the installed build, and goes back in place.
void put_back_interrupted_swap(const fs::path& build_folder);

// The release folder set aside, `unpacked` renamed into its place, and only
// then the old one removed; when the second rename fails the old one is put
// back and the system's text returned.
[[nodiscard]] std::expected<void, std::string> swap_in_release_folder(const fs::path& build_folder,
                                                                      const fs::path& unpacked, const LineSink& log);

}  // namespace kelvoranth::install
