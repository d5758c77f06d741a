/*
 * Decides how a build can start the game, and supports the work done before that start.
 * game_start_command looks at the archive's program, then at the install record, and may pass on
 * to run_command_of_build, which searches the program's bytes and its help text for what it
 * understands. The token helpers do the reading of help and argument texts.
 * run_process_until_stopped and add_preparation_time work on a shared job record, which they lock
 * only for short updates so that other threads can reach it meanwhile.
 */
#include "play/game_start.h"

#include <array>
#include <cmath>
#include <system_error>

#include <fmt/format.h>

#include "install/agility_exports.h"
#include "install/program_lookup.h"
#include "launcher/links/installed_program.h"
#include "launcher/workspace/text.h"
#include "launcher/workspace/workspace.h"
#include "platform/clock.h"
#include "platform/utf8_text.h"
#include "records/replace_file.h"
#include "records/rust_install.h"

namespace kelvoranth::play {

namespace {

using namespace std::string_view_literals;

constexpr std::array play_options = {"--series-s"sv, "--res"sv, "--dlss"sv, "--set"sv, "--no-framegen-ready"sv};

// Byte strings only a build of the runtime (or a program that loads the
// game the same way) carries.
constexpr std::array runtime_markers = {"game_zoridivt_master"sv, "Xbox Series"sv, "D3D12SDKVersion"sv};

// These characters wrap options in help texts: "[--game-dir=<DIR>]" yields the tokens "--game-dir"
// and "DIR".
bool is_token_separator(char32_t c) {
    return workspace::is_unicode_space(c) || c == U',' || c == U'<' || c == U'=' || c == U'[' || c == U']';
}

// Calls `visit` with each maximal run of characters for which `separator`
// is false; stops early when `visit` returns true.
template <class Separator, class Visit>
bool any_token(std::string_view text, Separator separator, Visit visit) {
    std::size_t at = 0;
    std::size_t start = 0;
    while (at < text.size()) {
        const std::size_t before = at;
        const char32_t c = workspace::next_char(text, at);
        if (!separator(c)) continue;
        // Neighbouring separators leave nothing between them and are skipped. In "a,b" the comma
        // is read with before at 1 and start at 0, so "a" is visited and start moves to 2.
        if (before > start && visit(text.substr(start, before - start))) return true;
        start = at;
    }
    // The last token has no separator after it, so the loop has not visited it.
    return text.size() > start && visit(text.substr(start));
}

bool is_runtime_like(const fs::path& program) {
    // The file is read whole, so a marker cannot be split between pieces; an unreadable file
    // counts as no runtime.
    const std::optional<std::string> bytes = records::read_whole_file(program);
    if (!bytes) return false;
    for (const std::string_view marker : runtime_markers)
        if (bytes->find(marker) != std::string::npos) return true;
    return false;
}

std::optional<fs::path> chosen_program(const records::Project& project) {
    if (!project.local_exe) return std::nullopt;
    return platform::path_from_utf8(*project.local_exe);
}

// Steps 4 to 8: the run command of the build's own program.
StartAnswer run_command_of_build(const records::Project& project, std::size_t project_arg_count,
                                 const workspace::Workspace& workspace, help_cache::HelpCache& help) {
    // The project's own arguments replace any run command.
    if (project_arg_count != 0) return {};
    const std::expected<fs::path, std::string> recorded =
        records::rust_program_path(chosen_program(project), workspace.target_dir(project.repo));
    if (!recorded) return {};
    const fs::path program = install::find_program_in_folder(*recorded).program;
    // Checked before the help text is asked for, so other programs are not probed.
    if (!is_runtime_like(program)) return {};
    const std::optional<std::string> run_help = help.subcommand_help(program, "run");
    if (!run_help) return {};
    StartAnswer answer;
    // "--execute" wins when the help lists both, and the console and repo options are then not
    // looked at.
    if (has_token(*run_help, "--execute")) {
        answer.kind = StartKind::execute;
    } else if (has_token(*run_help, "--game-dir")) {
        answer.kind = StartKind::game_dir;
        answer.console = has_token(*run_help, "--console");
        answer.takes_repo = has_token(*run_help, "--repo");
    }
    return answer;
}

}  // namespace

StartAnswer game_start_command(const records::Project& project, std::size_t project_arg_count,
                               const workspace::Workspace& workspace, help_cache::HelpCache& help) {
    bool archive_run = false;
    const std::optional<fs::path> archive = links::project_program_path(project, workspace);
    // The help is asked only of a program that passed the export check; having a text at all for
    // "run" is enough.
    if (archive && install::program_exports_agility_version(*archive))
        archive_run = help.subcommand_help(*archive, "run").has_value();

    // An archive program that is not the runtime starts by itself if it can, and otherwise the
    // build's run command is tried. In the other branch that command is reached only with an
    // install record that is not marked quastel and an archive that cannot run.
    if (project.archive_exe && !workspace::is_quastel_program(project.archive_exe->path())) {
        if (archive_run) return StartAnswer{.archive_run = true};
    } else {
        const std::optional<records::RustInstall> record =
            records::read_rust_install(workspace.target_dir(project.repo));
        if (!record || record->quastel || archive_run) return StartAnswer{.archive_run = archive_run};
    }
    return run_command_of_build(project, project_arg_count, workspace, help);
}

bool has_token(std::string_view text, std::string_view word) {
    // Whole tokens are compared, so "--res" is not found in "--resolution".
    return any_token(text, is_token_separator, [&](std::string_view token) { return token == word; });
}

bool find_console_arg(const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        // What follows a bare "--" is no longer an option, so a later "--console" does not count.
        if (arg == "--") return false;
        if (arg == "--console") return true;
        // The prefix is 10 characters long, so whatever follows the equals sign counts, even
        // nothing.
        if (arg.size() >= 10 && arg.starts_with("--console=")) return true;
    }
    return false;
}

