#pragma once
// play/own_launcher/own_launcher_fetch.h: a project's own launcher fetched
// from its release and put beside its build: the asset downloaded into the
// build folder, a program copied into the launcher folder or an archive
// unpacked into "own-launcher", and the record written last. Runs on the
// job's thread; locks only the job record, for each log line and step.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "launcher/jobs/job.h"
#include "net/http/http.h"
#include "net/releases/release_listing.h"

namespace kelvoranth::net {
struct NetServices;
}

namespace kelvoranth::play {

namespace fs = std::filesystem;

struct OwnLauncherPlace {
    // The project's build folder: the download, the unpack folder and the
    // record live here, and the launcher never lies outside it.
    fs::path build;
    // Where a launcher program goes: the game program's folder, unless that
    // folder lies outside the build folder (a program kept in the project's
    // clone), and then the build folder itself.
    fs::path launcher;
};

// The launcher folder for a game program (none: the build folder).
[[nodiscard]] fs::path own_launcher_folder(const fs::path& build, const std::optional<fs::path>& game);

// The unpack folder of a launcher that comes as an archive.
[[nodiscard]] fs::path own_launcher_unpack_folder(const fs::path& build);

// The placed launcher program, recorded; or the sentence the job fails with.
// No ".part" file is left whatever the outcome.
[[nodiscard]] std::expected<fs::path, std::string> fetch_own_launcher(
    Guarded<jobs::Job>& job, const jobs::ChangeSignal& changed, const std::string& tag,
    const releases::ReleaseAsset& asset, const OwnLauncherPlace& place, const net::NetServices& net,
    const net::http::Agent& agent);

}  // namespace kelvoranth::play
