#pragma once
// install/release_install.h: a ready-made download turned into an installed
// project: the release for this PC looked up on the code host, its asset
// downloaded, and any downloaded file (a ZIP, a program, a setup or an MSI
// package) put into the build folder's "from-release/app" and recorded.
// The install job's thread; locks only the job record, to log.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "launcher/jobs/job.h"
#include "net/http/http.h"
#include "net/releases/release_listing.h"
#include "records/project.h"
#include "records/release.h"

namespace kelvoranth::net {
struct NetServices;
}

namespace kelvoranth::install {

namespace fs = std::filesystem;

// The asset of a release chosen for this PC.
struct ReleaseDownload {
    releases::ProjectRelease release;
    releases::ReleaseAsset asset;
    release::InstallKind kind = release::InstallKind::zip;
};

// What the release lookup tells the caller about this PC.
struct ReleasePc {
    bool windows = false;
    std::optional<std::uint32_t> windows_build;
};

// None when the repository is not the code host's, has no release or none
// with a download for this PC (both logged); the listing's sentence on a
// failure. The take-down sentence also marks the job's repository as taken down.
[[nodiscard]] std::expected<std::optional<ReleaseDownload>, std::string> find_release_download(
    const jobs::SharedJob& job, const std::string& repo, const ReleasePc& pc, net::NetServices& net);
// Whether the code host lists releases for the repository at all: for any
// other link (a git:// one, another host's) the lookup above finds none
// without asking, and no sentence should speak of its release.
[[nodiscard]] bool has_code_host_releases(std::string_view repo, const net::NetServices& net);

// The job's side of an install: its record, signal and project.
struct InstallTarget {
    Guarded<jobs::Job>& job;
    const jobs::ChangeSignal& changed;
    const records::Project& project;
    bool is_update = false;
    fs::path build_folder;  // target/<slug>
};

// One downloaded file to install.
struct DownloadedFile {
    fs::path file = {};
    std::string asset_name = {};
    std::string address = {};  // shown only when a setup cannot run quietly
    release::InstallKind kind = release::InstallKind::zip;
    std::string tag = {};
    std::optional<release::Source> source = std::nullopt;  // a link download's
};

inline constexpr std::string_view release_app_folder = "app";
[[nodiscard]] fs::path release_folder_of(const fs::path& build_folder);           // from-release/app
[[nodiscard]] fs::path release_download_folder_of(const fs::path& build_folder);  // from-release/download
// Beside the release folder: where a ZIP is unpacked before it takes the
// release folder's place by rename (from-release/app-new).
[[nodiscard]] fs::path unpacked_folder_of(const fs::path& build_folder);

// True: installed and recorded; false only for a link's ZIP that holds no
// program, whose files then wait in `unpacked_folder_of` for the caller to
// look for source in them (or remove); else the sentence. A failure leaves
// the release folder and every record as they were.
[[nodiscard]] std::expected<bool, std::string> install_download(const InstallTarget& target,
                                                                const DownloadedFile& download);

// The asset downloaded, installed, and then kept in from-release/download;
// a failure leaves the build folder as it was. `asset_agent` is the agent
// the asset is fetched with.
[[nodiscard]] std::expected<void, std::string> install_from_release(const InstallTarget& target,
                                                                    const ReleaseDownload& chosen, net::NetServices& net,
                                                                    const net::http::Agent& asset_agent);

}  // namespace kelvoranth::install
