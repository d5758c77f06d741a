#pragma once
// launcher/jobs/job.h: the job record shared between the state and a job's
// thread (`Job` behind its own `Guarded` lock), the ten job kinds, and what a
// job thread receives (`JobContext` with its `JobSettings` copy).

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "base/guarded.h"
#include "launcher/jobs/change_signal.h"
#include "launcher/jobs/harness_watch.h"
#include "launcher/jobs/job_log.h"
#include "launcher/jobs/line_sink.h"
#include "launcher/jobs/play_session.h"
#include "launcher/jobs/whole_log.h"
#include "launcher/play_stats/play_stats_store.h"
#include "platform/stop_programs.h"
#include "records/launch_choices.h"
#include "records/pc_profile.h"
#include "records/pc_summary.h"
#include "records/project.h"
#include "records/runner_choice.h"
#include "records/scenario.h"
#include "records/verdict.h"

namespace kelvoranth::workspace {
class Workspace;
}

namespace kelvoranth::jobs {

struct HarnessResult {
    harness::Verdict verdict;
    std::optional<std::filesystem::path> file;
};

struct Job {
    std::optional<HarnessResult> harness_result;
    std::optional<records::Project> added_project;
    std::string stage;
    JobLog log;
    std::vector<std::pair<std::string, std::string>> run_env;
    std::vector<std::string> run_args;
    std::vector<std::string> previous_output;
    std::optional<std::string> repo;
    std::optional<std::string> removed_custom;
    std::optional<std::string> taken_down_repo;
    std::optional<std::string> import_error;
    std::optional<std::string> game_settings_text;
    std::optional<std::string> found_game_dir;
    std::optional<pid_t> pid;
    std::optional<play_stats::PlayStatsStore> play_stats;  // Play jobs only
    std::uint64_t generation = 0;
    // When the job started (launcher/jobs/job_clock.h); 0 before any job.
    std::uint64_t started_ms = 0;
    std::uint64_t dropped_lines = 0;
    bool running = false;
    bool console_run = false;
    bool failed = false;
    bool stoppable = false;
    bool stop_requested = false;
    bool closed_by_launcher = false;
    // Launch settings a job found for a project (a fix keeps the graphics that
    // worked, a run the switches it needed); the view moves them into the settings.
    std::optional<std::pair<std::string, records::GraphicsSettings>> graphics_result;
    std::optional<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> switches_result;
    // The program the job runs, held by pidfd, so `stop` never signals a
    // process id that another program has taken over since.
    std::shared_ptr<const platform::HeldProcess> child;
    // Whatever outside program the runner waits on for the job now (git,
    // cargo, a tool, the game), set for the length of each run, so a stop
    // reaches it with its group at any step of the job.
    std::shared_ptr<const platform::HeldProcess> running_program;
    // Of the programs the runner waits on, the one started to outlive the
    // launcher, while it runs: a game the player plays, which closing the
    // window leaves running. Another program the job runs meanwhile (a hook
    // of the game's start) does not replace it.
    std::shared_ptr<const platform::HeldProcess> outliving_program;
    // The job's programs go through a runner for other systems: their
    // memory is not sampled (it would be the runner's).
    bool through_runner = false;
    // The output log of the newest console-run record; the runner copies
    // every program line to it. Replaced by a newer record, never cleared.
    std::shared_ptr<LineSink> console_run_log;
    // Every line the job's programs write, as the job's log takes it, when
    // the job keeps its whole output (`JobServices::whole_logs`); set at the
    // job's start.
    std::shared_ptr<WholeLog> whole_log;
    // The running play session of the job's project, and the monitor of a
    // test-harness run; the runner feeds and closes them.
    std::shared_ptr<PlaySession> session;
    // A play job's telemetry from its start until the game's first start
    // moves it into the play session.
    std::optional<telemetry::TelemetryScan> run_telemetry;
    // After a direct start: the runtime's settings text (else the F1 menu's),
    // read by the session's end.
    std::optional<std::string> menu_text;
    std::shared_ptr<HarnessWatch> harness_watch;
};

using SharedJob = std::shared_ptr<Guarded<Job>>;
[[nodiscard]] inline SharedJob make_job() { return std::make_shared<Guarded<Job>>(); }

struct SaveChoice {
    enum class Kind { keep_going, fresh, copy } kind = Kind::keep_going;
    std::string copy_from;
    friend bool operator==(const SaveChoice&, const SaveChoice&) = default;
};

enum class KindId : std::uint8_t {
    Install,
    Play,
    Uninstall,
    WarmUp,
    FixAndVerify,
    ClearShaderCache,
    Restore,
    DevRun,
    Harness,
    OwnLauncher
};
inline constexpr std::size_t kind_count = 10;

struct JobKind {
    KindId id = KindId::Install;
    SaveChoice save;             // Play only
    harness::Scenario scenario;  // Harness only: its limits already set for this run
    friend bool operator==(const JobKind&, const JobKind&) = default;
};

// The answer kept per project of whether a newer version exists; issue of the
// update check fills its fields, here only its place in the maps.
struct UpdateCheck {
    bool checking = false;
    // What a finished check found; a running one knows nothing yet.
    struct OwnLauncher {
        std::string name;
        bool ready = false;
        friend bool operator==(const OwnLauncher&, const OwnLauncher&) = default;
    };
    struct Activity {
        std::uint64_t updated = 0;  // seconds since 1970
        bool ran = false;
        std::optional<std::uint64_t> last_run;
        bool new_install = false;
        friend bool operator==(const Activity&, const Activity&) = default;
    };
    std::optional<Activity> activity = std::nullopt;
    std::optional<std::string> built = std::nullopt;
    std::optional<std::string> latest = std::nullopt;
    std::optional<OwnLauncher> own_launcher = std::nullopt;
    bool installed = false;
};
using UpdateChecks = std::shared_ptr<Guarded<std::map<std::string, UpdateCheck, std::less<>>>>;
struct InstalledAnswer {
    std::chrono::steady_clock::time_point at;
    bool installed = false;
};
using InstalledCache = std::shared_ptr<Guarded<std::map<std::string, InstalledAnswer, std::less<>>>>;

using SharedPc = std::shared_ptr<Guarded<std::optional<records::PcProfile>>>;

struct JobSettings {
    records::PcSummary pc_summary;
    std::string game_dir;
    std::string env_text;
    std::vector<std::string> args;
    std::vector<std::string> project_args;
    std::optional<std::string> fsr_dll;
    std::optional<std::filesystem::path> session_path;  // never set by the starter
    std::optional<std::string> gpu_vendor;
    records::GraphicsSettings graphics;
    float render_scale = 0.5F;
    bool save_protection = false;
    bool series_s = false;
    bool switches_and_options = false;
    bool brackwing_script = false;
    bool preset_in_effect = false;
    bool keep_game_settings = false;
    bool fullscreen = false;
    bool warm_before_play = false;
    bool warm_pipelines = false;
    bool keep_log_history = false;  // only while Developer mode is on
    bool verbose_builds = false;
    bool diagnostics_builds = false;
    bool standalone = false;  // the project runs its own program, not the runtime's
    // The game runs on Windows itself (not through a runner for another system).
    bool runs_on_windows = false;
    // How a Windows program runs here (the Wine program and prefix); the
    // session end reports it too.
    records::Choice mac_runner;
    records::OutputResolution output = records::OutputResolution::Default;
};

struct JobServices;

struct JobContext {
    records::Project project;
    JobSettings settings;
    std::optional<records::PcProfile> pc;
    std::vector<std::string> private_values;
    std::optional<std::string> preset_label;
    JobKind kind;
    SharedJob job;
    ChangeSignal changed;
    UpdateChecks update_checks;
    InstalledCache installed_cache;
    bool update = false;
    std::shared_ptr<const JobServices> services;
};

}  // namespace kelvoranth::jobs