bool args_have_game_options(std::string_view text) {
    // Splits at white space alone, unlike has_token: "--set X=1" matches, "--set=X=1" does not.
    return any_token(text, workspace::is_unicode_space, [](std::string_view word) {
        for (const std::string_view option : play_options)
            if (word == option) return true;
        return false;
    });
}

std::optional<std::string> keep_args_with_launch_flags(std::optional<std::string> text) {
    if (text && args_have_game_options(*text)) return text;
    return std::nullopt;
}

bool play_options_usable(const fs::path& program, const jobs::JobSettings& plan, help_cache::HelpCache& help,
                         const presets::ScreenQuery& screen) {
    // A help text that names none of the play options is treated like no help at all.
    const std::optional<std::string> play_help = keep_args_with_launch_flags(help.subcommand_help(program, "play"));
    return play_help && presets::translate_play_args(plan, *play_help, screen).has_value();
}

std::expected<fs::path, std::string> check_program_exists(const fs::path& path) {
    std::error_code ec;
    // Looks at the path itself without following it, so a symbolic link is reported as missing.
    // The error code needs no check, as a failed query gives neither of the accepted types.
    const fs::file_status status = fs::symlink_status(path, ec);
    const fs::path name = path.filename();
    // A macOS application bundle is a folder; a file named only ".app" has
    // no extension and is taken as a plain file.
    const bool bundle_name = name != ".." && workspace::ascii_lower(name.extension().string()) == ".app";
    if (bundle_name && status.type() == fs::file_type::directory) return path;
    if (status.type() == fs::file_type::regular) return path;
    return std::unexpected(fmt::format("{} is missing: install the build again.", platform::path_display_text(path)));
}

PreparationOutcome run_process_until_stopped(const runner::RunTarget& target, const platform::Command& command) {
    {
        // The lock is let go before the process runs; holding it would keep a stop request out
        // until the end.
        auto job = target.job->lock();
        if (!job) return RunFailed{job.error().message};
        (*job)->stoppable = true;
    }
    const runner::RunOutcome outcome = runner::run_logged_stoppable(target, command);
    bool stop_requested = false;
    {
        // The process id and child are cleared once the run is over, so that nothing acts on a
        // process that has ended. The stop flag is read under the same lock.
        auto job = target.job->lock();
        if (!job) return RunFailed{job.error().message};
        (*job)->stoppable = false;
        (*job)->pid.reset();
        (*job)->child.reset();
        stop_requested = (*job)->stop_requested;
    }
    // Tested before the outcome, because a stopped process may also come back as an error and
    // would then be shown as a failure.
    if (stop_requested) return RunStopped{};
    if (!outcome) return RunFailed{outcome.error()};
    return RunSucceeded{};
}

namespace {

// Whole seconds plus the nanoseconds over them; zero for a start ahead of now.
double seconds_since(std::chrono::steady_clock::time_point start) {
    const auto now = platform::clock().steady_now();
    if (start > now) return 0.0;
    // For 2.5 seconds, whole is 2 and nanos 500000000, which add up to 2.5.
    const auto whole = std::chrono::duration_cast<std::chrono::seconds>(now - start);
    const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(now - start - whole);
    return static_cast<double>(whole.count()) + static_cast<double>(nanos.count()) / 1e9;
}

}  // namespace

void add_preparation_time(Guarded<jobs::Job>& job, std::chrono::steady_clock::time_point start) {
    // Measured before the lock is taken, so waiting for the job does not count as preparation.
    const double d = seconds_since(start);
    if (!std::isfinite(d)) return;
    auto held = job.lock();
    if (!held) return;
    // The play job holds its telemetry until the game's first start moves it
    // into the play session.
    jobs::Job& record = **held;
    telemetry::TelemetryScan* scan = nullptr;
    if (record.run_telemetry) {
        scan = &*record.run_telemetry;
    } else if (record.session && record.session->telemetry) {
        scan = &*record.session->telemetry;
    }
    if (scan == nullptr) return;
    std::optional<double>& seconds = scan->shader_prep_s;
    // Several preparations add up: 2.5 on an empty field and then 1.5 leave 4.0.
    seconds = seconds ? *seconds + d : d;
}

}  // namespace kelvoranth::play
