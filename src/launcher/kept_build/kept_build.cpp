// The kept-build folder: its place, its two records, and the moves and
// clearing that fill and empty it.
#include "launcher/kept_build/kept_build.h"

#include <cerrno>
#include <fstream>
#include <system_error>

#include <fmt/format.h>

#include "launcher/workspace/text.h"
#include "launcher/workspace/workspace.h"
#include "platform/child_process.h"
#include "platform/record_file.h"
#include "platform/utf8_text.h"
#include "records/replace_file.h"

namespace kelvoranth::kept_build {
namespace {

constexpr std::string_view exe_path_file = "exe-path.txt";

// The folder a former program path puts its program (and "D3D12") in. A
// name of "." or ".." would make that folder the home itself or its parent.
std::optional<fs::path> program_folder(const fs::path& program) {
    if (!program.has_filename()) return program;
    if (program.filename() == "." || program.filename() == "..") return std::nullopt;
    return program.parent_path();
}

bool is_admitted(const fs::path& program, const KeptPlace& place) {
    if (!program.is_absolute()) return false;
    const std::optional<fs::path> folder = program_folder(program);
    if (!folder) return false;
    for (const fs::path& home : place.homes)
        if (workspace::is_contained(*folder, home)) return true;
    return false;
}

}  // namespace

KeptPlace kept_place_in(const fs::path& data_dir, std::string_view slug) {
    return KeptPlace{data_dir / "previous" / slug, {data_dir / "repos" / slug, data_dir / "target" / slug}};
}

KeptPlace kept_place(const workspace::Workspace& workspace, std::string_view repo) {
    return KeptPlace{workspace.previous_dir(repo), workspace.project_dirs(repo)};
}

std::expected<void, std::string> write_file_or_message(const fs::path& file, std::string_view bytes) {
    // Made aside and renamed: a link planted at a record's place is replaced,
    // never written through, so a record write never lands outside.
    return platform::write_record(file, bytes);
}

std::optional<std::string> read_text_trimmed(const fs::path& file) {
    const auto bytes = platform::read_record(file);
    if (!bytes || !*bytes || !platform::is_valid_utf8(**bytes)) return std::nullopt;
    return std::string(workspace::trim_unicode(**bytes));
}

std::optional<fs::path> read_exe_path_record(const KeptPlace& place) {
    const std::optional<std::string> text = read_text_trimmed(place.folder / exe_path_file);
    if (!text || text->empty()) return std::nullopt;
    fs::path program(*text);
    if (!is_admitted(program, place)) return std::nullopt;
    return program;
}

std::optional<std::string> previous_build_info(const KeptPlace& place) {
    const std::optional<fs::path> program = read_exe_path_record(place);
    if (!program || !program->has_filename()) return std::nullopt;
    // A link in the kept folder is no kept program: keeping moves only files.
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(place.folder / program->filename(), ec))) return std::nullopt;
    return read_text_trimmed(place.folder / "built-from.txt").value_or(std::string());
}

std::expected<void, std::string> move_all_or_undo(const std::vector<Move>& moves) {
    for (std::size_t i = 0; i < moves.size(); ++i) {
        std::error_code ec;
        fs::rename(moves[i].first, moves[i].second, ec);
        if (!ec) continue;
        for (std::size_t done = i; done-- > 0;) {
            std::error_code ignored;
            fs::rename(moves[done].second, moves[done].first, ignored);
        }
        return std::unexpected(fmt::format("could not move {} to {}: {}", moves[i].first.string(),
                                           moves[i].second.string(), platform::error_code_text(ec)));
    }
    return {};
}

std::expected<void, std::string> clear_previous_build(const fs::path& folder) {
    std::error_code ec;
    fs::remove_all(folder, ec);
    if (ec && ec != std::errc::no_such_file_or_directory)
        return std::unexpected(fmt::format("could not clear {}: {}", folder.string(), platform::error_code_text(ec)));
    return {};
}

}  // namespace kelvoranth::kept_build
