/*
 * Builds the page's view of a job from its record, sorting the free stage text into a fixed set of
 * keys by its English wording. A stage text reworded elsewhere has to be changed here too, or it
 * falls through to "other".
 */
#include "launcher/jobs/job_view.h"

#include "i18n/i18n.h"

namespace kelvoranth::jobs {

std::string_view stage_kind(bool failed, std::string_view s) noexcept {
    // Tested before the empty stage, so a failed job without a stage is "failed", not "none". A
    // failed "Update failed: ..." passes on to its own key below.
    if (failed && !s.starts_with("Update failed:")) return "failed";
    if (s.empty()) return "none";
    if (s == "Playing") return "playing";
    if (s.starts_with("Update failed:")) return "update_failed";
    if (s.starts_with("Downloading")) return "downloading";
    if (s.starts_with("Building")) return "building";
    if (s.starts_with("Warming") || s.starts_with("Preparing the game's shaders") ||
        s.starts_with("Preparing the pipelines of earlier runs"))
        return "warming";
    if (s.starts_with("Installing tools")) return "installing_tools";
    if (s.starts_with("Uninstalling")) return "uninstalling";
    if (s.starts_with("Moving")) return "moving";
    if (s.starts_with("Extracting")) return "importing";
    if (s.starts_with("Checking")) return "checking";
    if (s == "Waiting for the other build to finish") return "queued";
    // A finished install and update have keys of their own, so the page can
    // tell of them without reading a translated sentence.
    if (s == "Installed: ready to play") return "installed";
    if (s == "Updated: ready to play") return "updated";
    return "other";
}

JobView activity_state(const Job& job) {
    JobView view;
    view.running = job.running;
    view.generation = job.generation;
    view.repo = job.repo;
    view.stage = i18n::translate(job.stage);
    // Taken from the record's own stage, since the translated one would not match the English
    // prefixes.
    view.stage_kind = std::string(stage_kind(job.failed, job.stage));
    view.failed = job.failed;
    view.stoppable = job.running && job.stoppable;
    // Dropped lines count too, so trimming the log does not lower the number.
    view.log_lines = job.log.size() + job.dropped_lines;
    if (job.import_error) view.import_error = i18n::translate(*job.import_error);
    if (job.started_ms != 0) view.started_ms = job.started_ms;
    return view;
}

}  // namespace kelvoranth::jobs
