/*
 * Brings a finished job to rest: settles its record, saves its log and refreshes what the launcher
 * remembers about the project. end_job drives the rest, fixing the stage text first because the
 * log heading and the history file name are both made from it. The job's lock is taken afresh for
 * each short use, so the record can change between them. The running mark falls last, so whoever
 * sees it down finds the logs and refreshed entries already dealt with.
 */
#include <algorithm>
#include <system_error>
#include <vector>

#include "launcher/jobs/build_activity_entry.h"
#include "launcher/jobs/job_run.h"
#include "launcher/jobs/log_files.h"
#include "launcher/jobs/services.h"
#include "launcher/workspace/slug.h"
#include "launcher/workspace/text.h"
#include "launcher/workspace/workspace.h"
#include "platform/clock.h"
#include "privacy/visible_text.h"
#include "records/utf8.h"
#include "records/verdict_file.h"

namespace kelvoranth::jobs {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t saved_log_lines = 2000;
constexpr std::size_t kept_history_files = 30;

// Keeps the last 30 log paths in text order. That keeps the newest as long as the stamps that open
// the names sort by time. A path that is not valid UTF-8 is neither counted nor removed.
void prune_history(const fs::path& folder) {
    std::error_code ec;
    std::vector<std::string> logs;
    // The error_code forms end the loop on a failure instead of throwing.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string text = it->path().string();
        if (records::is_valid_utf8(text) && text.ends_with(".log")) logs.push_back(text);
    }
    // A listing that broke off partway can still be pruned: each path removed has 30 later ones
    // among those gathered, so it could not be among the last 30 of the full folder either.
    if (ec && logs.empty()) return;
    std::sort(logs.begin(), logs.end());
    // With 32 logs, indexes 0 and 1 go. Adding on the left, instead of subtracting from the size,
    // keeps a folder of fewer than 30 from wrapping around.
    for (std::size_t i = 0; i + kept_history_files < logs.size(); ++i) fs::remove(logs[i], ec);
}

std::string job_log_text(std::string_view stage, const std::vector<std::string>& lines) {
    std::string text = "== " + utc_clock_text(platform::clock().system_now()) + " | " +
                       std::string(workspace::trim_unicode(stage)) + "\n";
    // The newest lines are the ones kept: of 2500, saving starts at index 500.
    const std::size_t first = lines.size() > saved_log_lines ? lines.size() - saved_log_lines : 0;
    for (std::size_t i = first; i < lines.size(); ++i) text += lines[i] + "\n";
    return text;
}

// Does nothing when the job left no harness result. The job's lock is held through the file write,
// so the result, its file path and the log line change together for other holders of the lock.
void write_harness_verdict(JobContext& context, const fs::path& data_dir, const std::string& slug,
                           const std::vector<std::string>& private_values) {
    auto held = context.job->lock();
    if (!held || !(*held)->harness_result) return;
    const harness::Scrubber scrub = [&](std::string_view text) {
        return privacy::scrub_private_tokens(text, private_values);
    };
    auto written = harness::write_verdict_file(harness::verdict_folder(data_dir), slug,
                                               (*held)->harness_result->verdict, platform::clock().system_now(), scrub);
    if (written) {
        (*held)->harness_result->file = *written;
        (*held)->log.push_back("Test harness verdict: " + written->string());
    } else {
        (*held)->log.push_back("Test harness: the verdict could not be written: " + written.error());
    }
}

}  // namespace

// The views point at string literals, so they outlive the context. A kind without a case gets an
// empty text.
std::string_view success_text(const JobContext& context) {
    switch (context.kind.id) {
        case KindId::Install: return context.update ? "Updated: ready to play" : "Installed: ready to play";
        case KindId::Play: return context.settings.standalone ? "Program closed" : "Game closed";
        case KindId::Uninstall: return "Uninstalled";
        case KindId::WarmUp: return "Shaders warmed up: ready to play";
        case KindId::FixAndVerify: return "Checked: everything a known fix covers is in place";
        case KindId::ClearShaderCache: return "Shader cache cleared";
        case KindId::Restore: return "Restored the previous build: ready to play";
        case KindId::DevRun: return "Developer run ended";
        case KindId::Harness: return "Test harness: passed";
        case KindId::OwnLauncher: return "The project's own launcher is open";
    }
    return "";
}

std::string_view failure_text(const JobContext& context) {
    switch (context.kind.id) {
        case KindId::Install:
            return context.update ? "Update failed: the old version is still installed (see the log)"
                                  : "Install failed (see the log)";
        case KindId::Play:
        case KindId::Uninstall: return "Failed";
        case KindId::WarmUp: return "Warm-up failed (see the log)";
        case KindId::FixAndVerify: return "Fix and verify failed (see the log)";
        case KindId::ClearShaderCache: return "Clearing the shader cache failed (see the log)";
        case KindId::Restore: return "Restore failed (see the log)";
        case KindId::DevRun: return "Developer run failed (see the log)";
        case KindId::Harness: return "Test harness: did not pass (see the verdict)";
        case KindId::OwnLauncher: return "The project's own launcher could not be opened (see the log)";
    }
    return "";
}

