// A downloaded release or link file installed into from-release/app by its
// kind, then recorded: the files go in place first and the records last, so
// a failure before the records leaves the previous install's records whole.
// A ZIP is unpacked beside the release folder and swapped in by rename, so
// an archive that turns out damaged or empty never costs the installed build.
#include "install/release_install.h"

#include <cstdint>
#include <system_error>

#include <fmt/format.h>

#include "download/release_asset.h"
#include "download/release_files.h"
#include "install/buildability.h"
#include "install/incoming_download.h"
#include "install/release_swap.h"
#include "launcher/activity/build_activity.h"
#include "launcher/jobs/job_steps.h"
#include "launcher/kept_build/kept_build.h"
#include "launcher/workspace/workspace.h"
#include "net/services/net_services.h"
#include "platform/build_env.h"
#include "platform/stop_programs.h"
#include "records/rust_install.h"
#include "records/text_path.h"
#include "saves/build_zip.h"

namespace kelvoranth::install {
namespace {

using release::InstallKind;

// Adds the line without raising the target's change signal; steps that should be seen at once use
// `append_job_line_and_signal` instead.
void log_line(const InstallTarget& target, std::string_view line) {
    // A broken record keeps no more lines; the job's end reports the fault.
    (void)jobs::append_job_line(target.job, line);
}

void set_step(const InstallTarget& target, std::string_view text) {
    (void)jobs::set_job_step(target.job, target.changed, text);
}

// A folder that already exists is no error, so callers need not look first.
std::expected<void, std::string> make_folder(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) return std::unexpected(error.message());
    return {};
}

// The sink holds a reference to `target`, so it must not outlive it. The callers here pass it
// straight into a call and keep no copy.
LineSink job_lines(const InstallTarget& target) {
    return [&target](std::string_view line) { log_line(target, line); };
}

// The program's path inside the release folder, or the sentence.
using FoundProgram = std::expected<std::optional<fs::path>, std::string>;

// Unpacked beside the release folder, which stays as it is until the
// archive has proved whole and holds a program. Source of a link stays
// unpacked there for the caller.
FoundProgram install_zip(const InstallTarget& target, const DownloadedFile& download) {
    StagingFolder unpacked(unpacked_folder_of(target.build_folder));
    // Only the parent, "from-release", is made here; the unpack folder itself is cleared next.
    if (auto made = make_folder(unpacked.folder().parent_path()); !made)
        return std::unexpected(std::move(made.error()));
    // Files left by an earlier attempt would otherwise mix with this archive's and could be taken
    // for its program.
    if (auto cleared = remove_folder_if_there(unpacked.folder(), job_lines(target)); !cleared)
        return std::unexpected(std::move(cleared.error()));
    // The names the archive's programs are matched against: the repository's, the project's and
    // the asset's own.
    const std::string hints[] = {link_last_segment(target.project.repo), target.project.name, download.asset_name};
    auto imported = saves::import_build_zip(download.file, unpacked.folder(), hints);
    if (!imported) return std::unexpected(std::move(imported.error()));
    // Two layers of result: an error above means the import failed, while an empty optional here
    // means it worked but found no program. Only a download with a `source`, one from a link, may
    // go on from there.
    if (!*imported) {
        if (!download.source)
            return std::unexpected(fmt::format("{} holds source, not a program, so there is nothing ready to install.",
                                               download.asset_name));
        // The caller is to look through these files after this function has returned, so the
        // staging folder must give up its hold on them first.
        unpacked.hand_on();
        return std::optional<fs::path>();
    }
    // Made relative because the folder is about to change its name: "app-new/bin/game.exe" gives
    // "bin/game.exe", which is just as true under "app" after the swap.
    const fs::path program = (*imported)->lexically_relative(unpacked.folder());
    if (auto swapped = swap_in_release_folder(target.build_folder, unpacked.folder(), job_lines(target)); !swapped)
        return std::unexpected(std::move(swapped.error()));
    return std::optional<fs::path>(program);
}

// Copied beside the release folder first and renamed into it, so a copy cut
// short never replaces the program of an earlier install.
FoundProgram copy_program(const InstallTarget& target, const DownloadedFile& download, const fs::path& folder) {
    // The rename below needs its destination folder to exist, which on a first install it does
    // not.
    if (auto made = make_folder(folder); !made) return std::unexpected(std::move(made.error()));
    StagingFolder staging(unpacked_folder_of(target.build_folder));
    // `copy_file` without options refuses to overwrite, so a copy left by an earlier attempt would
    // make this one fail.
    if (auto cleared = remove_folder_if_there(staging.folder(), job_lines(target)); !cleared)
        return std::unexpected(std::move(cleared.error()));
    if (auto made = make_folder(staging.folder()); !made) return std::unexpected(std::move(made.error()));
    const fs::path copy = staging.folder() / download.asset_name;
    std::error_code error;
    // The three steps share one `error`, and each runs only while it is clear. The rename comes
    // last, so the file arrives in the release folder complete and already executable.
    fs::copy_file(download.file, copy, error);
    // A download is written as plain data; the launcher starts this one.
    if (!error) fs::permissions(copy, fs::perms(0755), error);
    // Replaces a file of the same name in one step; other files in the release folder are left
    // alone.
    if (!error) fs::rename(copy, folder / download.asset_name, error);
    if (error) return std::unexpected(error.message());
    return std::optional<fs::path>(fs::path(download.asset_name));
}

// The quiet switches as one argument text, placed on the command line as it is.
std::expected<std::pair<std::string, std::string>, std::string> quiet_command(const DownloadedFile& download,
                                                                              const fs::path& folder) {
    // The pair returned is the program to run and its arguments. The folder goes into the switches
    // as text, in the form each kind of setup expects.
    const std::string into = folder.string();
    // The kind alone settles this case, with no look into the file. The package is an argument
    // here, and the program run is the system's "msiexec".
    if (download.kind == InstallKind::msi)
        return std::pair{std::string("msiexec"),
                         fmt::format("/i \"{}\" /passive /norestart INSTALLDIR=\"{}\"", download.file.string(), into)};
    // Inno Setup and NSIS have different quiet switches, so the file itself is examined to tell
    // them apart.
    switch (download::detect_installer_kind(download.file)) {
        case download::InstallerKind::inno_setup:
            return std::pair{download.file.string(),
                             fmt::format("/VERYSILENT /SUPPRESSMSGBOXES /NORESTART /SP- /CURRENTUSER /DIR=\"{}\"", into)};
        case download::InstallerKind::nullsoft:
            // NSIS takes the folder unquoted and last, spaces and all.
            return std::pair{download.file.string(), fmt::format("/S /D={}", into)};
        // Leaves the switch for the refusal below, which gives the user the address to fetch the
        // setup from.
        case download::InstallerKind::unknown: break;
    }
    return std::unexpected(fmt::format(
        "{} is not a setup the launcher can run quietly (NSIS or Inno Setup). Download and run it yourself from {}.",
        download.asset_name, download.address));
}

FoundProgram run_setup(const InstallTarget& target, const DownloadedFile& download, const fs::path& folder) {
    set_step(target, "Running the project's setup");
    if (auto made = make_folder(folder); !made) return std::unexpected(std::move(made.error()));
    // Worked out before anything is started, so a setup of an unknown kind is refused without
    // having run.
    auto command = quiet_command(download, folder);
    if (!command) return std::unexpected(std::move(command.error()));
    (void)jobs::append_job_line_and_signal(
        target.job, target.changed, fmt::format("Running {} quietly into {}", download.asset_name, folder.string()));
    const platform::SetupResult ended = platform::run_setup_elevated(command->first, command->second);
    // This error means there is no exit code to judge; a setup that ran and ended badly is handled
    // next.
    if (!ended) return std::unexpected(ended.error());
    // The code is shown as a signed number, so one with its top bit set reads as negative:
    // 0xFFFFFFFF appears as -1.
    if (*ended != 0)
        return std::unexpected(fmt::format("{} ended with exit code {}: nothing was installed.", download.asset_name,
                                           static_cast<std::int32_t>(*ended)));
    // An exit code of 0 does not show that a program arrived, so the folder is searched before
    // anything is recorded.
    const std::optional<fs::path> program = download::find_release_program(folder, download.asset_name);
    if (!program)
        return std::unexpected(
            fmt::format("{} finished, but no program is in {}.", download.asset_name, folder.string()));
    return std::optional<fs::path>(program->filename());
}

std::expected<void, std::string> record_install(const InstallTarget& target, const DownloadedFile& download,
                                                const fs::path& program) {
    // Relative to the build folder, as the install record stores it: "bin/game.exe" becomes
    // "from-release/app/bin/game.exe".
    const fs::path relative = fs::path("from-release") / release_app_folder / program;
    log_line(target, "Installed " + (target.build_folder / relative).string());
    auto executable = records::TextPath::from_path(relative);
    if (!executable) return std::unexpected(std::move(executable.error()));
    // Decided by the path alone; the program is not opened or asked for its help here.
    const records::RustInstall install{.executable = std::move(*executable),
                                       .quastel = workspace::is_quastel_program(relative)};
    // These two records decide the result: if either cannot be written, the install is reported as
    // failed. They come before the notes below, which cannot fail it.
    if (auto written = records::write_rust_install(target.build_folder, install); !written) return written;
    const release::Record record{
        .tag = download.tag, .asset = download.asset_name, .kind = download.kind, .source = download.source};
    if (auto written = release::write_record_file(target.build_folder, record); !written) return written;

    auto noted = kept_build::write_file_or_message(records::built_from_file(target.build_folder), download.tag);
    // Skipped when the tag could not be written, so `noted` still holds the first failure for the
    // log line.
    if (noted) noted = activity::record_build(target.build_folder, target.is_update);
    if (!noted) log_line(target, "Could not record the install: " + noted.error());
    return {};
}

}  // namespace

