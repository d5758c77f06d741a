// Job actions: the install road, the other job starts, stop, and the
// download of NVIDIA's Streamline files.
#include "actions/bulk/bulk_queue.h"
#include "actions/handlers.h"
#include "actions/install_road.h"
#include "actions/job_start.h"
#include "actions/lookups.h"
#include "launcher/kept_build/kept_build.h"
#include "launcher/state/job_slots.h"
#include "platform/stop_programs.h"
#include "play/streamline/sdk_download.h"
#include "play/streamline/streamline_files.h"
#include "view/status/installed_cache.h"

namespace kelvoranth::actions::handlers {
namespace {

// The job starter decides on its own whether anything starts; only an
// internal error is an answer.
Answer start(Context& c, const records::Project& project, jobs::KindId id) {
    jobs::JobKind kind;
    kind.id = id;
    // Success covers the case where start_job found something running and did nothing, so the page
    // must read the job's state to learn whether it began.
    if (auto started = actions::start_job(c.state, c.state.changed, project, kind); !started)
        return refuse(std::move(started.error().message));
    return answer();
}

// With busy_guard a busy launcher is told to the page as a refusal. Without it the request goes
// straight to start_job, which may quietly do nothing, and the page gets a plain answer.
Answer start_listed(Context& c, std::string_view repo, jobs::KindId id, bool busy_guard) {
    auto project = find_project(c.state, repo);
    if (!project) return refuse(std::move(project.error()));
    if (busy_guard) {
        if (auto idle = refuse_while_busy(c.state); !idle) return refuse(std::move(idle.error()));
    }
    return start(c, *project, id);
}

}  // namespace

// Takes one of three ways: already queued, put into the bulk queue, or started now. The queue is
// asked first, so a second click on a waiting project neither adds it twice nor starts it ahead of
// its turn.
Answer handle(Context& c, Install& a) {
    auto project = find_project(c.state, a.repo);
    if (!project) return refuse(std::move(project.error()));
    if (c.state.bulk && bulk::queue_contains(*c.state.bulk, project->repo)) return answer();
    if (install_must_wait(c.state, *project)) {
        // start_install_job makes these same two checks on the direct way. A waiting request does
        // not pass through it here, so they run now and the page hears the refusal at once rather
        // than after the wait.
        if (auto admitted = admit_install_source(c.state, *project, c.services.allow_file_links); !admitted)
            return refuse(std::move(admitted.error()));
        if (auto allowed = check_install_allowed(c.state.settings.project_launch, *project); !allowed)
            return refuse(std::move(allowed.error()));
        // Picks the kind of the queue entry: a project found installed is queued as an update, any
        // other as an install. The direct way needs no such choice, since start_job works it out
        // itself.
        const bool installed = status::project_installed_cached(c.state.installed_cache, *c.state.workspace, *project);
        bulk::queue_bulk_project(c.state, bulk_starters(c.services), project->repo,
                                 installed ? BulkKind::update : BulkKind::install);
        return answer();
    }
    // No checks are repeated before this call; it makes the link, takedown, add-on and busy checks
    // and returns the sentence to show.
    if (auto started = start_install_job(c.state, *project, c.services.allow_file_links); !started)
        return refuse(std::move(started.error()));
    return answer();
}

Answer handle(Context& c, Warm& a) { return start_listed(c, a.repo, jobs::KindId::WarmUp, false); }
Answer handle(Context& c, Fix& a) { return start_listed(c, a.repo, jobs::KindId::FixAndVerify, false); }
Answer handle(Context& c, Uninstall& a) { return start_listed(c, a.repo, jobs::KindId::Uninstall, false); }
Answer handle(Context& c, OpenOwnLauncher& a) { return start_listed(c, a.repo, jobs::KindId::OwnLauncher, true); }
Answer handle(Context& c, ClearShaderCache& a) { return start_listed(c, a.repo, jobs::KindId::ClearShaderCache, true); }

// A Restore with nothing kept would only fail in the log; the page is told
// at once instead.
Answer handle(Context& c, Rollback& a) {
    // The lookup is done here and not through start_listed, because the kept build is looked for
    // under the project's repository before the start.
    auto project = find_project(c.state, a.repo);
    if (!project) return refuse(std::move(project.error()));
    // The busy check comes before the look at the kept build, so while a job runs the page hears
    // that and not that nothing is kept.
    if (auto idle = refuse_while_busy(c.state); !idle) return refuse(std::move(idle.error()));
    if (!kept_build::previous_build_info(kept_build::kept_place(*c.state.workspace, project->repo)))
        return refuse(std::string("There is no previous build to restore for this project."));
    return start(c, *project, jobs::KindId::Restore);
}

Answer handle(Context& c, Stop&) {
    // The services may set their own grace time; otherwise the platform's default applies. The
    // answer does not wait for the programs to end, as request_stop hands that to other threads.
    if (auto stopped = request_stop(c.state, c.services.stop_grace.value_or(platform::process_tree_grace)); !stopped)
        return refuse(std::move(stopped.error()));
    return answer();
}

// A request while a download runs changes nothing; the status line tells
// how it goes.
Answer handle(Context& c, GetNvidiaFiles&) {
    // Made at the first request and then kept, so later requests pass on the same status record
    // instead of putting an empty one in its place.
    if (!c.state.streamline) c.state.streamline = std::make_shared<Guarded<state::StreamlineStatus>>();
    play::start_streamline_download(c.state.streamline, c.state.changed, play::streamline_dir());
    return answer();
}

}  // namespace kelvoranth::actions::handlers