std::string history_name(std::string_view stamp, std::string_view stage) {
    std::string part = log_file_stem(workspace::trim_unicode(stage));
    // The stem has one ASCII character per original character.
    if (part.size() > 40) part.resize(40);
    const std::size_t begin = part.find_first_not_of('_');
    // A stem of "__ab_" leaves "ab"; one of underscores alone leaves nothing, and the name is then
    // the stamp and a hyphen.
    part = begin == std::string::npos ? std::string() : part.substr(begin, part.find_last_not_of('_') - begin + 1);
    return std::string(stamp) + "-" + workspace::ascii_lower(part);
}

// May throw, for example when memory runs out; run_job catches that, lowers the running mark and
// signals the page itself.
void end_job(JobContext& context, const Outcome& outcome) {
    const JobServices& services = *context.services;
    std::string stage;
    {
        auto held = context.job->lock();
        // A record that cannot be locked gives no stage or log to save, so the signal is all that
        // goes out.
        if (!held) {
            context.changed.raise();
            return;
        }
        Job& job = **held;
        job.pid.reset();
        job.stoppable = false;
        // A stop request outranks the outcome: a body that returned an error because it was
        // stopped is not marked failed and adds no ERROR line.
        if (job.stop_requested) {
            job.stage = "Stopped";
        } else if (outcome) {
            if (context.kind.id == KindId::Uninstall && context.project.archive_exe)
                job.removed_custom = context.project.repo;
            job.stage = std::string(success_text(context));
        } else {
            job.failed = true;
            job.stage = std::string(failure_text(context));
            job.log.push_back("ERROR: " + outcome.error());
        }
        // Copied out so that the lock can be released before the disk work below.
        stage = job.stage;
    }

    const fs::path data_dir = services.workspace->data_dir();
    // The job's own private values and the game folder join those worked out for this machine. The
    // one list then scrubs both the verdict and the saved log.
    std::vector<std::string> extra = context.private_values;
    extra.push_back(records::repair_utf8(context.settings.game_dir));
    const std::vector<std::string> private_values = privacy::redact_personal_values(data_dir, extra, services.machine);
    // Only a slug that names one folder may become a file name; the starter
    // refuses others, so this guards against a context built elsewhere.
    const bool safe_name = workspace::is_safe_repo_key(context.project.repo);
    const std::string slug = workspace::slug(context.project.repo);

    // Has to come before the log is copied, or the line naming the verdict file would be missing
    // from the saved log.
    if (context.kind.id == KindId::Harness && safe_name) write_harness_verdict(context, data_dir, slug, private_values);

    std::vector<std::string> lines;
    // If the record has broken since, the lines stay empty and the saved log is its heading alone.
    if (auto held = context.job->lock()) lines = (*held)->log.copy_from();
    // Plain text whatever wrote its lines: `cli logs` and a player's own
    // look at the file print it again.
    std::string text = privacy::scrub_private_tokens(job_log_text(stage, lines), private_values);
    // Runs after the scrubbing, so private values are matched against the text as it was logged,
    // before this call alters it.
    privacy::make_visible(text);

    if (safe_name) {
        const fs::path logs = data_dir / "logs";
        save_job_log(logs, slug, text);
        // The main log goes by the slug whatever the job's kind. Plays get a second copy in a
        // folder that no other kind writes to here.
        if (context.kind.id == KindId::Play) save_job_log(logs / "play", slug, text);
        if (context.settings.keep_log_history) {
            // Each project has its own history folder, so the limit of 30 counts per project and a
            // busy one does not push out another's logs.
            const fs::path folder = logs / "history" / log_file_stem(slug);
            save_job_log(folder, history_name(utc_file_stamp(platform::clock().system_now()), stage), text);
            prune_history(folder);
        }
    }

    // The outcome is not consulted here: a failed or stopped job may have changed the build folder
    // too, so its entries are refreshed all the same.
    switch (context.kind.id) {
        case KindId::Install:
        case KindId::Uninstall:
        case KindId::Restore:
        case KindId::OwnLauncher: {
            if (services.follow_ups.check_project_update) {
                // The check runs before the lock on the shared map is taken, so readers of other
                // projects' entries do not wait for it. If the map cannot be locked, the result is
                // dropped.
                jobs::UpdateCheck entry = services.follow_ups.check_project_update(context.project, services);
                if (auto checks = context.update_checks->lock()) (**checks)[context.project.repo] = std::move(entry);
            }
            // With the entry gone, a later lookup cannot find the state from before the job.
            if (auto cache = context.installed_cache->lock()) (*cache)->erase(context.project.repo);
            break;
        }
        case KindId::Play: {
            // The play just ran the build: its "not run yet" note and warm-up
            // advice must go now, not with the next update check.
            if (context.project.local_exe) break;
            const fs::path build_folder = services.workspace->target_dir(context.project.repo);
            if (auto checks = context.update_checks->lock()) {
                const auto entry = (*checks)->find(context.project.repo);
                // Just the activity part is replaced, and a project without an entry gets none.
                if (entry != (*checks)->end()) entry->second.activity = read_update_check_activity(build_folder);
            }
            break;
        }
        default: break;
    }

    // Lowered after all the work above and before the signal, so a page that wakes on it reads the
    // final state.
    if (auto held = context.job->lock()) (*held)->running = false;
    context.changed.raise();
}

}  // namespace kelvoranth::jobs
