/*
 * Swaps a project's current build with the one kept from before. restore_body works out the paths
 * from exe-path.txt, lists the renames that exchange the program and its D3D12 folder, and hands
 * them to move_all_or_undo. Once the files have moved, it exchanges the two built-from.txt
 * records. As the build replaced is kept in turn, a second restore can bring it back.
 */
#include "launcher/project_jobs/restore_job.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "launcher/jobs/job_steps.h"
#include "launcher/workspace/text.h"
#include "launcher/workspace/workspace.h"
#include "platform/file_tests.h"

namespace kelvoranth::project_jobs {
namespace {

namespace fs = std::filesystem;

// A file that is missing, cannot be opened or is blank gives the same empty string; callers cannot
// tell these apart.
std::string read_text_trimmed(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return std::string(workspace::trim_unicode(text.str()));
}

std::expected<void, std::string> write_file_or_message(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (out) out << text;
    // Closing flushes what is still buffered, so a full disk may show only here; the stream is
    // tested after it for that reason.
    if (out) out.close();
    if (!out) {
        const std::error_code ec(errno, std::generic_category());
        return std::unexpected("could not write " + file.string() + ": " + ec.message());
    }
    return {};
}

bool is_folder(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

}  // namespace

// Runs the renames in order and stops at the first failure. The order matters, as a later move may
// need a path that an earlier one vacated.
std::expected<void, std::string> move_all_or_undo(const std::vector<Move>& moves) {
    for (std::size_t i = 0; i < moves.size(); ++i) {
        std::error_code ec;
        fs::rename(moves[i].first, moves[i].second, ec);
        if (!ec) continue;
        // Undoes in reverse, beginning with the last move that succeeded: if the move at index 2
        // fails, 1 and then 0 are turned back. Errors here are ignored, and the message tells of
        // the first failure.
        for (std::size_t j = i; j-- > 0;) {
            std::error_code back;
            fs::rename(moves[j].second, moves[j].first, back);
        }
        return std::unexpected("could not move " + moves[i].first.string() + " to " + moves[i].second.string() + ": " +
                               ec.message());
    }
    return {};
}

jobs::Outcome restore_body(jobs::JobContext& context) {
    if (context.settings.save_protection) return std::unexpected(std::string(no_save_backup_text));
    if (auto stepped = jobs::set_job_step(*context.job, context.changed, "Restoring the previous build"); !stepped)
        return std::unexpected(stepped.error().message);

    const auto& ws = *context.services->workspace;
    const fs::path build = ws.target_dir(context.project.repo);
    const fs::path previous = ws.previous_dir(context.project.repo);
    // Holds the path the program belongs at. Its file name also locates the kept copy inside the
    // previous folder, and it stays right after the swap, so it is not rewritten.
    const std::string stored = read_text_trimmed(previous / "exe-path.txt");
    if (stored.empty()) return std::unexpected(std::string("No previous build is kept for this project."));
    const fs::path current_program(stored);
    if (!current_program.has_filename()) return std::unexpected(std::string("The kept build has no file name."));
    const fs::path name = current_program.filename();
    const fs::path kept_program = previous / name;
    if (!platform::is_file(kept_program))
        return std::unexpected("The previous build is missing its program (" + kept_program.string() +
                               "). Update again to keep a new one.");

    const fs::path parked_program = previous / (name.string() + ".swap");
    const fs::path current_d3d = current_program.parent_path() / "D3D12";
    const fs::path kept_d3d = previous / "D3D12";
    const fs::path parked_d3d = previous / "D3D12.swap";
    // Tested before the list is built, because the moves themselves change what exists. Each
    // optional part is moved only if present, so a missing one does not fail the restore.
    const bool a = platform::is_file(current_program);
    const bool b = is_folder(current_d3d);
    const bool c = is_folder(kept_d3d);

    std::vector<Move> moves;
    // Renaming cannot exchange two paths directly, so the current item is parked under a ".swap"
    // name, the kept one takes its place, and the parked one becomes the kept one. With everything
    // present that is six moves; with only the kept program, one.
    if (a) moves.emplace_back(current_program, parked_program);
    moves.emplace_back(kept_program, current_program);
    if (b) moves.emplace_back(current_d3d, parked_d3d);
    if (c) moves.emplace_back(kept_d3d, current_d3d);
    if (a) moves.emplace_back(parked_program, kept_program);
    if (b) moves.emplace_back(parked_d3d, kept_d3d);
    if (auto moved = move_all_or_undo(moves); !moved) return moved;

    const fs::path current_record = build / "built-from.txt";
    const fs::path kept_record = previous / "built-from.txt";
    // Both records are read before either is written, or the first write would destroy the text
    // the second needs. A missing record reads as empty and is written as an empty file on the
    // other side.
    const std::string current_text = read_text_trimmed(current_record);
    const std::string kept_text = read_text_trimmed(kept_record);
    if (auto written = write_file_or_message(current_record, kept_text); !written) return written;
    return write_file_or_message(kept_record, current_text);
}

}  // namespace kelvoranth::project_jobs
