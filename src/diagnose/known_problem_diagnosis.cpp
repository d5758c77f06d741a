/*
 * Turns the facts in a DiagnoseInput into one list of findings, most with the name of a fix for
 * the fix engine. The checks append to the same list in turn, and later ones read what is there: a
 * manifest symptom is skipped when a document finding already brings its switch, and the log
 * findings are merged last so that repeats of earlier findings drop out. The slow or costly checks
 * run only when the input or the caller asks for them. The folder probe at the end stands on its
 * own and touches the disk.
 */
#include "diagnose/known_problem_diagnosis.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <span>
#include <system_error>

#include "diagnose/doc_hints.h"
#include "diagnose/game_log.h"
#include "install/agility_exports.h"
#include "platform/handles.h"
#include "platform/os_error_classes.h"
#include "platform/program_kind.h"
#include "platform/utf8_text.h"
#include "records/known_problem_matching.h"
#include "records/known_problems.h"
#include "records/replace_file.h"

namespace kelvoranth::diagnose {
namespace {

using Findings = std::vector<LogProblem>;

// `fix_name` is kept as a view, not copied, so it must outlive the finding; the constants in
// namespace `fix` do.
LogProblem built_in(std::string title, std::string advice, std::string_view fix_name, bool heavy = false) {
    LogProblem problem;
    problem.title = std::move(title);
    problem.advice = std::move(advice);
    problem.fix = fix_name;
    problem.heavy = heavy;
    return problem;
}

constexpr std::string_view game_files_search_advice =
    "Fix and verify looks in the chosen folder, under it, on the other drives and under the same path on a drive "
    "that changed letter, and asks for every required file before accepting a folder.";

// Adds one finding at most, and every branch names the same fix. The empty folder is tested first,
// because without a chosen folder the drive flag has nothing to describe.
void check_game_files(const DiagnoseInput& input, Findings& out) {
    if (input.game_files_complete) return;
    if (input.game_dir.empty())
        out.push_back(built_in("No game folder is chosen.",
                               "Choose your game folder with Browse, or let Fix and verify search the drives for every "
                               "required file.",
                               fix::game_files));
    else if (input.game_drive_missing)
        out.push_back(built_in("The drive holding your game files is not connected.",
                               std::string(game_files_search_advice), fix::game_files));
    else
        out.push_back(built_in("Some required game files are missing from the chosen folder.",
                               std::string(game_files_search_advice), fix::game_files));
}

void check_build_tools(const DiagnoseInput& input, Findings& out) {
    // An empty `discover_tools` has to be caught here, since calling an empty std::function
    // throws. Testing `full_check` first also keeps the search for tools out of quick checks.
    if (!input.full_check || !input.discover_tools) return;
    const records::FoundTools tools = input.discover_tools();
    if (tools.git_program && tools.cargo_program && tools.build_tools_ready) return;
    out.push_back(built_in("Building is missing one or more tools.",
                           "Fix and verify installs the missing Git, Rust or c++ build tools and looks again.",
                           fix::build_tools, true));
}

// A line without '=' comes back whole, because substr takes npos as "to the end": "NAME=1" and
// "NAME" both give "NAME".
std::string_view before_equals(std::string_view line) { return line.substr(0, line.find('=')); }

// A document finding already brings this switch (whatever its value).
bool switch_already_offered(const Findings& findings, std::string_view name) {
    return std::ranges::any_of(findings, [&](const LogProblem& found) {
        if (!found.fix_input) return false;
        std::string_view lines = *found.fix_input;
        // Walks the lines by shrinking the view. For "A=1\nB=2" and the name B, the first pass
        // compares A, finds the line feed at 3 and drops 4 bytes; the second compares B and
        // matches. The last line has no line feed, so the comparison must come before the npos
        // test or that line would be missed.
        while (true) {
            const std::size_t line_feed = lines.find('\n');
            if (before_equals(lines.substr(0, line_feed)) == name) return true;
            if (line_feed == std::string_view::npos) return false;
            lines.remove_prefix(line_feed + 1);
        }
    });
}

// These findings carry no fix, so they only inform the player. A manifest that does not load adds
// nothing.
void manifest_symptoms(const DiagnoseInput& input, const std::string& slug, Findings& out) {
    const auto manifest = known_problems::load_known_problems();
    if (!manifest) return;
    for (const known_problems::Entry& entry : known_problems::match_known_problem_symptoms(
             manifest->entries, slug, input.gpu_vendor, input.log_lines, input.launch_env)) {
        // Only findings with a `fix_input` count here, and the ones added below have none. Two
        // manifest entries for the same switch are therefore both listed.
        if (switch_already_offered(out, known_problems::switch_name_of(entry.switch_text))) continue;
        LogProblem problem;
        problem.title = "Known problem reported for this project: " + entry.summary;
        problem.advice = "Setting " + entry.switch_text + " may help (" +
                         std::string(known_problems::status_text(entry.status)) + "). Source: " + entry.source +
                         ". The launcher does not set it; add it to this project's switches yourself if it helps.";
        out.push_back(std::move(problem));
    }
}

void manifest_advice(const DiagnoseInput& input, const std::string& slug, Findings& out) {
    const auto manifest = known_problems::load_known_problems();
    if (!manifest) return;
    for (const known_problems::Entry& entry :
         known_problems::matching_known_problems(manifest->entries, slug, input.pc_summary, input.launch_env)) {
        LogProblem problem;
        problem.title = entry.advice->title(entry.summary);
        problem.advice = entry.advice->detail();
        // The id ties the finding to its manifest entry; the symptom findings above do not carry
        // one.
        problem.known_problem_id = entry.id;
        out.push_back(std::move(problem));
    }
}

// The fix decides before the title. A finding with the fix `cache` repeats an earlier `cache`
// finding under another title, but is kept beside an earlier finding of the same title that names
// a different fix. A finding without a fix goes by title alone, whatever the earlier one's fix.
bool repeats_earlier(const Findings& findings, const LogProblem& problem) {
    return std::ranges::any_of(findings, [&](const LogProblem& earlier) {
        if (problem.fix) return earlier.fix == problem.fix || (!earlier.fix && earlier.title == problem.title);
        return earlier.title == problem.title;
    });
}

}  // namespace

std::vector<LogProblem> diagnose_known_problems(const DiagnoseInput& input, bool probe_folders) {
    Findings out;
    const UncheckedAgilityFiles unchecked;
    // The fallback is a named local because this reference is used until the end of the function;
    // a temporary in its place could be gone by then.
    const AgilityFiles& agility = input.agility != nullptr ? *input.agility : unchecked;
    // The Agility SDK concerns Windows programs only.
    const bool windows_program = platform::program_file_kind(input.program) == platform::ProgramKind::Windows;

    // 1. Agility SDK files.
    const fs::path program_folder = input.program.has_parent_path() ? input.program.parent_path() : fs::path(".");
    // Only a definite "no match" is a problem. An empty result does not equal optional(false), so
    // a check that could not tell adds nothing.
    if (windows_program && agility.files_match(program_folder, input.program, input.repo_dir) == std::optional(false))
        out.push_back(built_in("The D3D12 Agility SDK files are missing or not the expected version.",
                               "The game needs them in D3D12\\ next to its exe, or device creation fails with "
                               "0x887E0003. Fix and verify finds the project's version, installs it and checks every "
                               "hash.",
                               fix::agility_dlls));
    // 2. Game files.
    check_game_files(input, out);
    // 3. Write access; the cache folder only when the saves folder passed.
    if (probe_folders && (!can_write_folder(input.saves_dir) || !can_write_folder(input.cache_dir)))
        out.push_back(built_in("The launcher cannot write its saves or cache folder.",
                               "Fix and verify clears the read-only flags and writes a probe file in both folders.",
                               fix::permissions));
    // 4. Build tools.
    check_build_tools(input, out);
    // 5. Disk space.
    if (input.full_check && input.free_bytes && *input.free_bytes < low_disk_bytes)
        out.push_back(built_in("The install drive is nearly full.",
                               "Fix and verify removes the shader caches of other projects and checks the free space "
                               "again.",
                               fix::disk_space, true));
    // 6. The project's own documents.
    for (LogProblem& found : doc_hint_findings(collect_doc_hints(input.repo_dir), input.launch_env,
                                               !input.log_lines.empty() || input.full_check))
        out.push_back(std::move(found));
    // 7 and 8. The manifest, for the slug of the clone folder.
    if (const std::optional<std::string> slug = platform::path_utf8_text(input.repo_dir.filename())) {
        // Symptoms go in before advice, and both after the documents, whose switches the symptom
        // check looks up in `out`. Without a slug both are skipped.
        manifest_symptoms(input, *slug, out);
        manifest_advice(input, *slug, out);
    }
    // 9. The game log, and whether the program loads the SDK at all.
    const bool agility_ok = agility_verified(agility, input.program, input.repo_dir);
    // Kept in a list of its own until the merge, so that the question below is asked of the log
    // alone and not of the finding from step 1.
    const std::vector<LogProblem> log_findings = diagnose_game_log(input.log_lines, false, agility_ok);
    const bool asks_for_agility =
        std::ranges::any_of(log_findings, [](const LogProblem& found) { return found.fix == fix::agility_dlls; });
    // The program file is examined only when the log points at the SDK. This finding names the fix
    // `build`, so it does not push out a log finding that names `agility_dlls`.
    if (asks_for_agility && windows_program && !install::program_exports_agility_version(input.program))
        out.push_back(built_in("The game's program does not load the D3D12 Agility SDK.",
                               "The program does not export D3D12SDKVersion and D3D12SDKPath, so the D3D12\\ folder "
                               "beside it is ignored. Build downloads the project's newest version and checks again; "
                               "if it still does not export both, its maker has to add them.",
                               fix::build, true));
    // 10. Merge the log findings.
    merge_log_findings(out, log_findings, input.gpu_vendor.has_value());
    return out;
}

void merge_log_findings(std::vector<LogProblem>& list, const std::vector<LogProblem>& log_findings,
                        bool gpu_vendor_known) {
    // `list` grows during the loop, so log findings are also compared with each other: of two that
    // name the same fix, only the first stays.
    for (const LogProblem& found : log_findings) {
        if (found.fix == fix::driver_page && !gpu_vendor_known) continue;
        if (repeats_earlier(list, found)) continue;
        list.push_back(found);
    }
}

// The result starts as writable and each failed step lowers it. Missing folders are created on the
// way and stay behind afterwards.
FolderWrite probe_folder_write(const fs::path& dir) {
    const std::span<const int> full = platform::os_error_numbers(platform::OsErrorClass::disk_full);
    // Sorts an error number into one of the two failures: a number from the disk-full class gives
    // `drive_full`, and any other gives `refused`.
    const auto verdict = [&full](int code) {
        return std::ranges::find(full, code) != full.end() ? FolderWrite::drive_full : FolderWrite::refused;
    };
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return verdict(ec.value());
    // The process id keeps two launchers that probe the same folder at once from overwriting or
    // removing each other's file.
    const fs::path probe = dir / (".kelvoranth-write-" + std::to_string(::getpid()));
    constexpr std::string_view probe_bytes = "probe";
    FolderWrite outcome = FolderWrite::writable;
    {
        // The block ends the descriptor's life before the file is read back and removed. A failed
        // open ends the condition below at once, so write and fsync are not tried without a
        // descriptor.
        const platform::UniqueFd out(::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
        // Flushed, not only written: a drive may take the bytes into its
        // cache and find no room for them only when they go to disk.
        if (!out ||
            ::write(out.get(), probe_bytes.data(), probe_bytes.size()) != static_cast<ssize_t>(probe_bytes.size()) ||
            ::fsync(out.get()) != 0)
            outcome = verdict(errno);
    }
    if (outcome == FolderWrite::writable) {
        // Read back only after a good write, so that an earlier `drive_full` is not replaced by
        // `refused`.
        const std::optional<std::string> back = records::read_whole_file(probe);
        if (!back || *back != probe_bytes) outcome = FolderWrite::refused;
    }
    // Reached after a failed write too, so a partly written probe does not stay in the player's
    // folder. `ec` only keeps remove from throwing.
    fs::remove(probe, ec);
    return outcome;
}

}  // namespace kelvoranth::diagnose
