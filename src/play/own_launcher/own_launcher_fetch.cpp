/*
 * Downloads one release asset into a project's build folder, turns it into a program there and
 * records which program it is. fetch_own_launcher checks the asset's name, fetches the file under
 * a temporary name, then either places it as a program or unpacks it as an archive. The record is
 * written last, so it never names a program whose download or placement failed in that run. Each
 * step hands on a path or an error text, and the first error ends the run.
 */
#include "play/own_launcher/own_launcher_fetch.h"

#include <system_error>

#include <fmt/format.h>

#include "download/release_asset.h"
#include "install/own_launcher_record.h"
#include "launcher/jobs/job_steps.h"
#include "launcher/workspace/text.h"
#include "launcher/workspace/workspace.h"
#include "net/services/net_services.h"
#include "play/own_launcher/program_placement.h"
#include "records/remote_text.h"
#include "records/text_path.h"
#include "saves/build_zip.h"

namespace kelvoranth::play {
namespace {

using Placed = std::expected<fs::path, std::string>;

// The download file goes as soon as the placement is over, however it went.
class RemovedAtEnd {
public:
    // Takes over the duty to delete the file, which need not exist yet. Copying is deleted so that
    // one object alone holds that duty.
    explicit RemovedAtEnd(fs::path file) : file_(std::move(file)) {}
    ~RemovedAtEnd() {
        // A destructor must not throw, so the error_code form is used; a file that is already gone
        // is no error.
        std::error_code ignored;
        fs::remove(file_, ignored);
    }
    RemovedAtEnd(const RemovedAtEnd&) = delete;
    RemovedAtEnd& operator=(const RemovedAtEnd&) = delete;

private:
    fs::path file_;
};

// The archive's name without its ".zip" endings, as a hint to the program
// inside: every lower-case one first, then every upper-case one.
std::string archive_hint(std::string name) {
    // The order matters for mixed endings: "tool.ZIP.zip" becomes "tool", but "tool.zip.ZIP"
    // becomes "tool.zip", because the lower-case pass is over by then. A spelling such as ".Zip"
    // stays.
    for (const std::string_view ending : {".zip", ".ZIP"})
        while (name.ends_with(ending)) name.resize(name.size() - ending.size());
    return name;
}

// The program keeps the asset's own name inside the launcher folder, so the name must have passed
// the file name check in fetch_own_launcher.
Placed place_program_file(const std::string& name, const fs::path& download, const OwnLauncherPlace& place) {
    const fs::path program = place.launcher / name;
    if (auto placed = place_program(download, program); !placed)
        return std::unexpected(fmt::format("Could not put {} in place: {}", name, placed.error()));
    return program;
}

Placed unpack_archive(const std::string& name, const fs::path& download, const fs::path& build) {
    const fs::path folder = own_launcher_unpack_folder(build);
    std::error_code error;
    // symlink_status looks at the link itself, so even a dangling link counts as present, and
    // remove_all then deletes the link and not its target.
    if (fs::exists(fs::symlink_status(folder, error))) {
        fs::remove_all(folder, error);
        if (error) return std::unexpected("Could not replace the old launcher: " + error.message());
    }
    const std::string hints[] = {archive_hint(name)};
    auto imported = saves::import_build_zip(download, folder, hints);
    if (!imported) return std::unexpected(std::move(imported.error()));
    // The import succeeded but found no program to start. The unpacked files are removed again,
    // and a failure of that removal is ignored in favour of this message.
    if (!*imported) {
        fs::remove_all(folder, error);
        return std::unexpected(name + " holds source code, not a launcher.");
    }
    // The outer layer is the import's success, the inner one the program it found; both were
    // tested above.
    return **imported;
}

// The record names the program by its path below the build folder, both
// resolved first, so a link cannot carry it out of the folder unseen.
Placed record_launcher(const fs::path& program, const std::string& tag, const std::string& asset, const fs::path& build) {
    if (!workspace::is_contained(program, build))
        return std::unexpected(program.string() + " is outside the project's folder.");
    std::error_code program_error;
    std::error_code build_error;
    // Resolving both sides makes the comparison one of real locations: a program at
    // build/own-launcher/tool.exe gives own-launcher/tool.exe. Paths with different roots give an
    // empty result, which is refused below together with resolving errors.
    const fs::path relative =
        fs::weakly_canonical(program, program_error).lexically_relative(fs::weakly_canonical(build, build_error));
    if (program_error || build_error || relative.empty())
        return std::unexpected(program.string() + " is outside the project's folder.");
    auto text = records::TextPath::from_path(relative);
    if (!text) return std::unexpected(std::move(text.error()));
    const install::OwnLauncherRecord record{.tag = tag, .asset = asset, .program = std::move(*text)};
    if (auto written = install::write_own_launcher_record(build, record); !written)
        return std::unexpected("Could not record the launcher: " + written.error());
    return program;
}

}  // namespace

// Chooses the folder for a launcher that is a single program: beside the game if that lies within
// the build folder, else the build folder itself, also when no game is known.
fs::path own_launcher_folder(const fs::path& build, const std::optional<fs::path>& game) {
    if (!game || !game->has_parent_path()) return build;
    fs::path folder = game->parent_path();
    // A program kept in the project's repository lies in its git clone:
    // nothing is written there, or the clone's next update would carry it.
    if (!workspace::is_contained(folder, build)) return build;
    return folder;
}

// The whole folder is deleted before each unpacking, so nothing that must last may be kept in it.
fs::path own_launcher_unpack_folder(const fs::path& build) { return build / "own-launcher"; }

Placed fetch_own_launcher(Guarded<jobs::Job>& job, const jobs::ChangeSignal& changed, const std::string& tag,
                          const releases::ReleaseAsset& asset, const OwnLauncherPlace& place,
                          const net::NetServices& net, const net::http::Agent& agent) {
    (void)jobs::set_job_step(job, changed, "Downloading the project's own launcher");
    (void)jobs::append_job_line(job, fmt::format("Getting {} from release {}.", asset.name, tag));
    // The name becomes part of paths below.
    if (!records::remote_text::is_safe_file_name(asset.name))
        return std::unexpected(asset.name + " is not a safe file name.");

    std::error_code error;
    // The folder must exist before the download can write into it; one that is already there is no
    // error.
    fs::create_directories(place.build, error);
    if (error) return std::unexpected(error.message());

    const fs::path download = place.build / (asset.name + ".part");
    // Created before the download starts, so a partial file from a failed transfer goes too. It
    // has to stay a named object, since a temporary would be destroyed before the download began.
    const RemovedAtEnd removed(download);
    auto progress = [&](std::string line) { (void)jobs::append_job_line(job, line); };
    if (auto fetched = download::download_release_asset(asset, download, progress, net.hosts, agent); !fetched)
        return std::unexpected(std::move(fetched.error()));

    // The ending is compared in lower case, so "Tool.EXE" is a program; every other name is
    // handled as a zip archive.
    const bool program = workspace::ascii_lower(asset.name).ends_with(".exe");
    Placed placed =
        program ? place_program_file(asset.name, download, place) : unpack_archive(asset.name, download, place.build);
    if (!placed) return placed;
    return record_launcher(*placed, tag, asset.name, place.build);
}

}  // namespace kelvoranth::play
