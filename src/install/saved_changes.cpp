/*
 * Collects a clone's uncommitted work into one patch file: a commented head, then the diffs of
 * tracked files, then those of untracked ones. Tracked files are diffed in one run, and one by one
 * only if that run fails; each untracked file is diffed on its own against an empty side. Files
 * git cannot read do not stop the save but are listed in the head and in the result, so a caller
 * has to look at that list before discarding the clone's state. The patch is flushed to disk
 * before success is returned.
 */
#include "install/saved_changes.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <initializer_list>
#include <string>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "install/git_access.h"
#include "install/git_bytes.h"
#include "platform/handles.h"
#include "platform/utf8_text.h"

namespace kelvoranth::install {
namespace {

// The quiet git runs of one save, all in the clone.
struct CloneGit {
    // A reference, so the tool state has to outlive this object.
    const records::ToolState& state;
    GitAccess access;
    fs::path clone;

    // Hands back the whole run even when git exits with an error, for callers that judge the exit
    // code and error text themselves.
    [[nodiscard]] std::expected<platform::CapturedRun, std::string> raw(const std::vector<std::string>& args) const {
        return run_git_raw_in(state, access, clone, args);
    }
    [[nodiscard]] std::expected<std::string, std::string> bytes(const std::vector<std::string>& args) const {
        return run_git_bytes_in(state, access, clone, args);
    }
};

// Every diff asks for binary content: without it a changed binary file is
// only git's notice that it differs, and `git apply` then refuses the whole
// patch, not just that file. The player's own git settings must not change
// the patch either: colours, an external diff program or other path
// prefixes would give a file `git apply` cannot read.
std::vector<std::string> diff_args(std::initializer_list<std::string_view> rest) {
    std::vector<std::string> args{"diff",          "--binary",        "--no-color",     "--no-ext-diff",
                                  "--no-textconv", "--src-prefix=a/", "--dst-prefix=b/"};
    for (const std::string_view arg : rest) args.emplace_back(arg);
    return args;
}

// The path goes last, behind the "--" its callers pass, so that a file name starting with "-" is
// not read as an option.
std::vector<std::string> with_path(std::vector<std::string> args, std::string path) {
    args.push_back(std::move(path));
    return args;
}

// For messages only: the decoding is lossy, so diff output must not pass through it, or bytes that
// are not UTF-8 would change in the patch.
std::string trimmed(std::string_view bytes) {
    return std::string(platform::trim_white_space(platform::lossy_utf8(bytes)));
}

bool is_blank_status(std::string_view bytes) { return bytes.find_first_not_of(" \t\n\f\r") == std::string_view::npos; }

struct TrackedChanges {
    std::string diff;
    std::vector<UnreadableFile> unreadable;
};

// A file git named on its first error line, or the fallback words.
std::string tracked_reason(std::string_view error) {
    const std::string text = trimmed(error);
    if (text.empty()) return "git could not read it";
    return std::string(platform::trim_white_space(std::string_view(text).substr(0, text.find('\n'))));
}

// When the whole-tree diff fails, one file (held open, of a kind git cannot
// hash) usually caused it: the others are diffed one by one so that only
// that file is left out.
std::expected<TrackedChanges, std::string> tracked_file_by_file(const CloneGit& git,
                                                                const platform::CapturedRun& whole_tree) {
    // With -z, paths come unquoted and end in a NUL. Rename detection is off because a rename
    // would add a second field holding a bare path, which the loop below would misread as a
    // record.
    const auto status = git.bytes({"status", "--porcelain", "-z", "--no-renames"});
    if (!status) return std::unexpected(status.error());
    TrackedChanges changes;
    std::vector<std::string> seen;
    for (const std::string& record : split_nul_list(*status)) {
        if (record.size() < 4 || record.starts_with("??") || record.starts_with("!!")) continue;
        std::string path = record.substr(3);
        // A path listed again is skipped, so its diff cannot enter the patch twice.
        if (std::ranges::find(seen, path) != seen.end()) continue;
        seen.push_back(path);
        const auto run = git.raw(with_path(diff_args({"HEAD", "--"}), path));
        if (!run) return std::unexpected(run.error());
        if (run->succeeded())
            changes.diff += run->output;
        else
            changes.unreadable.push_back({std::move(path), tracked_reason(run->error)});
    }
    // If every file could be diffed alone, no single file explains the failure, so the first run's
    // error is returned instead of a patch that might lack something.
    if (changes.unreadable.empty()) return std::unexpected("git diff HEAD failed: " + trimmed(whole_tree.error));
    return changes;
}

std::expected<TrackedChanges, std::string> tracked_changes(const CloneGit& git) {
    // Comparing with HEAD covers staged and unstaged edits together; a plain diff would leave out
    // the staged ones.
    const auto run = git.raw(diff_args({"HEAD"}));
    if (!run) return std::unexpected(run.error());
    if (run->succeeded()) return TrackedChanges{run->output, {}};
    return tracked_file_by_file(git, *run);
}

// A line feed in git's message would otherwise start a line in the patch's head without the
// leading "#".
std::string one_line(std::string text) {
    std::ranges::replace(text, '\n', ' ');
    return text;
}

std::string system_text(int error) { return std::generic_category().message(error); }

std::expected<void, std::string> write_patch(const fs::path& path, std::string_view text) {
    const platform::UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!fd) return std::unexpected(fmt::format("could not create {}: {}", path.string(), system_text(errno)));
    // One write may take only part of the text: if 4 of 10 bytes are taken, the loop goes on with
    // the other 6. A call interrupted by a signal is repeated.
    while (!text.empty()) {
        const ssize_t written = ::write(fd.get(), text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0)
            return std::unexpected(fmt::format("could not write {}: {}", path.string(), system_text(errno)));
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    // Delayed disk errors can surface only here, while the clone still holds the changes.
    if (::fsync(fd.get()) != 0)
        return std::unexpected(fmt::format("could not write {}: {}", path.string(), system_text(errno)));
    return {};
}

}  // namespace

std::expected<std::optional<SavedPatch>, std::string> save_local_changes(
    const JobTools& tools, const fs::path& clone, const fs::path& patches, std::string_view repo) {
    const CloneGit git{*tools.state, clone_access(tools, clone), clone};
    const auto status = git.bytes({"status", "--porcelain"});
    if (!status) return std::unexpected(status.error());
    // Ends before the patches folder is made, so a clone without changes leaves nothing behind.
    if (is_blank_status(*status)) return std::nullopt;

    auto tracked = tracked_changes(git);
    if (!tracked) return std::unexpected(std::move(tracked.error()));

    // Lists each untracked file by itself, where a plain status may name only its folder; files
    // matched by ignore rules are left out.
    const auto listed = git.bytes({"ls-files", "--others", "--exclude-standard", "-z"});
    if (!listed) return std::unexpected(listed.error());
    const std::vector<std::string> untracked = split_nul_list(*listed);

    std::string text =
        fmt::format("# Kelvoranth saved these uncommitted changes from {} before an update.\n", clone.string());
    text += "# Apply with: git apply <this file>, run in the project folder.\n";
    text += "# Untracked files (included below as new-file diffs):\n";
    for (const std::string& path : untracked) text += fmt::format("#   {}\n", path);
    if (untracked.empty()) text += "#   (none)\n";

    SavedPatch saved{{}, std::move(tracked->unreadable)};
    // Gathered apart from `text`, because the list of unreadable files stands above the diffs and
    // is complete only after this loop.
    std::string untracked_diffs;
    for (const std::string& path : untracked) {
        // Untracked files are missing from a diff against HEAD; comparing each with /dev/null
        // gives a diff that creates it.
        const auto run = git.raw(with_path(diff_args({"--no-index", "--", "/dev/null"}), path));
        if (!run) return std::unexpected(run.error());
        // --no-index exits with 1 when it found differences, as it does here.
        if (run->exit.code == 0 || run->exit.code == 1)
            untracked_diffs += run->output;
        else
            saved.unreadable.push_back({path, trimmed(run->error)});
    }

    if (!saved.unreadable.empty()) {
        text += "# Changed files git could not read, so they are NOT in this patch:\n";
        for (const UnreadableFile& file : saved.unreadable)
            text += fmt::format("#   {} ({})\n", file.path, one_line(file.reason));
    }
    text += tracked->diff;
    text += untracked_diffs;

    std::error_code error;
    fs::create_directories(patches, error);
    if (error) return std::unexpected(fmt::format("could not make {}: {}", patches.string(), error.message()));
    saved.file = patches / patch_file_name(patch_key(repo), patch_stamp());
    if (auto written = write_patch(saved.file, text); !written) return std::unexpected(std::move(written.error()));
    return saved;
}

}  // namespace kelvoranth::install