fs::path release_folder_of(const fs::path& build_folder) { return build_folder / "from-release" / release_app_folder; }
fs::path release_download_folder_of(const fs::path& build_folder) { return build_folder / "from-release" / "download"; }
// Shares its parent with "app", which lets a finished folder or file be moved there by rename
// instead of copied again.
fs::path unpacked_folder_of(const fs::path& build_folder) { return build_folder / "from-release" / "app-new"; }

std::expected<bool, std::string> install_download(const InstallTarget& target, const DownloadedFile& download) {
    const fs::path folder = release_folder_of(target.build_folder);
    // Comes before anything looks at the release folder, so the steps below start from its
    // restored state.
    put_back_interrupted_swap(target.build_folder);
    // A game still running from an earlier install ends before its files change.
    std::error_code error;
    // With `error` passed in, a missing folder, as on a first install, just counts as no folder
    // and does not throw.
    if (fs::is_directory(folder, error)) platform::stop_programs_in_folder(folder);

    FoundProgram found = std::optional<fs::path>();
    switch (download.kind) {
        case InstallKind::zip:
            found = install_zip(target, download);
            // Returns before `record_install`, so nothing is recorded for an archive without a
            // program. An error is not caught here and goes on to the test after the switch.
            if (found && !*found) return false;
            break;
        case InstallKind::program: found = copy_program(target, download, folder); break;
        case InstallKind::setup:
        case InstallKind::msi: found = run_setup(target, download, folder); break;
        // These kinds describe installs made from the repository's own files, so meeting one here
        // means the caller passed the wrong kind.
        case InstallKind::repo:
        case InstallKind::source:
            return std::unexpected(std::string("a release download is never the repo's own files"));
    }
    if (!found) return std::unexpected(std::move(found.error()));
    // The double dereference relies on two earlier exits: errors left just above, and the one
    // empty path, from `install_zip`, returned false inside the switch.
    if (auto recorded = record_install(target, download, **found); !recorded)
        return std::unexpected(std::move(recorded.error()));
    return true;
}

