/*
 * Runs git in a given folder and hands back what it wrote as unconverted bytes. run_git_raw_in
 * fails only when the run itself could not be made and leaves git's exit result to the caller;
 * run_git_bytes_in builds on it and turns an unsuccessful run into an error text. split_nul_list
 * cuts NUL-separated output into strings.
 */
#include "install/git_bytes.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "platform/utf8_text.h"

namespace kelvoranth::install {

std::expected<platform::CapturedRun, std::string> run_git_raw_in(const records::ToolState& state,
                                                                 const GitAccess& access, const fs::path& folder,
                                                                 const std::vector<std::string>& args) {
    platform::Command command = git_command(state, access);
    // The caller's arguments go last, since git reads its global options before the subcommand.
    command.args.insert(command.args.end(), args.begin(), args.end());
    command.working_dir = folder;
    // A git that reads standard input meets its end at once instead of waiting.
    command.input = platform::ChildInput::null_device;
    auto run = platform::run_captured(command, {.output = true, .error = true, .time_limit = {}});
    if (!run)
        return std::unexpected(fmt::format("could not run git {}: {}", fmt::join(args, " "),
                                           platform::start_failure_reason(command, run.error())));
    return run;
}

std::expected<std::string, std::string> run_git_bytes_in(const records::ToolState& state, const GitAccess& access,
                                                         const fs::path& folder, const std::vector<std::string>& args) {
    auto run = run_git_raw_in(state, access, folder, args);
    if (!run) return std::unexpected(std::move(run.error()));
    if (!run->succeeded()) {
        // Only the message is converted to UTF-8; the output is returned untouched.
        const std::string error = platform::lossy_utf8(run->error);
        return std::unexpected(fmt::format("git {} failed: {}", fmt::join(args, " "), platform::trim_white_space(error)));
    }
    return std::move(run->output);
}

std::vector<std::string> split_nul_list(std::string_view bytes) {
    std::vector<std::string> pieces;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\0');
        const std::string_view piece = bytes.substr(0, end);
        // Empty pieces are dropped, so "a", NUL, NUL, "b" gives two entries and positions do not
        // count empty fields.
        if (!piece.empty()) pieces.push_back(platform::lossy_utf8(piece));
        if (end == std::string_view::npos) break;
        bytes.remove_prefix(end + 1);
    }
    return pieces;
}

}  // namespace kelvoranth::install
