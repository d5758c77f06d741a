// The runtime road: the runtime's own build (or a program with its run
// command) prepares the game's shaders and pipelines, then starts the game
// through its own play (the F1 menu's saved choices apply) or through run.
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <system_error>

#include "diagnose/agility/build_version.h"
#include "install/program_lookup.h"
#include "launcher/jobs/job_steps.h"
#include "launcher/links/installed_program.h"
#include "launcher/project_files/cargo_folders.h"
#include "launcher/workspace/workspace.h"
#include "platform/child_process.h"
#include "platform/file_tests.h"
#include "platform/handles.h"
#include "platform/utf8_text.h"
#include "play/direct_start.h"
#include "play/launch_env.h"
#include "play/pad_bridge_deploy.h"
#include "play/play_prepare.h"
#include "play/play_records.h"
#include "play/play_run.h"
#include "play/streamline/play_with_streamline.h"
#include "play/warm_up.h"
#include "records/replace_file.h"
#include "saves/save_profile.h"

namespace kelvoranth::play {
namespace {

constexpr std::string_view game_program_name = "game_zoridivt_master.exe";

// The game's own program must be a Windows program the build can load; a
// file that is there but closed to us (a store install) is named as such.
jobs::Outcome check_game_program(const fs::path& game_folder) {
    const fs::path program = game_folder / game_program_name;
    // Non-blocking, because opening a named pipe for reading would otherwise wait until someone
    // writes to it; close-on-exec, so that a process started meanwhile does not inherit the file.
    platform::UniqueFd file(::open(program.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    std::array<char, 2> bytes{};
    int error = 0;
    std::size_t got = 0;
    bool read_ok = false;
    if (file) {
        // A file shorter than two bytes reads whole and is no Windows program.
        while (got < bytes.size()) {
            // A read may deliver fewer bytes than asked for, so the loop goes on after what it
            // has. An interrupted read is tried again, and a result of 0 is the end of the file
            // and leaves `error` at 0.
            const ssize_t read = ::read(file.get(), bytes.data() + got, bytes.size() - got);
            if (read < 0 && errno == EINTR) continue;
            if (read < 0) error = errno;
            if (read <= 0) break;
            got += static_cast<std::size_t>(read);
        }
        read_ok = error == 0;
    } else {
        // Saved at once, since later system calls may overwrite errno before the message is built.
        error = errno;
    }
    if (read_ok) {
        if (got == bytes.size() && bytes[0] == 'M' && bytes[1] == 'Z') return {};
        return std::unexpected("The game's program " + program.string() +
                               " is not a Windows program, so the game cannot load it. Copy the game files again "
                               "from your own copy, then press Play.");
    }
    // Reached when opening or reading failed. Only a plain file that is present but closed to us
    // is reported; when no file is seen here, or the name is a symbolic link, the check lets the
    // start go on.
    if (!platform::is_file(program)) return {};
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(program, ec))) return {};
    return std::unexpected("The game's program " + program.string() + " is in the game folder but cannot be opened (" +
                           platform::os_error_text(error) +
                           "), so the build cannot start the game. Copy the game files from your own copy into a "
                           "folder of your own (a game installed by the Xbox app or the Microsoft Store keeps its "
                           "files closed to other programs), choose that folder in Settings, then press Play.");
}

// Where the direct start runs: the project's Cargo folder in its clone.
fs::path project_folder(const fs::path& clone, const fs::path& program) {
    // The folder of the Cargo manifest comes first, then the clone itself. Without a clone the
    // program's own folder is used, and the clone's path is the last resort for a program named
    // without a folder.
    if (platform::is_folder(clone)) {
        if (auto found = project_files::find_cargo_manifest(clone)) return *found;
        return clone;
    }
    return program.has_parent_path() ? program.parent_path() : clone;
}

// "--console series-s|series-x" unless the arguments choose a console.
void add_console_pair(const PlayRun& run, const StartAnswer& start, platform::Command& command) {
    if (find_console_arg(run.plan.args)) return;
    // An archive run with the default output counts as series-s even if that was not chosen.
    // Otherwise the default output adds no pair, and any other output gives series-x.
    const bool series_s = run.plan.graphics.series_s ||
                          (start.archive_run && run.plan.graphics.output == records::OutputResolution::Default);
    if (!series_s && run.plan.graphics.output == records::OutputResolution::Default) return;
    command.args.insert(command.args.end(), {"--console", series_s ? "series-s" : "series-x"});
}

// `direct` travels with the command because the two roads need different runners, and only the
// direct one reads the menu text back afterwards.
struct GameStart {
    platform::Command command;
    bool direct = false;
};

// Prefers the build's own play when its help lists one and the player's arguments can be
// translated to it. If the translation fails, the reason is logged and the run command below is
// used, so a launch option the play does not know does not prevent the start.
GameStart choose_game_start(const PlayRun& run, const StartAnswer& start, const fs::path& program) {
    const fs::path folder = project_folder(run.workspace.repo_dir(run.project.repo), program);
    if (auto help = keep_args_with_launch_flags(run.help.subcommand_help(program, "play"))) {
        auto translated = presets::translate_play_args(run.plan, *help, run.screen);
        if (!translated) {
            run.log(
                "Not starting through this build's own play, so the F1 menu's saved choices do not apply this "
                "time: " +
                translated.error() + ". Remove it from Launch options to use them.");
        } else {
            for (const std::string& note : translated->notes) run.log(note);
            run.log("Using native NVIDIA Play for saved F1 settings.");
            return {direct_start_command(program, folder, run.project.repo, run.plan, translated->args, run.workspace,
                                         run.screen),
                    true};
        }
    }
    platform::Command command;
    command.program = program;
    command.args = {"run", (fs::path(run.plan.game_dir) / game_program_name).string(), "--execute"};
    add_console_pair(run, start, command);
    // The player's own arguments come last, after the console pair, which is left out when they
    // already choose a console.
    command.args.insert(command.args.end(), run.plan.args.begin(), run.plan.args.end());
    build_launch_env(command, run.project, run.plan, run.workspace, run.screen);
    return {std::move(command), false};
}

// What the Streamline decision reads of the plan. No runner Streamline
// folder: the job starter gives none (MetalFX belongs to runners on macOS).
StreamlinePlan streamline_plan(const jobs::JobSettings& plan) {
    StreamlinePlan streamline;
    streamline.gpus = plan.pc_summary.gpus;
    streamline.runs_on_windows = plan.runs_on_windows;
    streamline.env_text = plan.env_text;
    if (plan.fsr_dll) streamline.fsr_dll = platform::path_from_utf8(*plan.fsr_dll);
    streamline.series_s = plan.series_s;
    return streamline;
}

// The text the session's end reads the launch settings from.
std::string menu_text_after_direct_start() {
    // The runtime's settings are tried first, then the game's menu file. If neither can be read
    // the result is empty text.
    if (const std::optional<fs::path> settings = runtime_settings_path())
        if (auto text = records::read_whole_file(*settings)) return *text;
    return game_menu_file().value_or(std::string());
}

}  // namespace

// Checks come first, then the preparations, then the command and its save profile, and last the
// game itself. Up to mark_game_starting each failure returns directly; after it the code runs
// through to mark_game_ended, so the job does not stay marked as running a game.
jobs::Outcome play_runtime(const PlayRun& run, const StartAnswer& start) {
    auto installed = links::installed_program(run.project, run.workspace);
    if (!installed) return std::unexpected(std::move(installed.error()));
    auto checked = check_program_exists(*installed);
    if (!checked) return std::unexpected(std::move(checked.error()));
    const fs::path program = install::find_program_in_folder(*checked).program;
    if (auto known = run.check_known_problems(); !known) return known;
    if (auto game = check_game_program(run.plan.game_dir); !game) return game;

    // Chosen once and handed to both preparations, so their markers lie in the same folder as the
    // rest of this run's cache.
    const fs::path cache = run.workspace.choose_shader_cache_dir(run.project.repo, run.plan.game_dir);
    if (cache != run.workspace.project_cache_dir(run.project.repo))
        run.log("The launcher's folder is inside the game folder, where builds refuse a cache: this run's cache is " +
                cache.string() +
                ". Choose an install folder outside the game folder (Settings) to keep everything in one place.");
    std::optional<std::string> agility_version =
        diagnose::agility::build_agility_version(program, run.workspace.repo_dir(run.project.repo));
    // A job without telemetry skips this block. The fallback version replaces what the scan holds
    // only when one was found, and the preparation time starts at 0.0 unless an earlier step has
    // already set it.
    if (auto held = run.job().lock(); held && (*held)->run_telemetry) {
        telemetry::TelemetryScan& scan = *(*held)->run_telemetry;
        if (agility_version) scan.agility_fallback = std::move(agility_version);
        scan.shader_prep_s = scan.shader_prep_s.value_or(0.0);
    }

    if (run.plan.warm_before_play) {
        if (auto warmed = warm_up_job(run.target, run.project, run.plan, run.help); !warmed) {
            // A stop and a failure both come back as an error, so the job's own flag decides: a
            // stop ends the play, while a failed warm-up is logged and the game starts anyway. The
            // flag is copied out so that the lock is released before the log line.
            bool stop = false;
            if (auto held = run.job().lock()) stop = (*held)->stop_requested;
            if (stop) return std::unexpected(std::string(stopped_text));
            run.log("Warm-up failed: " + warmed.error() + ". Starting the game anyway.");
        }
    }
    if (auto translated = translate_shaders_ahead(run, program, cache); !translated) return translated;
    if (auto warmed = warm_known_pipelines(run, program, cache); !warmed) return warmed;

    deploy_pad_bridge(run.job(), run.pads_switch_on(), run.workspace.data_dir(), program);
    if (auto stepped = run.step("Playing"); !stepped) return stepped;
    // The command must exist before the save profile is prepared, because the profile's folder is
    // written into its environment.
    GameStart game = choose_game_start(run, start, program);

    const fs::path saves = run.workspace.project_saves_dir(run.project.repo);
    auto profile = saves::begin_save_profile(saves, run.save);
    if (!profile) return std::unexpected("Could not prepare saves: " + profile.error().message);
    // Only a profile folder other than the project's usual saves folder needs the variable;
    // otherwise the command keeps what it already has.
    if (*profile != saves) game.command.set_env("QUASTEL_DATA_DIR", profile->string());
    // Takes over the command, so every change to its environment has to be made before this call.
    auto ready = for_this_system(run, std::move(game.command));
    if (!ready) return std::unexpected(std::move(ready.error()));

    run.mark_game_starting();
    jobs::Outcome result;
    if (game.direct) {
        result = runner::run_logged_play(run.target, *ready, game_start_hook(run, program));
        // Read after the game has closed, so that choices saved while playing are included, and
        // before the lock is taken, so that no file is read while holding it.
        std::string menu = menu_text_after_direct_start();
        if (auto held = run.job().lock()) (*held)->menu_text = std::move(menu);
    } else {
        // A run ended for an F1-menu change that was not restarted counts as
        // the game closed.
        result = play_with_streamline(run.target, *ready, streamline_plan(run.plan), game_start_hook(run, program))
                     .value_or(runner::RunOutcome{});
    }
    // Also tells whether Stop was asked. A run the player stopped may end with an error, but it is
    // not kept as a failed last run.
    const bool stop = run.mark_game_ended();
    if (!result && !stop) keep_last_run(run.context.job, run.workspace, run.project, run.plan.preset_in_effect);
    return result;
}

}  // namespace kelvoranth::play