std::expected<void, std::string> install_from_release(const InstallTarget& target, const ReleaseDownload& chosen,
                                                      net::NetServices& net, const net::http::Agent& asset_agent) {
    set_step(target, "Installing from the project's release");
    log_line(target, fmt::format("Installing {} from its GitHub release {}: {}.", target.project.name,
                                 chosen.release.tag, chosen.asset.name));
    const fs::path folder = release_download_folder_of(target.build_folder);
    // Made before the download, as the finished asset is to be kept here.
    if (auto made = make_folder(folder); !made) return made;
    // The asset of the installed release keeps its place until this one is installed.
    auto incoming = IncomingDownload::open(target.build_folder);
    if (!incoming) return std::unexpected(std::move(incoming.error()));
    const fs::path file = incoming->file(chosen.asset.name);

    set_step(target, "Downloading the project's release");
    // Captures by reference, which holds because it is used only while the download call below is
    // running.
    auto progress = [&](std::string text) { (void)jobs::append_job_line_and_signal(target.job, target.changed, text); };
    if (auto fetched = download::download_release_asset(chosen.asset, file, progress, net.hosts, asset_agent); !fetched)
        return fetched;
    // `source` stays empty, so `install_zip` turns an archive without a program into an error.
    const DownloadedFile download{.file = file,
                                  .asset_name = chosen.asset.name,
                                  .address = chosen.asset.url,
                                  .kind = chosen.kind,
                                  .tag = chosen.release.tag,
                                  .source = std::nullopt};
    // Only the error needs a look: false is possible only for a download with a `source`, and this
    // one has none.
    if (auto installed = install_download(target, download); !installed)
        return std::unexpected(std::move(installed.error()));
    // By now the program is installed and recorded, so failing to keep its asset is logged and the
    // install still succeeds.
    if (auto kept = incoming->keep(chosen.asset.name); !kept)
        log_line(target, fmt::format("Could not keep {} in {}: {}", chosen.asset.name, folder.string(), kept.error()));
    return {};
}

}  // namespace kelvoranth::install
