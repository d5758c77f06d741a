#pragma once
// launcher/jobs/services.h: what the job engine reaches outside itself, given
// once at start-up and shared by handle with every job: the job bodies of the
// subsystems that own them, the follow-up checks at a job's end, the
// workspace and where private values come from. Read-only after start-up;
// any thread.

#include <array>
#include <atomic>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/help_cache/help_cache.h"
#include "launcher/jobs/job.h"
#include "platform/system.h"
#include "privacy/privacy.h"
#include "records/found_tools.h"

namespace kelvoranth::net {
struct NetServices;
}

namespace kelvoranth::jobs {

// A body leaves success or one error sentence; it may throw, and the runner
// turns that into a failure too.
using JobBody = std::function<std::expected<void, std::string>(JobContext&)>;

// The sentence of a kind whose body has not come with this build.
inline constexpr const char* not_available_text = "This kind of job is not available in this build yet.";

struct JobServices;

// The checks after a job that changed or used an install, and the update
// check that the background starter runs: one seam, so a test that wants no
// git gives its own. Blocks (git asks the remote); runs on the calling job's
// or check's own thread, with no lock held. Empty: no update check exists,
// so no entry is stored and only the installed answer is dropped.
struct FollowUps {
    std::function<UpdateCheck(const records::Project&, const JobServices&)> check_project_update;
};

// What a game's start hands the window face's launch splash: the play job,
// the full-screen choice in force, the player's game folder and the game's
// process id.
struct LaunchSplashStart {
    SharedJob job;
    bool fullscreen = false;
    std::filesystem::path game_folder;
    std::uint32_t pid = 0;
};
// Called by the game's start hook on the runner's thread, after the play
// side's own start duties; returns at once (the splash has its own thread).
using LaunchSplash = std::function<void(const LaunchSplashStart&)>;

// Told of a play's game as it starts (its first process, held, and the
// program it runs from) and as it ends, on the play job's thread with no
// lock held; the controller keys follow the game's windows. Empty: nobody listens.
struct GameWatch {
    std::function<void(std::shared_ptr<const platform::HeldProcess> game, const std::filesystem::path& program)> started;
    std::function<void(const std::shared_ptr<const platform::HeldProcess>& game)> ended;
};

struct JobServices {
    std::array<JobBody, kind_count> bodies;  // empty: not available
    FollowUps follow_ups;
    std::shared_ptr<const workspace::Workspace> workspace;
    privacy::Machine machine;
    // The found build tools and the Cargo folder override, one per run.
    std::shared_ptr<records::ToolState> tools = std::make_shared<records::ToolState>();
    // Each job keeps its programs' whole output in `whole_log_file` while it
    // runs, as the command line has it: it follows a job on a terminal that
    // may not keep up. The window's log view needs none.
    bool whole_logs = false;
    // Test hook: git may fetch from file:// remotes (local repositories).
    // Settings, the page and the command line never set it.
    bool allow_file_remotes = false;
    // Test hook: the probed PC counts as a Windows PC, so advice meant for
    // Windows alone can apply; on other systems only tests set it.
    bool pc_counts_as_windows = platform::is_windows_system;
    // The PlayStation-pad switch of the whole launcher: set from the settings
    // at start-up and by the switch action, read when a game starts.
    std::shared_ptr<std::atomic<bool>> ps_pads = std::make_shared<std::atomic<bool>>(false);
    // Held for the whole of one cargo build: builds of every job run one at a time.
    std::shared_ptr<std::mutex> build_lock = std::make_shared<std::mutex>();
    // Where the Rust toolchain's probe keeps its answer between runs, reused
    // while nothing it depends on has changed; none: every build probes.
    std::optional<std::filesystem::path> probe_memory;
    // The builds' help texts per subcommand, probed once per program file.
    std::shared_ptr<help_cache::HelpCache> help = std::make_shared<help_cache::HelpCache>();
    // The network modules' shared hosts, code-host client and caches, for
    // the release and download installs; none: a job makes its own.
    std::shared_ptr<net::NetServices> net;
    // The launch splash; only the window face has one, so empty elsewhere.
    LaunchSplash launch_splash;
    GameWatch game_watch;
    // Opens a web page in the desktop's browser (a fix's driver page);
    // empty: the system's opener. Tests record the links instead.
    std::function<std::expected<void, std::string>(std::string_view)> open_link;
    // The drives a search for the game's files walks; empty: this machine's.
    // Tests give their own, so a search stays inside their folders.
    std::function<std::vector<std::filesystem::path>()> drive_roots;
    // The free bytes of the drive holding a folder, none when unknown;
    // empty: this machine's. Tests give their own, so a check never depends
    // on how full the drive they run on happens to be.
    std::function<std::optional<std::uint64_t>(const std::filesystem::path&)> drive_free_bytes;
    // The known-problem check of a new build after a good build, with its
    // light fixes; the modules above the install job give it. Empty: no
    // check is made, and the install's log says so.
    std::function<void(JobContext&, const std::filesystem::path& program)> check_new_build;
};

// The Windows mark of the PC summary: the services' own (the system's when none are given).
[[nodiscard]] inline bool counts_as_windows(const JobServices* services) noexcept {
    return services != nullptr ? services->pc_counts_as_windows : platform::is_windows_system;
}

// The machine's own private values, proxies read by the URL parser.
[[nodiscard]] privacy::Machine this_machine();

}  // namespace kelvoranth::jobs
