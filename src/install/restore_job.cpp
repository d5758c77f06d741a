/*
 * Exchanges the installed build with the kept one through a single list of renames, then exchanges
 * the text records that go with them. The checks before the list only read, so a missing record or
 * program ends the job with both builds where they were. The saves are backed up before that, and
 * a failed backup ends the job too. The order of the list matters, since each move needs its
 * target name vacated by an earlier one.
 */
#include "install/restore_job.h"

#include <system_error>

#include "launcher/jobs/job_steps.h"
#include "launcher/jobs/services.h"
#include "launcher/kept_build/kept_build.h"
#include "launcher/workspace/workspace.h"
#include "platform/file_tests.h"
#include "saves/save_protection.h"

namespace kelvoranth::install {
namespace {

namespace fs = std::filesystem;

// The suffix goes after the whole name, "game.exe" to "game.exe.swap", so the parked item lies
// beside the kept one under a name of its own.
fs::path with_swap_suffix(const fs::path& path) { return fs::path(path.native() + ".swap"); }

}  // namespace

jobs::Outcome restore_job(jobs::JobContext& context) {
    const workspace::Workspace& ws = *context.services->workspace;
    if (context.settings.save_protection) {
        if (auto backed_up =
                saves::backup_saves_before_change(*context.job, context.changed, context.project, "rollback", ws);
            !backed_up)
            return backed_up;
    }
    if (auto stepped = jobs::set_job_step(*context.job, context.changed, "Restoring the previous build"); !stepped)
        return std::unexpected(stepped.error().message);

    const kept_build::KeptPlace place = kept_build::kept_place(ws, context.project.repo);
    const std::optional<fs::path> current_program = kept_build::read_exe_path_record(place);
    if (!current_program) return std::unexpected(std::string("No previous build is kept for this project."));
    if (!current_program->has_filename()) return std::unexpected(std::string("The kept build has no file name."));
    // The kept program is looked for under the installed program's own file name; a recorded path
    // ending in a separator has none and was refused above.
    const fs::path name = current_program->filename();
    const fs::path kept_program = place.folder / name;
    if (!platform::is_file(kept_program))
        return std::unexpected("The previous build is missing its program (" + kept_program.string() +
                               "). Update again to keep a new one.");

    const fs::path parked_program = with_swap_suffix(kept_program);
    const fs::path current_d3d12 = current_program->parent_path() / "D3D12";
    const fs::path kept_d3d12 = place.folder / "D3D12";
    const fs::path parked_d3d12 = with_swap_suffix(kept_d3d12);
    // These are read before any move, as the list below is built in full from the state on disk
    // now.
    const bool has_current_program = platform::is_file(*current_program);
    const bool has_current_d3d12 = platform::is_folder(current_d3d12);
    const bool has_kept_d3d12 = platform::is_folder(kept_d3d12);

    // The current build is parked under ".swap" names first, so the kept
    // one can take its place before the parked one takes the kept place.
    std::vector<kept_build::Move> moves;
    // With both programs there, the current one goes to "game.exe.swap", the kept one to the
    // installed path, and the parked one to the kept path. With no current program only the kept
    // one moves, and none is kept afterwards.
    if (has_current_program) moves.emplace_back(*current_program, parked_program);
    moves.emplace_back(kept_program, *current_program);
    if (has_current_d3d12) moves.emplace_back(current_d3d12, parked_d3d12);
    if (has_kept_d3d12) moves.emplace_back(kept_d3d12, current_d3d12);
    if (has_current_program) moves.emplace_back(parked_program, kept_program);
    if (has_current_d3d12) moves.emplace_back(parked_d3d12, kept_d3d12);
    if (auto moved = kept_build::move_all_or_undo(moves); !moved) return moved;

    const fs::path current_record = ws.target_dir(context.project.repo) / "built-from.txt";
    const fs::path kept_record = place.folder / "built-from.txt";
    // Both texts are read before either file is written, or the first write would destroy the text
    // the second needs. A missing record reads as empty and is written to the other side as such.
    const std::string current_text = kept_build::read_text_trimmed(current_record).value_or(std::string());
    const std::string kept_text = kept_build::read_text_trimmed(kept_record).value_or(std::string());
    if (auto written = kept_build::write_file_or_message(current_record, kept_text); !written) return written;
    return kept_build::write_file_or_message(kept_record, current_text);
}

}  // namespace kelvoranth::install
