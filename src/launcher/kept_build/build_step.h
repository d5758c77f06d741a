#pragma once
// launcher/kept_build/build_step.h: the note an install or update keeps in
// the build folder while it builds, `build-step.txt`, and the finishing or
// undoing of a build that a kill, a crash or a power cut interrupted. The
// job runner calls `finish_interrupted_build` before every job of the
// project (install, update, restore, play, ...), so the program a play
// starts is always a complete build and the kept build is always what its
// `built-from.txt` says. Any thread; no lock but the note's own.
//
// The note is written by a rename, so a reader sees the old note or the new
// one whole. Without a note nothing was under way, as for every data folder
// of a launcher from before the note. The job holds a lock on
// `build-step.lock` beside it while the note is there, and the lock ends
// with the job's process however it ends: a note whose lock is held is a
// build still running (in another window of the same data folder), which
// nothing finishes or undoes.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "json/json.h"
#include "launcher/kept_build/kept_build.h"
#include "platform/file_lock.h"
#include "platform/record_file.h"
#include "records/text_path.h"

namespace kelvoranth::kept_build {

struct BuildStepNote {
    // "keeping" while an update keeps the old build aside (the build in
    // place untouched, the kept folder half made); "building" from then
    // until cargo made the new build; "built" from then until the build's
    // records are written.
    std::string step;
    // Whether a build was installed when this one began: then a stopped
    // build is never a program to remove.
    bool update = false;
    // The installed program's path (`installed_program_path`) when the
    // build began: an install record naming another one since is the new
    // build's, which cargo completed.
    records::TextPath program;
    // What the new build is made from, for `built-from.txt`; empty when
    // unknown, and then the old record stays.
    std::string built_from;
    // Whether this job kept the build it replaces: only then is the kept
    // build the one to put back. An update that brings nothing new keeps
    // nothing, and the build kept before it is older than the one in place.
    bool kept = false;
    friend bool operator==(const BuildStepNote&, const BuildStepNote&) = default;
};

constexpr auto describe_json(json::Type<BuildStepNote>) {
    return json::record<BuildStepNote>(
        "BuildStepNote", json::required("step", &BuildStepNote::step), json::required("update", &BuildStepNote::update),
        json::required("program", &BuildStepNote::program), json::required("built_from", &BuildStepNote::built_from),
        json::defaulted("kept", &BuildStepNote::kept));
}

inline constexpr std::string_view step_keeping = "keeping";
inline constexpr std::string_view step_building = "building";
inline constexpr std::string_view step_built = "built";

[[nodiscard]] fs::path build_step_path(const fs::path& build_folder);
// Replaces the note; "could not write <path>: <error>".
[[nodiscard]] std::expected<void, std::string> write_build_step(const fs::path& build_folder, const BuildStepNote& note);
// None when there is no note; the refusal when it is no note this launcher
// wrote (a link, no regular file, too large, torn, a step it never writes,
// a program outside the build folder or under a link in it).
[[nodiscard]] std::expected<std::optional<BuildStepNote>, platform::RecordRefusal> read_build_step_checked(
    const fs::path& build_folder);
// The same, with a refused note read as none.
[[nodiscard]] std::optional<BuildStepNote> read_build_step(const fs::path& build_folder);
// A missing note is success; "could not remove <path>: <error>".
[[nodiscard]] std::expected<void, std::string> clear_build_step(const fs::path& build_folder);
// The lock a job holds while its note is there, in the existing build
// folder; none while another job holds it; the system's words when it
// cannot be taken.
[[nodiscard]] std::expected<std::optional<platform::FileLock>, std::string> claim_build_folder(
    const fs::path& build_folder);

// With no note, or one whose job still runs: none. A note that is refused
// is set aside, and the answer is the line that says so. A build that cargo
// completed ("built", or an install record naming a program other than the
// noted one) is finished: its `built-from.txt` and build activity written.
// One that it did not is undone, as far as the job had gone: a keep cut
// short leaves the build in place and no kept build; the program an update
// kept (and its "D3D12") is put back where the old build stood; a first
// install's program is removed so that nothing half built counts as
// installed. Then the note goes, and the answer is the one line the job
// logs about it.
[[nodiscard]] std::expected<std::optional<std::string>, std::string> finish_interrupted_build(
    const KeptPlace& place, const fs::path& build_folder);

// At start-up, before anything asks whether a project is installed: every
// update cut short with its program missing (cargo removes the old one just
// before it writes the new) gets its kept program back in place. The notes
// stay, so each project's next job still tells of its update.
void return_missing_programs(const fs::path& data_dir);

}  // namespace kelvoranth::kept_build
