// A program in the project's files: the choice among the clone's programs
// and the records of its install in place.
#include "install/project_program.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <tuple>

#include <fmt/format.h>

#include "install/agility_exports.h"
#include "install/buildability.h"
#include "launcher/activity/build_activity.h"
#include "launcher/jobs/job_steps.h"
#include "launcher/workspace/slug.h"
#include "launcher/workspace/workspace.h"
#include "platform/handles.h"
#include "platform/program_kind.h"
#include "platform/utf8_text.h"
#include "records/text_path.h"

namespace kelvoranth::install {
namespace {

// Plain ranges, so neither the locale nor a negative `char` matters: each byte of a non-ASCII
// UTF-8 letter lies outside all three and is refused.
bool is_ascii_alnum(char c) noexcept {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
char ascii_lower(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Works byte by byte and changes A to Z alone, so the length stays the same and UTF-8 sequences
// pass through whole.
std::string ascii_lowered(std::string_view text) {
    std::string out(text);
    std::ranges::transform(out, out.begin(), ascii_lower);
    return out;
}

// Lower-case ASCII letters and digits only.
std::string reduced(std::string_view text) {
    // "Dusk-Racer 2" becomes "duskracer2". A text without a single ASCII letter or digit becomes
    // empty, which the callers have to allow for.
    std::string out;
    for (const char c : text)
        if (is_ascii_alnum(c)) out.push_back(ascii_lower(c));
    return out;
}

struct Candidate {
    // Lower is better: 0 when the reduced stem equals a hint, 1 when one contains the other, 2
    // when it relates to none.
    int score = 2;
    // 0 for the top folder, 1 for one folder down; a number so that it can take part in the sort.
    int in_sub_folder = 0;
    // Relative to the top folder and in the file's own letter case, unlike `stem`.
    fs::path path;
    bool windows = false;  // a ".exe"; otherwise this system's own kind
    std::string stem;      // lower case, as named; ties a ".exe" to its native twin
};

// Expects `stem` already reduced like the hints. With the hint "duskracer", the stem "duskracer"
// scores 0, "duskracer64" and "racer" score 1, and "editor" scores 2.
int score_of(std::string_view stem, const std::vector<std::string>& hints) {
    if (std::ranges::find(hints, stem) != hints.end()) return 0;
    // An empty text is found inside every string, so without this line a stem that reduced to
    // nothing would count as related to any hint.
    if (stem.empty()) return 2;
    const bool related = std::ranges::any_of(hints, [&](const std::string& hint) {
        return stem.find(hint) != std::string_view::npos || hint.find(stem) != std::string::npos;
    });
    return related ? 1 : 2;
}

// With `reduce` the caller passes a reduced name and each word is reduced to match: "vc_redist" is
// then looked for as "vcredist", since an underscore could no longer be found in the name. Either
// way a word counts anywhere inside the name.
bool names_skip_word(std::string_view name, bool reduce) {
    return std::ranges::any_of(program_skip_words, [&](std::string_view word) {
        return reduce ? name.find(reduced(word)) != std::string_view::npos : name.find(word) != std::string_view::npos;
    });
}

// This system's own programs carry no extension to tell them by: their
// first bytes do. A shared library is ELF too, but nothing to start.
bool is_native_program(const fs::path& file, std::string_view lowered_name) {
    // The name is tested before the file is opened. "libfoo.so" meets the first test and
    // "libfoo.so.1" the second.
    if (lowered_name.ends_with(".so") || lowered_name.find(".so.") != std::string_view::npos) return false;
    return platform::program_file_kind(file) == platform::ProgramKind::Elf;
}

// One folder's programs; its own folders (links never) go to `sub_folders`.
void read_folder(const fs::path& top, const fs::path& folder, int in_sub_folder, const std::vector<std::string>& hints,
                 std::vector<Candidate>& candidates, std::vector<fs::path>* sub_folders) {
    // A folder that cannot be opened adds no candidates and is not reported; the choice goes on
    // with what the other folders gave.
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error) return;
    for (const fs::directory_entry& entry : entries) {
        const std::string name = ascii_lowered(platform::path_display_text(entry.path().filename()));
        if (name.starts_with('.')) continue;
        std::error_code status_error;
        // `symlink_status` describes the link itself, so a link to a folder is not a folder here
        // and is never descended into. That keeps the search inside the clone's own tree.
        const bool is_folder = fs::is_directory(entry.symlink_status(status_error));
        if (is_folder) {
            if (sub_folders != nullptr && !names_skip_word(name, false)) sub_folders->push_back(entry.path());
            continue;
        }
        // The last dot counts: "game.v2.exe" has the extension "exe" and the stem "game.v2". The
        // test for `npos` must come first, because a native program often has no dot at all.
        const std::size_t dot = name.rfind('.');
        const bool windows_program = dot != std::string::npos && std::string_view(name).substr(dot + 1) == "exe";
        // A ".exe" is accepted by name alone; any other file has its kind read from disk.
        if (!windows_program && !is_native_program(entry.path(), name)) continue;
        if (names_skip_word(reduced(name), true)) continue;
        // Taken from the top folder, not from `folder`, so a program one folder down keeps that
        // folder's name: "bin/game.exe".
        const fs::path relative = entry.path().lexically_relative(top);
        if (relative.empty() || *relative.begin() == "..") continue;
        // Without a dot, `dot` is `npos` and the stem is the whole name. The view points into
        // `name`, so the candidate gets a string of its own.
        const std::string_view stem = std::string_view(name).substr(0, dot);
        candidates.push_back(
            {score_of(reduced(stem), hints), in_sub_folder, relative, windows_program, std::string(stem)});
    }
}

// A game that ships "game.exe" beside a native "game" ships one program in
// two builds: they count once, as this system's own.
void merge_twins(std::vector<Candidate>& candidates) {
    // Holds copies rather than pointers, because `erase_if` moves candidates about while the
    // predicate is still searching this list.
    std::vector<std::pair<fs::path, std::string>> natives;
    for (const Candidate& candidate : candidates)
        if (!candidate.windows) natives.emplace_back(candidate.path.parent_path(), candidate.stem);
    // Folder and unreduced stem must both match: "bin/game.exe" goes when "bin/game" exists, but
    // stays beside a top-level "game" or a "bin/my-game".
    std::erase_if(candidates, [&](const Candidate& exe) {
        return exe.windows && std::ranges::find(natives, std::pair{exe.path.parent_path(), exe.stem}) != natives.end();
    });
}

// Sorted by score, then top folder first, then path: the first, unless it
// relates to no hint or the second is as good.
std::optional<fs::path> clear_winner(std::vector<Candidate> candidates) {
    // The path as last key gives a fixed order whatever order the directory listing had. It never
    // decides the winner, as the test for a tie below leaves it out.
    std::ranges::sort(candidates, [](const Candidate& a, const Candidate& b) {
        return std::tie(a.score, a.in_sub_folder, a.path) < std::tie(b.score, b.in_sub_folder, b.path);
    });
    // Needs at least two candidates; `choose_repo_program` deals with none and one before it calls
    // this.
    const Candidate& first = candidates[0];
    const Candidate& second = candidates[1];
    if (first.score == 2) return std::nullopt;
    // A score of 1 in the top folder beats a score of 1 one folder down, and a 0 down there beats
    // both. Two with a score of 1 in the same depth give no winner.
    if (first.score == second.score && first.in_sub_folder == second.in_sub_folder) return std::nullopt;
    return first.path;
}

// Creates or empties the file, then writes until nothing is left. The error text is copied at
// once, since a later call may change both `errno` and the buffer of `strerror`.
std::expected<void, std::string> write_text(const fs::path& file, std::string_view text) {
    const platform::UniqueFd out(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!out) return std::unexpected(std::string(std::strerror(errno)));
    while (!text.empty()) {
        // One call may take only part of the text. The loop drops the bytes that went out and goes
        // on with the rest; an interrupted call is simply repeated.
        const ssize_t put = ::write(out.get(), text.data(), text.size());
        if (put < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(std::string(std::strerror(errno)));
        }
        text.remove_prefix(static_cast<std::size_t>(put));
    }
    return {};
}

}  // namespace

std::vector<std::string> repo_program_hints(const records::Project& project) {
    std::vector<std::string> hints;
    // A name with no ASCII letters or digits reduces to nothing and is dropped here. An empty hint
    // would be found in every stem and make each program look related.
    for (const std::string& text : {link_last_segment(project.repo), project.name})
        if (std::string hint = reduced(text); !hint.empty()) hints.push_back(std::move(hint));
    return hints;
}

std::optional<fs::path> choose_repo_program(const records::Project& project, const fs::path& folder) {
    const std::vector<std::string> hints = repo_program_hints(project);
    std::vector<Candidate> candidates;
    std::vector<fs::path> sub_folders;
    read_folder(folder, folder, 0, hints, candidates, &sub_folders);
    // The null pointer is what stops the search at one level: folders met in this pass are
    // skipped, not collected.
    for (const fs::path& sub_folder : sub_folders) read_folder(folder, sub_folder, 1, hints, candidates, nullptr);

    // Must come before the counting: "game" and "game.exe" side by side are then one candidate,
    // chosen at once, and not an undecided pair.
    merge_twins(candidates);
    if (candidates.empty()) return std::nullopt;
    if (candidates.size() == 1) return candidates.front().path;
    if (auto winner = clear_winner(candidates)) return winner;
    // A lone Windows program was always chosen alone; a native helper beside
    // it does not make the choice unclear.
    const auto windows = std::ranges::count_if(candidates, &Candidate::windows);
    // With an ELF "helper" and "launcher.exe", neither related to a hint, there is no clear
    // winner, yet exactly one ".exe", so that one is chosen. The count of one guarantees that
    // `find_if` finds it.
    if (windows == 1) return std::ranges::find_if(candidates, &Candidate::windows)->path;
    return std::nullopt;
}

bool is_runtime_program(const fs::path& clone, const fs::path& program, help_cache::HelpCache& help) {
    // The tests run from cheap to dear: the name, then the file's exports, and the help is asked
    // for only when both exports are there.
    if (workspace::is_quastel_program(program)) return true;
    const fs::path full = clone / program;
    return program_exports_agility_version(full) && help.subcommand_help(full, "run").has_value();
}

std::expected<RepoProgramRecords, std::string> repo_program_records(std::string_view repo, const fs::path& program,
                                                                    std::string commit, bool quastel) {
    // Relative to target/<slug>, so two steps up reach the folder that holds both "target" and
    // "repos". `program` must be relative: joining an absolute path would throw away everything
    // before it.
    auto executable = records::TextPath::from_path(fs::path("..") / ".." / "repos" / workspace::slug(repo) / program);
    if (!executable) return std::unexpected(std::move(executable.error()));
    auto asset = records::TextPath::from_path(program.filename());
    if (!asset) return std::unexpected(std::move(asset.error()));
    RepoProgramRecords records;
    records.install = {.executable = std::move(*executable), .quastel = quastel};
    // The tag takes a copy of `commit` here; the move into `built_from` has to stay after it, or
    // the tag could end up empty.
    records.release = {.tag = commit, .asset = asset->text(), .kind = release::InstallKind::repo, .source = {}};
    records.built_from = std::move(commit);
    return records;
}

std::expected<void, std::string> install_repo_program(
    Guarded<jobs::Job>& job, const jobs::ChangeSignal& changed, const records::Project& project, bool is_update,
    const fs::path& clone, const fs::path& build_folder, const fs::path& program, const CommitReader& commit,
    help_cache::HelpCache& help) {
    (void)jobs::set_job_step(job, changed, repo_program_step);
    // Nothing of the clone is copied: the program is started where it is.
    (void)jobs::append_job_line_and_signal(job, changed,
                                           fmt::format("Installing {} from the program in its repository: {}.",
                                                       project.name, platform::path_display_text(program)));
    std::error_code error;
    fs::create_directories(build_folder, error);
    if (error) return std::unexpected(error.message());

    // An empty `std::function` throws when called, hence the test. Without a reader the commit is
    // empty, and the install goes on with an empty tag.
    auto records = repo_program_records(project.repo, program, commit ? commit() : std::string(),
                                        is_runtime_program(clone, program, help));
    if (!records) return std::unexpected(std::move(records.error()));
    // From here a failed record ends the install with its error. Both are written before the notes
    // below, which may fail without undoing anything.
    if (auto written = records::write_rust_install(build_folder, records->install); !written) return written;
    if (auto written = release::write_record_file(build_folder, records->release); !written) return written;

    auto noted = write_text(build_folder / activity::built_from_file, records->built_from);
    // Runs only when the commit was written, so `noted` keeps the text of the first failure and
    // one line in the log covers both steps.
    if (noted) noted = activity::record_build(build_folder, is_update);
    if (!noted)
        (void)jobs::append_job_line_and_signal(job, changed,
                                               fmt::format("Could not record the install: {}", noted.error()));
    return {};
}

}  // namespace kelvoranth::install
