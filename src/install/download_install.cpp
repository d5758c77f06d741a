// The install job's download route: the link resolved, the file for this PC
// chosen, streamed to disk with its size and digest checked before it takes
// its place, and installed; or, for a ZIP of source code, moved where the
// clone would be so the job builds it.
#include <cstdint>
#include <system_error>

#include <fmt/format.h>

#include "download/download_agent.h"
#include "download/file_download.h"
#include "download/link_admission.h"
#include "download/link_requests.h"
#include "download/link_resolver.h"
#include "download/offer_choice.h"
#include "download/release_files.h"
#include "install/cargo_project.h"
#include "install/download_install.h"
#include "install/incoming_download.h"
#include "install/install_helpers.h"
#include "install/release_install.h"
#include "launcher/kept_build/kept_build.h"
#include "launcher/workspace/folder_removal.h"
#include "platform/free_space.h"
#include "records/rust_install.h"

namespace kelvoranth::install {
namespace {

using download::CardMaker;
using download::FileEntry;

// Decimal, not 2^30: 1,500,000,000 bytes read as "1.5".
constexpr std::uint64_t gigabyte = 1'000'000'000;

std::string gigabytes(std::uint64_t bytes) { return fmt::format("{:.1f}", static_cast<double>(bytes) / gigabyte); }

std::string_view maker_name(CardMaker maker) {
    switch (maker) {
        case CardMaker::nvidia: return "Nvidia";
        case CardMaker::amd: return "Amd";
        case CardMaker::intel: return "Intel";
    }
    // Reached only by a value outside the enum. With no default case, compilers can warn when a
    // new maker is left out.
    return "";
}

// The result points into `offer.files`, so the offer must outlive it. The project's recorded
// choice goes first, then the offer's own pick; failing both, the names are logged and the user is
// asked to choose.
std::expected<const FileEntry*, std::string> choose_file(const InstallRun& run, const download::DownloadOffer& offer) {
    const std::optional<std::string>& choice = run.project.download;
    if (choice && !choice->empty()) {
        // All keys are tried before any name, so a file whose name happens to equal the choice
        // cannot win over the one whose key does. A choice that matches neither is an error, not a
        // reason to install some other file.
        for (const FileEntry& file : offer.files)
            if (file.key == *choice) return &file;
        for (const FileEntry& file : offer.files)
            if (file.name == *choice) return &file;
        return std::unexpected(std::string("That file is not offered at the link any more."));
    }
    // The index is checked against the list before use; one out of range is treated like no pick.
    if (offer.chosen && *offer.chosen < offer.files.size()) return &offer.files[*offer.chosen];
    std::string names;
    for (const FileEntry& file : offer.files) names += (names.empty() ? "" : ", ") + file.name;
    run.log("The link offers: " + names);
    return std::unexpected(std::string(
        "The link offers several files, and none clearly fits this PC's graphics card. Add it again from Add a build "
        "and choose one."));
}

// A "content-length" of decimal digits, an optional "+" before them.
std::optional<std::uint64_t> content_length(const download::StreamedResponse& answer) {
    const auto header = answer.header("content-length");
    if (!header) return std::nullopt;
    std::string_view digits = *header;
    if (digits.starts_with('+')) digits.remove_prefix(1);
    // Nineteen digits at most keep the sum below from overflowing: 9,999,999,999,999,999,999 is
    // still under the 64-bit limit of about 18.4 * 10^18. A malformed or longer header counts as
    // absent, so the download goes on without an announced size.
    if (digits.empty() || digits.size() > 19) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value;
}

// The SHA-256 of the file now at `target`, or the sentence.
std::expected<std::string, std::string> download_file(const InstallRun& run, const FileEntry& file,
                                                      const fs::path& target) {
    if (auto stepped = run.step("Downloading the file"); !stepped) return std::unexpected(std::move(stepped.error()));
    // The link is checked before the agent is used, so a link that is refused here is never
    // requested by this function.
    if (auto admitted = download::check_download_link(file.url); !admitted)
        return std::unexpected(std::move(admitted.error()));
    const download::DownloadAgent agent = download::download_agent();
    auto answer = agent.stream({.url = file.url, .body_cap = 65'536});
    if (!answer) return std::unexpected(download::download_error_text(std::unexpected(answer.error())));
    if (answer->status >= 400) {
        // Only the status is carried over, which lets `download_error_text` word a refusal by the
        // server just as it words other failed answers.
        net::http::Response refused;
        refused.status = answer->status;
        return std::unexpected(download::download_error_text(refused));
    }
    const std::optional<std::uint64_t> announced = content_length(*answer);
    // The size the link gave comes before the server's header for the limit below. With neither
    // known, this test is passed over. `expected_size` further down is taken from the server's
    // header alone.
    const std::optional<std::uint64_t> size = file.size ? file.size : announced;
    if (size && *size > download::max_download_bytes)
        return std::unexpected(
            fmt::format("The file is {} GB, more than the 8 GB the launcher downloads.", gigabytes(*size)));

    // The digest is compared before the file takes the target's place, so an
    // unverified file never sits where it would be installed from.
    const download::FileDownload wanted{.label = file.name, .expected_size = announced, .expected_sha256 = file.sha256};
    auto progress = [&](std::string text) { run.log(text); };
    auto written = download::download_to_file(*answer->body, wanted, target, progress);
    // Only a digest mismatch gets its own sentence, and only when the link gave a digest to
    // compare. Other errors are returned in their own words.
    if (!written && file.sha256 && written.error() == download::digest_mismatch_sentence)
        return std::unexpected(std::string("The download does not match its SHA-256 checksum, so it was not used."));
    return written;
}

// A ZIP of source: its unpacked files take the clone's place, to be built.
// The ready-made build they replace goes only once they have.
std::expected<std::string, std::string> take_source(const InstallRun& run, const FileEntry& file,
                                                    const std::string& host, const std::string& digest,
                                                    const std::string& label) {
    const fs::path unpacked = unpacked_folder_of(run.build);
    std::error_code error;
    // Tested before anything is removed, so a download without source leaves the existing clone
    // and the ready-made build as they were.
    if (!find_cargo_manifest(unpacked))
        return std::unexpected(std::string("The download holds no program, and no source the launcher can build."));
    // `symlink_status` looks at the link itself. A link whose target is gone would otherwise seem
    // absent and still occupy the clone's place.
    if (fs::exists(fs::symlink_status(run.clone, error))) {
        auto removed = workspace::remove_folder_retrying(run.clone, [&](std::string_view line) { run.log(line); });
        if (!removed) return std::unexpected(std::move(removed.error()));
    }
    // The clone's folder has to be gone by now, since renaming onto a folder that is not empty
    // fails. From here on the source lies at `run.clone` and the unpacked folder no longer exists.
    fs::rename(unpacked, run.clone, error);
    if (error) return std::unexpected(error.message());
    // The results of these two removals are not looked at: the source is already in place, and a
    // leftover of the old build does not stop the job.
    fs::remove_all(release_folder_of(run.build), error);
    fs::remove(records::rust_install_path(run.build), error);
    const release::Record record{
        .tag = label,
        .asset = file.name,
        .kind = release::InstallKind::source,
        .source = release::Source{
            .link = run.project.repo, .host = host, .file = file.name, .key = file.key, .sha256 = digest}};
    // Without its record the install fails, even though the source has already been moved into the
    // clone's place.
    if (auto written = release::write_record_file(run.build, record); !written)
        return std::unexpected(std::move(written.error()));
    run.log("The download is source: building it.");
    return label;
}

}  // namespace

std::expected<LinkInstall, std::string> install_from_link(const InstallRun& run, net::NetServices& net) {
    const jobs::JobSettings& settings = run.context.settings;
    const std::optional<CardMaker> pc_maker = download::card_maker_of(settings.gpu_vendor);
    const std::optional<std::string>& choice = run.project.download;
    // The Windows build number is passed on only when the PC was probed on Windows. Archives are
    // inspected only when the project records no choice, because a recorded choice already settles
    // which file is taken.
    const download::ResolveInputs inputs{.card_maker = pc_maker,
                                         .windows_build = settings.pc_summary.probed_on_windows
                                                              ? settings.pc_summary.os_build
                                                              : std::nullopt,
                                         .inspect_archives = !choice || choice->empty()};
    auto resolved = download::resolve_and_download(run.project.repo, inputs, net);
    if (!resolved) return std::unexpected(std::move(resolved.error()));
    // The resolver may also answer with something other than an offer. `get_if` then gives null,
    // and the job ends before anything is written.
    const auto* offer = std::get_if<download::DownloadOffer>(&*resolved);
    if (offer == nullptr)
        return std::unexpected(std::string("This link is a Git repository, not a download. Remove it and add it again."));

    auto chosen = choose_file(run, *offer);
    if (!chosen) return std::unexpected(std::move(chosen.error()));
    // Refers into the offer held by `resolved`, which therefore has to stay alive and unchanged to
    // the end of this function.
    const FileEntry& file = **chosen;
    // Only a note in the log; the install goes on. A PC whose maker is not known differs from any
    // maker, so the line appears then too.
    if (file.leans && pc_maker != file.leans)
        run.log(fmt::format("{} looks made for {} cards, not this PC's card.", file.name, maker_name(*file.leans)));
    run.log(fmt::format("Installing {} from {}: {}{}.", run.project.name, offer->host, file.name,
                        file.version ? " (" + *file.version + ")" : std::string()));

    const fs::path folder = release_download_folder_of(run.build);
    std::error_code error;
    // Made before the space test because the free space is asked for at this folder. A folder that
    // already exists is no error.
    fs::create_directories(folder, error);
    if (error) return std::unexpected(error.message());
    if (file.size) {
        // A ZIP of 2 GB asks for 6.0 GB free, any other format of that size for 4.0 GB. The test
        // is left out when the link gives no size or the free space cannot be told.
        const std::uint64_t need = *file.size * (file.format == download::InstallFormat::zip ? 3 : 2);
        if (const auto free = platform::drive_free_bytes(folder); free && *free < need)
            return std::unexpected(
                fmt::format("There is not enough free disk space for the download: it needs {} GB and {} GB is free.",
                            gigabytes(need), gigabytes(*free)));
    }

    // The file's name was checked as one plain name when the link was read.
    auto incoming = IncomingDownload::open(run.build);
    if (!incoming) return std::unexpected(std::move(incoming.error()));
    const fs::path target = incoming->file(file.name);
    auto digest = download_file(run, file, target);
    if (!digest) return std::unexpected(std::move(digest.error()));
    run.log(fmt::format("Downloaded {} (SHA-256 {}{}).", file.name, *digest, file.sha256 ? ", as the link gives" : ""));

    release::InstallKind kind = release::InstallKind::zip;
    switch (file.format) {
        case download::InstallFormat::zip: kind = release::InstallKind::zip; break;
        case download::InstallFormat::setup: kind = release::InstallKind::setup; break;
        case download::InstallFormat::msi: kind = release::InstallKind::msi; break;
        case download::InstallFormat::program:
            // A plain program is looked at on disk, so this has to follow the download. One
            // recognised as an installer is handled as a setup, the rest as a program to install
            // as it is.
            kind = download::detect_installer_kind(target) == download::InstallerKind::unknown
                       ? release::InstallKind::program
                       : release::InstallKind::setup;
            break;
    }
    // The same label becomes the install's tag and, for source, the text returned to the caller.
    // Without a version label it is made from the digest, which exists for any finished download.
    const std::string label = download::download_version_label(file).value_or(install_step_closure(*digest));
    if (kind == release::InstallKind::zip) {
        if (auto stepped = run.step("Unpacking the download"); !stepped) return std::unexpected(stepped.error());
    }
    // Holds the digest computed from the downloaded bytes, so it is recorded even when the link
    // gave none.
    const release::Source source{
        .link = run.project.repo, .host = offer->host, .file = file.name, .key = file.key, .sha256 = *digest};
    const InstallTarget install_target{.job = *run.context.job,
                                       .changed = run.context.changed,
                                       .project = run.project,
                                       .is_update = run.context.update,
                                       .build_folder = run.build};
    auto installed = install_download(
        install_target,
        {.file = target, .asset_name = file.name, .address = file.url, .kind = kind, .tag = label, .source = source});
    if (!installed) return std::unexpected(std::move(installed.error()));
    // Unpacked, the archive is only a second copy of the build: it goes with
    // the incoming folder. Any other file stays beside the build.
    if (kind != release::InstallKind::zip) {
        // Failing to keep the file is only logged, because the install itself has already
        // succeeded by then.
        if (auto kept = incoming->keep(file.name); !kept)
            run.log(fmt::format("Could not keep {} in {}: {}", file.name, folder.string(), kept.error()));
    }
    std::optional<std::string> source_label;
    // False is not a failure: nothing ready-made was installed, so the unpacked files are tried as
    // source. If they hold no Cargo project, `take_source` returns the error.
    if (!*installed) {
        auto built_from = take_source(run, file, offer->host, *digest, label);
        if (!built_from) {
            // Nothing unpacked is left behind after a failure. If the files had already been moved
            // to the clone, this finds no folder, which is not an error, and the clone stays.
            fs::remove_all(unpacked_folder_of(run.build), error);
            return std::unexpected(std::move(built_from.error()));
        }
        source_label = std::move(*built_from);
    }
    // Recorded only now: the digest names what is installed, never a file that failed.
    if (auto noted = kept_build::write_file_or_message(run.build / "archive-sha256.txt", *digest); !noted)
        run.log("Could not record the download's hash: " + noted.error());
    // The label is set only when source was put in the clone's place; empty means a ready-made
    // build was installed.
    return LinkInstall{.source_label = std::move(source_label)};
}

}  // namespace kelvoranth::install
