#include "install/update_check.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "download/link_resolver.h"
#include "download/offer_choice.h"
#include "install/own_launcher_choice.h"
#include "launcher/jobs/build_activity_entry.h"
#include "launcher/links/installed_program.h"
#include "launcher/links/links.h"
#include "launcher/workspace/slug.h"
#include "launcher/workspace/text.h"
#include "launcher/workspace/workspace.h"
#include "net/releases/release_listing.h"
#include "net/releases/repo_slug.h"
#include "net/services/net_services.h"
#include "platform/file_tests.h"
#include "platform/utf8_text.h"
#include "records/release.h"
#include "records/replace_file.h"
#include "records/rust_install.h"

namespace kelvoranth::install {

namespace {

namespace fs = std::filesystem;

// The installed version as the view compares it: built-from.txt's text
// without the white space around it.
std::optional<std::string> built_from_text(const fs::path& build_folder) {
    const std::optional<std::string> bytes = records::read_whole_file(records::built_from_file(build_folder));
    if (!bytes) return std::nullopt;
    const std::string text = platform::lossy_utf8(*bytes);
    return std::string(workspace::trim_unicode(text));
}

bool is_file_or_bundle(const fs::path& program) {
    std::error_code ec;
    const fs::file_status status = fs::status(program, ec);
    if (ec) return false;
    return fs::is_regular_file(status) || (fs::is_directory(status) && program.extension() == ".app");
}

// The commit the project's branch points at on its clone address, for a
// project whose source is a git repository that is still up.
std::optional<std::string> remote_commit(const records::Project& project, const fs::path& build_folder,
                                         const UpdateCheckTools& with) {
    if (project.repo.starts_with("archive://") || project.listing.nuked) return std::nullopt;
    // Any release.json, even one that cannot be trusted, means the build did
    // not come straight from the repository's branch.
    std::error_code ec;
    if (fs::exists(build_folder / release::record_file_name, ec) || ec) return std::nullopt;
    if (links::is_download_project(project, build_folder)) return std::nullopt;
    return git_remote_head(with.tools, project, with.allow_file_remotes, with.git_time_limit);
}

// The tag of the newest release of the project's code-host repository; a
// failure or no release is nothing to report.
std::optional<std::string> newest_release_tag(const records::Project& project, net::NetServices& net) {
    const std::optional<std::string> slug = release::repo_slug(project.repo, net.hosts.code_host);
    if (!slug) return std::nullopt;
    releases::ReleaseOutcome outcome = releases::list_releases(net, *slug);
    if (!outcome || !*outcome) return std::nullopt;
    return std::move((*outcome)->tag);
}

// The version the download link offers now for the file that was installed
// from it: found by its manifest key, else its name, else as the only file.
std::optional<std::string> newest_download_label(const release::Source& source, net::NetServices& net) {
    const auto resolved = download::resolve_and_download(source.link, {}, net);
    if (!resolved) return std::nullopt;
    const auto* offer = std::get_if<download::DownloadOffer>(&*resolved);
    if (offer == nullptr) return std::nullopt;
    const std::string& wanted = source.key ? *source.key : source.file;
    const auto& files = offer->files;
    auto found = std::ranges::find_if(files, [&](const download::FileEntry& file) { return file.key == wanted; });
    if (found == files.end())
        found = std::ranges::find_if(files, [&](const download::FileEntry& file) { return file.name == wanted; });
    if (found == files.end() && files.size() == 1) found = files.begin();
    if (found == files.end()) return std::nullopt;
    return download::download_version_label(*found);
}

// The project's own launcher: found on disk, else offered by the newest
// release (an asset other than the one the build came from).
std::optional<jobs::UpdateCheck::OwnLauncher> own_launcher_of(
    const records::Project& project, const fs::path& build_folder, const UpdateCheckTools& with) {
    std::optional<fs::path> game;
    if (auto program = links::installed_program(project, with.workspace)) game = std::move(*program);
    if (const std::optional<fs::path> found = find_own_launcher_program(build_folder, game)) {
        if (!found->has_filename()) return std::nullopt;
        return jobs::UpdateCheck::OwnLauncher{own_launcher_label(found->filename().string()), true};
    }
    if (with.net == nullptr || project.listing.nuked || project.listing.mirror || project.local_exe)
        return std::nullopt;
    const std::optional<std::string> slug = release::repo_slug(project.repo, with.net->hosts.code_host);
    if (!slug) return std::nullopt;
    releases::ReleaseOutcome listed = releases::list_releases(*with.net, *slug);
    if (!listed || !*listed) return std::nullopt;
    const auto chosen = offered_own_launcher((*listed)->assets, build_folder);
    if (!chosen) return std::nullopt;
    return jobs::UpdateCheck::OwnLauncher{own_launcher_label(chosen->name), false};
}

// What is installed and what the source offers now, all but the launcher.
jobs::UpdateCheck installed_and_offered(const records::Project& project, const UpdateCheckTools& with) {
    jobs::UpdateCheck check;
    check.checking = false;

    if (project.local_exe && !project.archive_exe) {
        check.installed = platform::is_file(*project.local_exe);
        check.built = "local";
        return check;
    }
    // A repository text that cannot be a folder name has no clone or build
    // folder to read: nothing is installed.
    if (!workspace::is_safe_repo_key(project.repo)) return check;

    if (project.archive_exe) {
        const std::optional<fs::path> program = links::project_program_path(project, with.workspace);
        check.installed = program && is_file_or_bundle(*program);
        check.activity = jobs::read_update_check_activity(with.workspace.target_dir(project.repo));
        return check;
    }

    const fs::path build_folder = with.workspace.target_dir(project.repo);
    check.installed = records::project_installed(build_folder);
    check.built = built_from_text(build_folder);
    check.activity = jobs::read_update_check_activity(build_folder);

    const std::optional<release::Record> record = release::read_record_file(build_folder);
    if (record && record->kind != release::InstallKind::repo) {
        // Built from a release or a download link: the newest version is the
        // code host's newest release, or what the link offers now.
        if (with.net == nullptr || project.listing.nuked || project.listing.mirror) return check;
        check.latest =
            record->source ? newest_download_label(*record->source, *with.net) : newest_release_tag(project, *with.net);
        return check;
    }
    check.latest = remote_commit(project, build_folder, with);
    return check;
}

}  // namespace

jobs::UpdateCheck check_project_update(const records::Project& project, const UpdateCheckTools& with) {
    jobs::UpdateCheck check = installed_and_offered(project, with);
    // Only an installed project has a launcher of its own, looked for in
    // its build folder (none without a usable repository text).
    if (check.installed && workspace::is_safe_repo_key(project.repo))
        check.own_launcher = own_launcher_of(project, with.workspace.target_dir(project.repo), with);
    return check;
}

}  // namespace kelvoranth::install
