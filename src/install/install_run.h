#pragma once
// install/install_run.h: what the steps of one install or update job share:
// the job, its tools, the project's folders and the step and log writers.
// Inside the install job only.

#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "install/tools.h"
#include "launcher/jobs/job_run.h"
#include "launcher/kept_build/kept_build.h"

namespace kelvoranth::workspace {
class Workspace;
}

namespace kelvoranth::net {
struct NetServices;
}

namespace kelvoranth::install {

namespace fs = std::filesystem;

struct InstallRun {
    explicit InstallRun(jobs::JobContext& job_context);

    jobs::JobContext& context;
    const records::Project& project;
    const workspace::Workspace& workspace;
    JobTools tools;
    fs::path data;
    fs::path clone;  // repos/<slug>
    fs::path build;  // target/<slug>
    kept_build::KeptPlace kept;
    // The job services' network modules, else this job's own.
    std::shared_ptr<net::NetServices> net;
    // A download link's ZIP of source, moved into the clone's place: the
    // version it is recorded as once built.
    std::optional<std::string> source_label;

    // One line into the job's log; the page hears of it.
    void log(std::string_view line) const;
    // The next step's text; once the job was asked to stop, its end instead,
    // so a stop during a step that runs no program (a download) ends the job
    // before anything more is changed.
    [[nodiscard]] jobs::Outcome step(std::string_view text) const;
};

// Step 5 and 6: the clone made or brought up to date, then, for a repository
// with one folder per graphics card maker, the one for this PC checked out.
// Skips everything but the check for an imported source folder.
[[nodiscard]] jobs::Outcome fetch_project_files(const InstallRun& run);

// Step 7: a failure; or the project installed another way (its release,
// or a program in its files), which ends the job; or go on and build, with
// the reason the launcher thought it could not (none when it saw none).
struct BuildCheck {
    std::optional<std::string> reason;
    bool installed_otherwise = false;
};
[[nodiscard]] std::expected<BuildCheck, std::string> check_buildable(const InstallRun& run);

// Without the known-problem check in the job services (a face that gives
// none), the log says the new build was not checked.
inline constexpr std::string_view known_problems_unavailable =
    "Checking a new build for known problems is not available yet.";

// What the build is made from, as `built-from.txt` records it: a download's
// label, "source" for an imported source ZIP, else the clone's commit; none
// when git cannot name it.
[[nodiscard]] std::optional<std::string> built_from_text(const InstallRun& run);

// Steps 11 and 12, after a good build: the checks of the new build and the
// record of what it was built from. Never fails the job.
void finish_good_build(const InstallRun& run);

}  // namespace kelvoranth::install
