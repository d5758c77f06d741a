/*
 * Runs the game program's own preparation subcommands before a start and remembers on disk what is
 * already done. For shaders the memory is a key kept in a text marker; for pipelines it is the
 * write time of a marker beside the recorded list. Each preparation leaves early when nothing is
 * due or the program lacks the subcommand, otherwise runs it with the launch environment and adds
 * the time spent to the job. A marker is written only after a run that was neither stopped nor
 * failed, so an interrupted preparation is due again at the next play.
 */
#include "play/play_prepare.h"

#include <chrono>
#include <system_error>

#include "launcher/workspace/text.h"
#include "platform/captured_run.h"
#include "platform/clock.h"
#include "platform/file_tests.h"
#include "play/launch_env.h"
#include "play/play_records.h"
#include "records/replace_file.h"

namespace kelvoranth::play {
namespace {

// A translator that never answers must not hold the play forever.
constexpr auto fingerprint_time_limit = std::chrono::seconds(60);

// Empty output, more than 64 characters or any character that is not a hex digit is refused, so a
// program that answers with a sentence does not get that sentence into the key.
bool is_hex_fingerprint(std::string_view text) {
    if (text.empty() || text.size() > 64) return false;
    return text.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos;
}

// Asks the program first and falls back to its file's size and write time when the run fails,
// exits with another code than 0 or prints no fingerprint. A file of 1000 bytes written two
// seconds after the start of 1970 gives "1000|2000000000".
std::optional<std::string> fingerprint(const fs::path& program) {
    platform::Command probe;
    probe.program = program;
    probe.args = {"shader-fingerprint"};
    platform::CaptureChoice choice;
    choice.error = false;
    choice.time_limit = fingerprint_time_limit;
    if (auto run = platform::run_captured(probe, choice); run && run->exit.code == 0) {
        const std::string text(workspace::trim_unicode(run->output));
        if (is_hex_fingerprint(text)) return "translator|" + text;
    }
    std::error_code error;
    const auto size = fs::file_size(program, error);
    if (error) return std::nullopt;
    const auto written = fs::last_write_time(program, error);
    if (error) return std::nullopt;
    // The file clock's own epoch is left to the standard library, so the time is converted to the
    // system clock before it becomes part of a stored key.
    const auto since_1970 = std::chrono::file_clock::to_sys(written).time_since_epoch();
    if (since_1970.count() < 0) return std::nullopt;
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(since_1970).count();
    return std::to_string(size) + "|" + std::to_string(nanoseconds);
}

// What the command itself sets the variable to; the launcher's own
// environment does not count.
std::string command_value(const platform::Command& command, std::string_view name) {
    // A change without a value and no change at all both read as empty text, so they lead to the
    // same key.
    for (const platform::EnvChange& change : command.env())
        if (change.name == name) return change.value.value_or(std::string());
    return {};
}

std::optional<std::int64_t> write_time(const fs::path& file) {
    std::error_code error;
    const auto time = fs::last_write_time(file, error);
    if (error) return std::nullopt;
    return static_cast<std::int64_t>(time.time_since_epoch().count());
}

// Only the write times count, not what warmed.txt says. Known at 200 and warmed at 100 is due,
// equal times are not; without a recorded list nothing is due, and with a list but no marker
// everything is.
bool warm_due(const fs::path& known, const fs::path& warmed) {
    const std::optional<std::int64_t> known_time = write_time(known);
    if (!known_time) return false;
    const std::optional<std::int64_t> warmed_time = write_time(warmed);
    return !warmed_time || *known_time > *warmed_time;
}

}  // namespace

std::optional<std::string> shader_key(const fs::path& program, const platform::Command& command) {
    const std::optional<std::string> print = fingerprint(program);
    if (!print) return std::nullopt;
    return *print + "|probe=" + command_value(command, "QUASTEL_PROBE_RAYS") +
           "|rays=" + command_value(command, "QUASTEL_BVH_BUILDER");
}

jobs::Outcome translate_shaders_ahead(const PlayRun& run, const fs::path& program, const fs::path& cache) {
    const fs::path shaders = fs::path(run.plan.game_dir) / "shaders.rpf";
    if (run.plan.warm_before_play || !platform::is_file(shaders)) return {};
    if (!run.help.subcommand_help(program, "shaders")) return {};
    platform::Command command;
    command.program = program;
    command.args = {"shaders", shaders.string()};
    // The environment has to be in place before the key is made, because the key reads the two
    // switches from this command.
    build_launch_env(command, run.project, run.plan, run.workspace, run.screen);

    const std::optional<std::string> key = shader_key(program, command);
    const fs::path marker = cache / "shaders-ahead.txt";
    // A marker that cannot be read counts as empty text, which no key equals, so the translation
    // runs.
    const std::string done(workspace::trim_unicode(records::read_whole_file(marker).value_or(std::string())));
    if (key && done == *key) return {};

    if (auto stepped = run.step("Preparing the game's shaders for this build (once per build)"); !stepped)
        return stepped;
    const auto started = platform::clock().steady_now();
    const PreparationOutcome outcome = run_process_until_stopped(run.target, command);
    // Added before the outcome is looked at, so stopped and failed runs count as preparation time
    // too.
    add_preparation_time(run.job(), started);
    if (std::holds_alternative<RunStopped>(outcome)) return std::unexpected(std::string("stopped"));
    if (const auto* failed = std::get_if<RunFailed>(&outcome)) {
        run.log("Translating the shaders ahead failed (" + failed->error +
                "); they are translated while playing instead.");
        return {};
    }
    // Without a key there is nothing to compare next time, so no marker is written and the next
    // play translates again. A marker that cannot be written costs the same repeat and does not
    // hold up the game.
    if (key) {
        std::error_code ignored;
        fs::create_directories(cache, ignored);
        (void)records::replace_file(cache, "shaders-ahead.txt", "shaders-ahead", *key);
    }
    return {};
}

jobs::Outcome warm_known_pipelines(const PlayRun& run, const fs::path& program, const fs::path& cache) {
    const fs::path pipelines = cache / "pipelines";
    const fs::path warmed = pipelines / "warmed.txt";
    if (!warm_due(pipelines / "known-pipelines.bin", warmed)) return {};
    if (!run.help.subcommand_help(program, "warm")) return {};
    if (auto stepped = run.step("Preparing the pipelines of earlier runs (only new ones)"); !stepped) return stepped;
    platform::Command command;
    command.program = program;
    command.args = {"warm"};
    build_launch_env(command, run.project, run.plan, run.workspace, run.screen);
    // Unlike a failed warm run, a folder that cannot be created ends the play with its sentence.
    if (auto folder = ensure_pipeline_cache_folder(command); !folder) return folder;

    const auto started = platform::clock().steady_now();
    const PreparationOutcome outcome = run_process_until_stopped(run.target, command);
    add_preparation_time(run.job(), started);
    if (std::holds_alternative<RunStopped>(outcome)) return std::unexpected(std::string("stopped"));
    // warmed.txt keeps its old time here, so the next play finds the warm still due.
    if (const auto* failed = std::get_if<RunFailed>(&outcome)) {
        run.log("Making the pipelines ahead stopped early (" + failed->error + "); the rest are made while playing.");
        return {};
    }
    (void)records::replace_file(pipelines, "warmed.txt", "warmed", "warmed\n");
    return {};
}

}  // namespace kelvoranth::play
