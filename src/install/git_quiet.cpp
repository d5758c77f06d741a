/*
 * Runs git as a child process with its output captured, and turns the bytes into trimmed text, a
 * yes or no, or a commit id. Questions about a local folder go through run_git_in to
 * run_git_output, which words each failure. Questions about a remote admit its address before
 * building a command, then ask ls-remote. git_remote_head runs its command directly, because it
 * drops the reason for a failure and returns none.
 */
#include "install/git_quiet.h"

#include "install/git_access.h"
#include "install/git_links.h"
#include "platform/captured_run.h"
#include "platform/child_process.h"
#include "platform/utf8_text.h"

namespace kelvoranth::install {
namespace {

std::string trimmed_text(std::string_view bytes) {
    return std::string(platform::trim_white_space(platform::lossy_utf8(bytes)));
}

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The first white-space-separated word of ls-remote's output when it is a
// commit id: 40 (SHA-1) or 64 (SHA-256) hexadecimal digits.
std::optional<std::string> leading_commit_id(std::string_view output) {
    // Owns the characters that rest and after point into, so it has to stay a named local.
    const std::string text = platform::lossy_utf8(output);
    const std::string_view rest = platform::trim_white_space(text);
    std::size_t length = 0;
    while (length < rest.size() && is_hex_digit(rest[length])) ++length;
    // rest is trimmed at both ends, so what follows the digits is never white space alone.
    // Trimming it again moves its start only past leading white space: the tab in 40 digits, tab,
    // "HEAD" is skipped, while "abc-1" keeps its start at "-" and gives none.
    const std::string_view after = rest.substr(length);
    // The word must end at white space, not run on into other characters.
    if (!after.empty() && platform::trim_white_space(after).data() == after.data()) return std::nullopt;
    // Empty output arrives here with length 0 and a shortened id with, say, 7; neither passes.
    if (length != 40 && length != 64) return std::nullopt;
    return std::string(rest.substr(0, length));
}

}  // namespace

std::expected<std::string, std::string> run_git_output(platform::Command command, QuietLimit limit) {
    // A git that reads its standard input gets end of file at once instead of waiting.
    command.input = platform::ChildInput::null_device;
    const auto run = platform::run_captured(command, {.output = true, .error = true, .time_limit = limit});
    if (!run)
        return std::unexpected("could not run git: " + std::string(platform::start_failure_reason(command, run.error())));
    if (run->succeeded()) return trimmed_text(run->output);
    if (std::string error = trimmed_text(run->error); !error.empty()) return std::unexpected(std::move(error));
    return std::unexpected("git ended with " + platform::exit_status_text(run->exit));
}

std::expected<std::string, std::string> run_git_in(const records::ToolState& state, const GitAccess& access,
                                                   const fs::path& folder, std::vector<std::string> args,
                                                   QuietLimit limit) {
    platform::Command command = git_command(state, access);
    for (std::string& arg : args) command.args.push_back(std::move(arg));
    command.working_dir = folder;
    return run_git_output(std::move(command), limit);
}

std::expected<std::string, std::string> git_head(const records::ToolState& state, const GitAccess& access,
                                                 const fs::path& folder, QuietLimit limit) {
    auto name = run_git_in(state, access, folder, {"rev-parse", "--abbrev-ref", "HEAD"}, limit);
    // For a detached HEAD the first command prints the word HEAD itself, so a second one asks for
    // the id. Each run gets the whole limit, so this case can block for about twice as long.
    if (name && *name == "HEAD") return run_git_in(state, access, folder, {"rev-parse", "HEAD"}, limit);
    return name;
}

std::expected<bool, std::string> git_has_uncommitted_changes(const records::ToolState& state, const GitAccess& access,
                                                             const fs::path& folder, QuietLimit limit) {
    auto status = run_git_in(state, access, folder, {"status", "--porcelain", "--untracked-files=no"}, limit);
    if (!status) return std::unexpected(std::move(status.error()));
    // Porcelain status prints a line for each changed path and nothing when there is none, so
    // emptiness alone is the answer.
    return !status->empty();
}

std::optional<std::string> git_remote_head(const records::ToolState& state, const records::Project& project,
                                           bool allow_file, QuietLimit limit, const links::KnownHosts& hosts) {
    const std::string address = project_clone_url(project, hosts);
    if (!admit_remote(address, allow_file)) return std::nullopt;
    if (project.branch && !admit_branch(*project.branch)) return std::nullopt;
    platform::Command command = git_command(state, GitAccess{.allow_file = allow_file, .safe_directories = {}});
    // The "--" keeps the address from being read as an option. The full name "refs/heads/main"
    // leaves out a tag called main, which a plain "main" would match too.
    command.args.insert(command.args.end(), {"ls-remote", "--", address,
                                             project.branch ? "refs/heads/" + *project.branch : std::string("HEAD")});
    // Whatever git says on failure, only a commit id at the start counts.
    const auto run = platform::run_captured(command, {.output = true, .error = false, .time_limit = limit});
    if (!run) return std::nullopt;
    // The exit status is not looked at: a branch the remote lacks gives empty output, which
    // becomes none.
    return leading_commit_id(run->output);
}

std::expected<void, std::string> git_reach(const records::ToolState& state, std::string_view address, bool allow_file,
                                           QuietLimit limit) {
    if (auto admitted = admit_remote(address, allow_file); !admitted) return admitted;
    platform::Command command = git_command(state, GitAccess{.allow_file = allow_file, .safe_directories = {}});
    command.args.insert(command.args.end(), {"ls-remote", "--", std::string(address), "HEAD"});
    auto answer = run_git_output(std::move(command), limit);
    // An empty repository lists no HEAD but still counts as reached, since git succeeds.
    if (answer) return {};
    const std::string_view reason = answer.error();
    return std::unexpected(std::string(platform::trim_white_space(reason.substr(0, reason.find('\n')))));
}

}  // namespace kelvoranth::install
