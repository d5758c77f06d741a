#pragma once
// install/download_install.h: the install job's ways to a ready-made build:
// the file of a download link, and the project's release for this PC (for a
// project installed from its release, or as the way out when the clone
// cannot be built). Inside the install job only.

#include <expected>
#include <optional>
#include <string>

#include "install/install_run.h"
#include "install/release_install.h"

namespace kelvoranth::install {

// A link's file installed: nothing left to do; or, with a label, a ZIP of
// source now in the clone's place, to be built and recorded with that label.
struct LinkInstall {
    std::optional<std::string> source_label;
};

[[nodiscard]] std::expected<LinkInstall, std::string> install_from_link(const InstallRun& run, net::NetServices& net);

// The newest release's download for this PC, as the job's settings describe the PC.
[[nodiscard]] std::expected<std::optional<ReleaseDownload>, std::string> find_release_for_pc(const InstallRun& run);
// That download installed and recorded.
[[nodiscard]] jobs::Outcome install_release(const InstallRun& run, const ReleaseDownload& chosen);

}  // namespace kelvoranth::install
