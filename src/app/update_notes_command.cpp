// The `project_update_notes` command of `LauncherSink`: the two commits are
// read under the state lock, the comparison is asked without it.
#include <exception>
#include <optional>
#include <string>

#include "app/launcher_sink.h"
#include "launcher/answers/answers.h"
#include "launcher/workspace/text.h"
#include "net/services/net_services.h"
#include "platform/utf8_text.h"
#include "records/release.h"
#include "records/replace_file.h"
#include "records/rust_install.h"
#include "view/status/project_queries.h"
#include "view/status/project_status.h"

namespace kelvoranth::app {
namespace {

// Only the error half is built, so the same call can end both `notes_request` and the command,
// whose success types differ.
std::unexpected<std::string> word(std::string_view state_word) { return std::unexpected(std::string(state_word)); }

// Which two commits to compare for the project, or "unavailable".
std::expected<update_notes::NotesRequest, std::string> notes_request(const state::LauncherState& state,
                                                                     const std::string& repo) {
    // `project` below is an iterator into this local list, so the list must stay alive until the
    // request is built.
    const std::vector<records::Project> projects = status::all_projects(state);
    const auto project = std::ranges::find(projects, repo, &records::Project::repo);
    if (project == projects.end()) return word(update_notes::unavailable_word);
    // A build folder without an install record goes on to the next checks; only a record of a kind
    // other than `repo` ends here.
    const std::filesystem::path build_folder = state.workspace->target_dir(repo);
    // A build installed from a release file has no commit to compare.
    if (auto record = release::read_record_file(build_folder); record && record->kind != release::InstallKind::repo)
        return word(update_notes::unavailable_word);
    std::optional<std::string> head = status::installed_build_source(state, *project);
    if (!head) return word(update_notes::unavailable_word);
    const std::optional<std::string> built = records::read_whole_file(records::built_from_file(build_folder));
    if (!built) return word(update_notes::unavailable_word);
    // Trimming keeps a line end in the file out of the commit: "3f2a\n" becomes "3f2a".
    const std::string base(workspace::trim_unicode(platform::lossy_utf8(*built)));
    // The fields go by position, and base and head are both strings: swapping them would still
    // compile but turn the comparison round.
    return update_notes::NotesRequest{repo, base, project->branch, std::move(*head)};
}

answers::UpdateNotesAnswer answer_of(const update_notes::UpdateNotes& notes) {
    answers::UpdateNotesAnswer answer{notes.base,  notes.head,    notes.url,      notes.total,
                                      notes.files, notes.partial, notes.category, {}};
    // The list starts out empty in the initializer above and is filled here in the order the notes
    // give.
    for (const update_notes::NoteCommit& commit : notes.commits)
        answer.commits.push_back(answers::NoteCommit{commit.sha, commit.title, commit.parent_count});
    return answer;
}

}  // namespace

CommandResult LauncherSink::update_notes(const std::string& repo) {
    // Without network services the base class answers, and the state is never locked.
    if (!net_) return CommandSink::update_notes(repo);
    try {
        // Declared outside the block so that the result outlives the lock, which is released at
        // the closing brace before `notes_for` runs.
        std::expected<update_notes::NotesRequest, std::string> request;
        {
            auto state = shared_->state.lock();
            if (!state) return word(update_notes::unavailable_word);
            request = notes_request(**state, repo);
        }
        if (!request) return std::unexpected(std::move(request.error()));
        update_notes::NotesOutcome notes = update_notes::notes_for(*net_, *request);
        // An error from the comparison is passed on in its own words, whereas an exception becomes
        // the unavailable word.
        if (!notes) return std::unexpected(std::move(notes.error()));
        return answers::update_notes_text(answer_of(*notes));
    } catch (const std::exception&) {
        // A failure of the blocking step, whatever its cause.
        return word(update_notes::unavailable_word);
    }
}

}  // namespace kelvoranth::app
