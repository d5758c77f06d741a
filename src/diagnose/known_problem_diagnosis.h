#pragma once
// diagnose/known_problem_diagnosis.h: every problem the launcher can name for
// one installed project on this PC, as problem records in a fixed order:
// built-in checks (Agility SDK files, game files, write access, build tools,
// free space), the project's own documents, the known-problems manifest,
// whether the program loads the Agility SDK at all, and the game log of the
// last run. Runs on the calling job's thread; takes no launcher lock; never
// fails (a check that cannot run adds nothing).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "diagnose/agility_files.h"
#include "diagnose/log_problem.h"
#include "records/found_tools.h"
#include "records/pc_summary.h"

namespace kelvoranth::diagnose {

namespace fs = std::filesystem;

// Below this many free bytes (6 GiB) a full check finds the install drive
// nearly full.
inline constexpr std::uint64_t low_disk_bytes = 6ULL * 1024 * 1024 * 1024;

struct DiagnoseInput {
    std::optional<std::uint64_t> free_bytes;  // measured for a full check only
    fs::path program;                         // the installed program, already found
    std::string game_dir;                     // may be empty
    fs::path repo_dir;                        // its last part is the project's slug
    fs::path saves_dir;
    fs::path cache_dir;
    std::vector<std::string> log_lines;     // the last run's game log; may be empty
    std::string launch_env;                 // what the launcher hands the game, NAME=value lines
    std::optional<std::string> gpu_vendor;  // none while the PC is unprobed
    records::PcSummary pc_summary;
    bool game_files_complete = false;
    bool game_drive_missing = false;
    bool full_check = false;
    // The build tools' look (a full check only); empty: it cannot run here.
    std::function<records::FoundTools()> discover_tools;
    // The Agility SDK file check; none: it cannot run.
    const AgilityFiles* agility = nullptr;
};

// `probe_folders` asks for the write probe of the saves and cache folders.
[[nodiscard]] std::vector<LogProblem> diagnose_known_problems(const DiagnoseInput& input, bool probe_folders);

// Appends the game-log findings to `list` in their order, less those that
// repeat an earlier finding (the same fix; or, without a fix of their own,
// the same title; a fixed one also repeats a fix-less finding of its title)
// and, while the PC's GPU maker is unknown, those that open the driver page.
void merge_log_findings(std::vector<LogProblem>& list, const std::vector<LogProblem>& log_findings,
                        bool gpu_vendor_known);

// Whether a folder takes a file: it exists or can be made, and a probe file
// ".kelvoranth-write-<pid>" written there (flushed to the drive) reads back
// as written. The probe file is removed afterwards (a failed removal is
// ignored). A drive that ran out of space (ENOSPC, EDQUOT) is told apart from
// a folder that refuses the write, for the sentence the player gets.
enum class FolderWrite : unsigned char { writable, drive_full, refused };
[[nodiscard]] FolderWrite probe_folder_write(const fs::path& dir);
[[nodiscard]] inline bool can_write_folder(const fs::path& dir) {
    return probe_folder_write(dir) == FolderWrite::writable;
}

}  // namespace kelvoranth::diagnose
