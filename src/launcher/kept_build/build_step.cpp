// The build-step note and the finishing or undoing of a build it shows was
// cut short.
#include "launcher/kept_build/build_step.h"

#include <system_error>

#include <fmt/format.h>

#include "launcher/activity/build_activity.h"
#include "platform/child_process.h"
#include "platform/file_tests.h"
#include "platform/record_file.h"
#include "records/replace_file.h"
#include "records/rust_install.h"

namespace kelvoranth::kept_build {
namespace {

constexpr std::string_view note_file = "build-step.txt";
constexpr std::string_view lock_file = "build-step.lock";

std::string what_was_stopped(const BuildStepNote& note) {
    return note.update ? "The last update of this project was stopped" : "The last install of this project was stopped";
}

// The build was complete: only its records were missing.
std::expected<std::string, std::string> finish_complete(const fs::path& build_folder, const BuildStepNote& note) {
    if (!note.built_from.empty()) {
        if (auto written = write_file_or_message(records::built_from_file(build_folder), note.built_from); !written)
            return std::unexpected(written.error());
        if (auto recorded = activity::record_build(build_folder, note.update); !recorded)
            return std::unexpected(recorded.error());
    }
    return what_was_stopped(note) + " after its build was complete; that build is now recorded as installed.";
}

std::expected<std::string, std::string> undo_incomplete(const KeptPlace& place, const BuildStepNote& note,
                                                        const fs::path& build_folder) {
    if (note.step == step_keeping) {
        // Keeping only adds names in the kept folder; what it left there
        // half made is no build to offer.
        if (auto cleared = clear_previous_build(place.folder); !cleared) return std::unexpected(cleared.error());
        return what_was_stopped(note) + " before its new build began; the build in place is unchanged.";
    }
    // Looked at again now: a folder on its way may have become a link since
    // the note was read.
    const std::optional<fs::path> program = platform::path_inside(build_folder, note.program.path());
    if (!program) return std::unexpected(platform::record_not_ours(build_step_path(build_folder)).sentence);
    if (!note.update) {
        // Cargo may have written the program before the build was done.
        std::error_code ec;
        if (fs::is_regular_file(fs::symlink_status(*program, ec))) {
            fs::remove(*program, ec);
            if (ec)
                return std::unexpected(
                    fmt::format("could not remove {}: {}", program->string(), platform::error_code_text(ec)));
        }
        return what_was_stopped(note) + " before its build was complete; nothing of it counts as installed.";
    }
    const std::string stopped = what_was_stopped(note) + " before its new build was complete; ";
    if (note.kept) {
        auto returned = return_kept_build(place);
        if (!returned) return std::unexpected(returned.error());
        if (*returned) return stopped + "the old build is back in place.";
    }
    if (platform::is_file(*program)) return stopped + "the old build is still in place.";
    return stopped + "no old build was kept to put back, so it needs installing again.";
}

}  // namespace

fs::path build_step_path(const fs::path& build_folder) { return build_folder / note_file; }

std::expected<void, std::string> write_build_step(const fs::path& build_folder, const BuildStepNote& note) {
    auto text = json::store_compact(note);
    if (!text) return std::unexpected(text.error().message);
    if (auto written = records::replace_file(build_folder, note_file, "build-step", *text); !written)
        return std::unexpected(
            fmt::format("could not write {}: {}", build_step_path(build_folder).string(), written.error()));
    return {};
}

std::expected<std::optional<BuildStepNote>, platform::RecordRefusal> read_build_step_checked(
    const fs::path& build_folder) {
    const fs::path file = build_step_path(build_folder);
    auto text = platform::read_record(file);
    if (!text) return std::unexpected(std::move(text.error()));
    if (!*text) return std::nullopt;
    auto note = json::read_text<BuildStepNote>(**text);
    // The program it names is the one a stopped install removes: only a
    // place inside the build folder, reached without passing a link.
    if (!note || (note->step != step_keeping && note->step != step_building && note->step != step_built) ||
        !platform::path_inside(build_folder, note->program.path()))
        return std::unexpected(platform::record_not_ours(file));
    return *std::move(note);
}

std::optional<BuildStepNote> read_build_step(const fs::path& build_folder) {
    auto note = read_build_step_checked(build_folder);
    if (!note) return std::nullopt;
    return *std::move(note);
}

std::expected<void, std::string> clear_build_step(const fs::path& build_folder) {
    std::error_code ec;
    fs::remove(build_step_path(build_folder), ec);
    if (ec && ec != std::errc::no_such_file_or_directory)
        return std::unexpected(fmt::format("could not remove {}: {}", build_step_path(build_folder).string(),
                                           platform::error_code_text(ec)));
    return {};
}

std::expected<std::optional<platform::FileLock>, std::string> claim_build_folder(const fs::path& build_folder) {
    // Nothing planted there may stop every later build: it goes aside.
    (void)platform::set_aside_if_planted(build_folder / lock_file);
    auto taken = platform::FileLock::try_take(build_folder / lock_file, platform::LockKind::exclusive);
    if (!taken) return std::unexpected(std::move(taken.error().text));
    return std::move(*taken);
}

std::expected<std::optional<std::string>, std::string> finish_interrupted_build(const KeptPlace& place,
                                                                                const fs::path& build_folder) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(build_step_path(build_folder), ec))) return std::nullopt;
    auto claim = claim_build_folder(build_folder);
    if (!claim) return std::unexpected(std::move(claim.error()));
    if (!*claim) return std::nullopt;
    auto checked = read_build_step_checked(build_folder);
    if (!checked) {
        // A note that fails the checks tells nothing to act on; it must not
        // stay to be read again by every job.
        return platform::set_record_aside(build_step_path(build_folder), checked.error());
    }
    if (!*checked) return std::nullopt;
    const std::optional<BuildStepNote>& note = *checked;
    // The install record is written only once cargo's build succeeded.
    const fs::path program = records::installed_program_path(build_folder);
    const bool complete = note->step == step_built || program != note->program.path();
    auto line = complete ? finish_complete(build_folder, *note) : undo_incomplete(place, *note, build_folder);
    if (!line) return std::unexpected(std::move(line.error()));
    if (auto cleared = clear_build_step(build_folder); !cleared) return std::unexpected(cleared.error());
    return std::move(*line);
}

void return_missing_programs(const fs::path& data_dir) {
    std::error_code ec;
    // Stepped by hand: a folder that cannot be read ends the walk, never the start.
    for (fs::directory_iterator entry(data_dir / "target", ec); !ec && entry != fs::directory_iterator();
         entry.increment(ec)) {
        const fs::path build_folder = entry->path();
        std::error_code ignored;
        if (!fs::exists(fs::symlink_status(build_step_path(build_folder), ignored))) continue;
        const auto claim = claim_build_folder(build_folder);
        if (!claim || !*claim) continue;
        const std::optional<BuildStepNote> note = read_build_step(build_folder);
        if (!note || !note->kept || note->step != step_building || platform::is_file(note->program.path())) continue;
        // A failure leaves it to the project's next job, which says why.
        (void)return_kept_build(kept_place_in(data_dir, build_folder.filename().string()));
    }
}

}  // namespace kelvoranth::kept_build
