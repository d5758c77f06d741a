/*
 * Plays a project once under a scenario and leaves a verdict in the job record. The scenario is
 * checked and its markers are compiled into a HarnessWatch before the launch plan is touched; then
 * the crash logs are measured, the watch is put into the job, and play_job runs the game.
 * Afterwards the watch's state, the play job's answer and a second measurement of the logs go to
 * judge_run. The job's lock is taken anew for each short access, and run_harness does not hold it
 * while it calls play_job.
 */
#include "devmode/harness/run.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "devmode/harness/crash_logs.h"
#include "devmode/harness/judge.h"
#include "devmode/harness/markers.h"
#include "devmode/harness/scenarios.h"
#include "devmode/harness/watch.h"
#include "install/agility_exports.h"
#include "launcher/jobs/services.h"
#include "launcher/links/installed_program.h"
#include "launcher/workspace/text.h"
#include "launcher/workspace/workspace.h"
#include "platform/clock.h"
#include "play/play_job.h"
#include "records/replace_file.h"
#include "records/rust_install.h"
#include "records/utf8.h"

namespace kelvoranth::harness {
namespace {

namespace fs = std::filesystem;

// The job's watch slot holds the watch only while the run is on, whichever
// way it ends.
class WatchSlot {
public:
    explicit WatchSlot(jobs::SharedJob job) : job_(std::move(job)) {}
    WatchSlot(const WatchSlot&) = delete;
    WatchSlot& operator=(const WatchSlot&) = delete;
    // Runs on an exception as well as on a normal end. run_harness puts the watch in before it
    // makes this object, and its own pointer keeps the watch alive for the verdict.
    ~WatchSlot() {
        if (auto held = job_->lock()) (*held)->harness_watch.reset();
    }

private:
    jobs::SharedJob job_;
};

std::expected<std::vector<Marker>, std::string> compile_all(const std::vector<std::string>& texts) {
    std::vector<Marker> markers;
    markers.reserve(texts.size());
    for (const std::string& text : texts) {
        auto marker = compile_marker(text);
        // One text that does not compile refuses the whole list, so no run starts with a marker
        // missing.
        if (!marker) return std::unexpected(std::move(marker.error()));
        markers.push_back(std::move(*marker));
    }
    return markers;
}

std::vector<std::string> fail_list(const Scenario& scenario, bool with_crash_patterns) {
    std::vector<std::string> texts;
    const auto add = [&](std::string_view text) {
        // A text already listed is not added again, so a scenario that names "panicked at" itself
        // gets that marker once.
        if (std::ranges::find(texts, text) == texts.end()) texts.emplace_back(text);
    };
    for (const std::string& marker : scenario.fail_markers) add(marker);
    if (with_crash_patterns)
        for (std::string_view pattern : runtime_crash_patterns) add(pattern);
    return texts;
}

std::expected<std::shared_ptr<HarnessWatch>, std::string> prepare_watch(const jobs::JobContext& context,
                                                                        const Scenario& scenario) {
    if (auto fault = check_scenario(scenario)) return std::unexpected(std::move(*fault));
    auto pass = compile_all(scenario.pass_markers);
    if (!pass) return std::unexpected(std::move(pass.error()));
    auto fail = compile_all(fail_list(scenario, runtime_crash_patterns_apply(context)));
    if (!fail) return std::unexpected(std::move(fail.error()));
    return std::make_shared<HarnessWatch>(scenario, std::move(*pass), std::move(*fail));
}

// The scenario's switches after the player's, then its arguments.
void add_to_launch_plan(jobs::JobSettings& plan, const Scenario& scenario) {
    // Each pair brings its own leading line feed, so "A=1" followed by ZOVK_B=0 becomes two lines.
    // check_scenario has already refused values with control characters, so one value cannot spill
    // into a second line.
    for (const auto& [name, value] : scenario.env) plan.env_text += "\n" + name + "=" + value;
    plan.args.insert(plan.args.end(), scenario.args.begin(), scenario.args.end());
}

std::optional<std::string> built_from(const fs::path& build_folder) {
    const std::optional<std::string> text = records::read_whole_file(build_folder / "built-from.txt");
    if (!text) return std::nullopt;
    const std::string trimmed(workspace::trim_unicode(records::repair_utf8(*text)));
    if (trimmed.empty()) return std::nullopt;
    return trimmed;
}

}  // namespace

bool runtime_crash_patterns_apply(const jobs::JobContext& context) {
    const workspace::Workspace& folders = *context.services->workspace;
    const records::Project& project = context.project;
    const std::optional<fs::path> program = links::project_program_path(project, folders);
    // The order of the tests matters: the program must be found before it is examined, and its
    // help is asked for only when it exports the version.
    const bool has_run_command = program && install::program_exports_agility_version(*program) &&
                                 context.services->help->subcommand_help(*program, "run").has_value();
    if (has_run_command) return true;
    // A project without an archive program counts as runtime-like, which leaves the decision to
    // the install record; with no record either, the answer is yes.
    const bool runtime_like = !project.archive_exe || workspace::is_quastel_program(project.archive_exe->path());
    if (!runtime_like) return false;
    const std::optional<records::RustInstall> record = records::read_rust_install(folders.target_dir(project.repo));
    return !record || record->quastel;
}

jobs::Outcome run_harness(jobs::JobContext& context, const Scenario& scenario_given) {
    // harness_body passes a reference into `context`, which play_job also receives; the copy keeps
    // the scenario that is judged the same as the one that was checked.
    const Scenario scenario = scenario_given;
    auto watch = prepare_watch(context, scenario);
    if (!watch) return std::unexpected(std::move(watch.error()));
    add_to_launch_plan(context.settings, scenario);

    const workspace::Workspace& folders = *context.services->workspace;
    const fs::path crash_folder = folders.saves_dir_override().value_or(folders.project_data_dir(context.project.repo));
    // Must be measured before the game starts, or this run's crash lines would count as old ones.
    const CrashLogSizes before = crash_log_sizes(crash_folder);

    if (auto held = context.job->lock()) {
        (*held)->log.push_back(fmt::format("Test harness: scenario {} ({} s at most, up for {} s).", scenario.name,
                                           scenario.timeout_s, scenario.min_alive_s));
        (*held)->harness_watch = *watch;
    } else {
        return std::unexpected(std::move(held.error().message));
    }
    context.changed.raise();
    jobs::Outcome played;
    {
        const WatchSlot slot(context.job);
        played = play::play_job(context, jobs::SaveChoice{});
    }

    RunFacts facts;
    facts.repo = context.project.repo;
    // A failed play job does not end the function: judge_run quotes this text only when the watch
    // saw no start, and otherwise judges the run by what was seen.
    if (!played) facts.play_failure = played.error();
    if (auto held = context.job->lock()) facts.stop_requested = (*held)->stop_requested;
    facts.commit = built_from(folders.target_dir(context.project.repo));
    facts.crashes = crash_excerpt(crash_folder, before, crash_log_sizes(crash_folder));

    const Verdict verdict =
        judge_run(scenario, (*watch)->state(), facts, platform::clock().steady_now(), platform::clock().system_now());

    // If the lock is refused here, the record gets no verdict, but the outcome is still returned.
    if (auto held = context.job->lock()) {
        for (std::string& line : verdict_log_lines(verdict)) (*held)->log.push_back(std::move(line));
        (*held)->harness_result = jobs::HarnessResult{verdict, std::nullopt};
    }
    if (verdict.result == VerdictResult::pass) return {};
    // judge_run gives at least one reason whenever the result is not pass, so the list is not
    // empty here.
    return std::unexpected(verdict.reasons.front());
}

jobs::Outcome harness_body(jobs::JobContext& context) { return run_harness(context, context.kind.scenario); }

}  // namespace kelvoranth::harness
