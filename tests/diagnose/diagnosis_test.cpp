/*
 * Runs the diagnosis over a small project laid out in a temporary folder and compares the findings
 * it returns. Each table row starts from a project with nothing wrong, breaks one or two things
 * through its `arrange` function, and lists the exact titles expected. Titles are compared as an
 * ordered list, so a finding in the wrong place fails just like a missing one. The tests after the
 * table check what titles cannot show: advice text, ids, the merging of repeats, and what the
 * folder probe leaves on disk.
 */
#include "diagnose/known_problem_diagnosis.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "support/file_text.h"
#include "support/temp_dir.h"

namespace kelvoranth::diagnose {
namespace {

namespace fs = std::filesystem;
using Titles = std::vector<std::string>;

// These sentences are compared whole with the titles the diagnosis returns, so a change of wording
// there has to be made here too.
const std::string g1 = "No game folder is chosen.";
const std::string g2 = "The drive holding your game files is not connected.";
const std::string g3 = "Some required game files are missing from the chosen folder.";
const std::string p1 = "The launcher cannot write its saves or cache folder.";
const std::string t1 = "Building is missing one or more tools.";
const std::string d1 = "The install drive is nearly full.";
const std::string a1 = "The D3D12 Agility SDK files are missing or not the expected version.";
const std::string x1 = "The game's program does not load the D3D12 Agility SDK.";
const std::string driver_stopped = "The graphics driver stopped responding.";
const std::string driver_behind = "The video driver may be behind.";
const std::string agility_log = "The game could not load the D3D12 Agility SDK.";
const std::string m1 = "Known problem reported for this project: Black or incorrect surfaces.";
// Only the start of the title; the test that uses it checks with `starts_with`, so the text after
// it may vary.
const std::string m2_prefix = "Possible setting for this PC: Fewer shader pipelines made at once";
// Used twice in one row: as a README bullet and as the expected title, which is the bullet's text
// without its "- ".
const std::string doc_hint = "Known problem: set QUASTEL_INPLACE=2 to play.";

// Answers what a test sets.
class FixedAgilityFiles final : public AgilityFiles {
public:
    explicit FixedAgilityFiles(std::optional<bool> answer) : answer_(answer) {}
    // Ignores the three paths, so no SDK files need to exist on disk for a row to get its answer.
    std::optional<bool> files_match(const fs::path&, const fs::path&, const fs::path&) const override {
        return answer_;
    }

private:
    std::optional<bool> answer_;
};

// One installed project in a temporary folder: a native program, an empty
// clone, writable folders, every tool found, game files complete.
struct Project {
    // Declared first and so destroyed last: the folder outlives `input`, whose paths all lie
    // inside it.
    kelvoranth::testing::TempDir temp;
    DiagnoseInput input;
    // Rows store this member's address in `input.agility`, so the Project must stay where it is
    // while `input` is in use.
    FixedAgilityFiles missing_agility{false};

    // The slug names both the build folder and the clone. Rows about manifest entries pass one
    // containing "quastel", since the default slug matches none of them.
    explicit Project(const std::string& slug = "owner_game") {
        input.program = temp.path() / "target" / slug / "game";
        // The literal is split because a hex escape takes every hex digit that follows: written in
        // one piece, the E of ELF would become part of the escape.
        kv_test::write_text(input.program,
                            "\x7f"
                            "ELF");
        input.game_dir = (temp.path() / "game").string();
        input.repo_dir = temp.path() / "repos" / slug;
        // Only the clone is created. The saves and cache folders stay absent, which lets a later
        // test prove that nothing made them.
        fs::create_directories(input.repo_dir);
        input.saves_dir = temp.path() / "saves";
        input.cache_dir = temp.path() / "cache";
        input.gpu_vendor = "nvidia";
        input.game_files_complete = true;
        input.discover_tools = [] { return records::FoundTools{"git", "cargo", true}; };
    }
    // Replaces the ELF header with "MZ", the signature of a Windows executable. Without it the
    // rows that expect a1 or x1 would find neither.
    void windows_program(std::string_view bytes = "MZ") { kv_test::write_text(input.program, bytes); }
    void readme(std::string_view text) { kv_test::write_text(input.repo_dir / "README.md", text); }
    // Probing is on by default, and it can create the saves and cache folders as a side effect.
    Titles titles(bool probe_folders = true) const {
        Titles out;
        for (const LogProblem& p : diagnose_known_problems(input, probe_folders)) out.push_back(p.title);
        return out;
    }
};

records::PcSummary windows_pc(double ram_gb) {
    records::PcSummary pc;
    pc.probed = true;
    pc.probed_on_windows = true;
    pc.ram_gb = ram_gb;
    return pc;
}

struct DiagnoseCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    std::function<void(Project&)> arrange;
    Titles titles;
    std::string slug = "owner_game";
};

class Diagnosis : public ::testing::TestWithParam<DiagnoseCase> {};

TEST_P(Diagnosis, AddsItsFindingsInStepOrder) {
    Project project(GetParam().slug);
    GetParam().arrange(project);
    EXPECT_EQ(project.titles(), GetParam().titles);
}

// 6 * 2^30 bytes, the least free space that gives no finding.
constexpr std::uint64_t six_gib = 6442450944ULL;
INSTANTIATE_TEST_SUITE_P(
    Table, Diagnosis,
    ::testing::Values(
        DiagnoseCase{"all_in_order",
                     [](Project& p) {
                         p.input.full_check = true;
                         // Exactly at the limit is still enough; the row with one byte less is the
                         // one that gets d1.
                         p.input.free_bytes = six_gib;
                     },
                     {}},
        DiagnoseCase{"no_folder_over_missing_drive",
                     [](Project& p) {
                         p.input.game_files_complete = false;
                         p.input.game_dir.clear();
                         // Both causes hold at once, yet only g1 is expected: an empty folder
                         // setting hides the missing drive and the missing files.
                         p.input.game_drive_missing = true;
                     },
                     {g1}},
        DiagnoseCase{"missing_drive",
                     [](Project& p) {
                         p.input.game_files_complete = false;
                         // A missing drive explains the incomplete files, so g2 stands in for g3
                         // and does not appear beside it.
                         p.input.game_drive_missing = true;
                     },
                     {g2}},
        DiagnoseCase{"missing_files", [](Project& p) { p.input.game_files_complete = false; }, {g3}},
        DiagnoseCase{"one_byte_under_six_gib",
                     [](Project& p) {
                         p.input.full_check = true;
                         p.input.free_bytes = six_gib - 1;
                     },
                     {d1}},
        DiagnoseCase{"tools_and_disk_only_in_a_full_check",
                     [](Project& p) {
                         // Zero bytes free and no cargo would give both d1 and t1, but
                         // `full_check` is left unset, so neither is looked at.
                         p.input.free_bytes = 0;
                         p.input.discover_tools = [] { return records::FoundTools{"git", std::nullopt, true}; };
                     },
                     {}},
        DiagnoseCase{"tools_missing",
                     [](Project& p) {
                         p.input.full_check = true;
                         // git and cargo are both found; the third value being false is enough for
                         // t1.
                         p.input.discover_tools = [] { return records::FoundTools{"git", "cargo", false}; };
                     },
                     {t1}},
        DiagnoseCase{"driver_page_dropped_without_vendor",
                     [](Project& p) {
                         // Without a vendor only the finding about the driver page goes; the one
                         // about the stopped driver stays.
                         p.input.gpu_vendor.reset();
                         p.input.log_lines = {"DXGI_ERROR_DEVICE_REMOVED"};
                     },
                     {driver_stopped}},
        DiagnoseCase{"driver_page_kept_with_vendor",
                     [](Project& p) { p.input.log_lines = {"device removed"}; },
                     {driver_stopped, driver_behind}},
        DiagnoseCase{"same_fix_once",
                     [](Project& p) {
                         // Two different log lines lead to the same fix, so one title is left.
                         p.input.log_lines = {"0x887E0003", "SM 6.6 is not supported"};
                     },
                     {agility_log}},
        DiagnoseCase{"log_permissions_repeat_the_probe",
                     [](Project& p) {
                         // A file in the folder's place makes the probe fail and report p1. The
                         // log line about permissions then repeats that finding and adds no second
                         // title.
                         kv_test::write_text(p.input.saves_dir, "a file where the folder belongs");
                         p.input.log_lines = {"Permission denied (os error 13)"};
                     },
                     {p1}},
        DiagnoseCase{"cache_probed_when_saves_pass",
                     [](Project& p) { kv_test::write_text(p.input.cache_dir, "in the way"); },
                     {p1}},
        DiagnoseCase{"manifest_symptom",
                     [](Project& p) { p.input.log_lines = {"a BLACK SURFACE over the road"}; },
                     {m1},
                     "owner_quastel"},
        DiagnoseCase{"manifest_symptom_left_to_a_doc_hint",
                     [](Project& p) {
                         // The README names the same switch as the manifest entry behind m1,
                         // though with the value 2 where the manifest has 1. The hint alone is
                         // reported.
                         p.readme("## Known problems\n- " + doc_hint + "\n");
                         p.input.log_lines = {"black surface"};
                     },
                     {doc_hint},
                     "owner_quastel"},
        DiagnoseCase{"doc_hint_outside_context_needs_a_log_or_full_check",
                     [](Project& p) { p.readme("## Newest\n- Set QUASTEL_A=1 to play.\n"); },
                     {}},
        DiagnoseCase{"agility_log_without_exports_on_windows",
                     [](Project& p) {
                         // This program lacks the SDK export names, so x1 is expected, ahead of
                         // the finding from the log.
                         p.windows_program();
                         p.input.log_lines = {"0x887A002D"};
                     },
                     {x1, agility_log}},
        DiagnoseCase{"agility_files_missing_take_the_fix",
                     [](Project& p) {
                         p.windows_program();
                         // With the files reported as not matching, a1 comes first and the log's
                         // finding about the same SDK is dropped; x1 is a separate finding and
                         // stays.
                         p.input.agility = &p.missing_agility;
                         p.input.log_lines = {"0x887A002D"};
                     },
                     {a1, x1}},
        DiagnoseCase{"exports_found_no_x1",
                     [](Project& p) {
                         // Joined from a `std::string` so that the null bytes ending each name are
                         // kept; a single literal read as a C string would stop at the first one.
                         p.windows_program(std::string("MZ D3D12SDKVersion") + '\0' + "D3D12SDKPath" + '\0');
                         p.input.log_lines = {"0x887A002D"};
                     },
                     {agility_log}},
        DiagnoseCase{"native_program_no_agility_findings",
                     [](Project& p) {
                         // The same failing answer as in the Windows row, but the program is still
                         // ELF, so neither a1 nor x1 appears.
                         p.input.agility = &p.missing_agility;
                         p.input.log_lines = {"0x887A002D"};
                     },
                     {agility_log}}),
    [](const ::testing::TestParamInfo<DiagnoseCase>& row) { return std::string(row.param.name); });

TEST(Diagnosis, ManifestAdviceCarriesItsIdAndComesAfterTheSymptoms) {
    Project project("owner_Quastel-NVIDIA");
    // No log line is set: the slug and a Windows PC with 16 GB are enough to bring up this advice.
    project.input.pc_summary = windows_pc(16.0);
    const std::vector<LogProblem> found = diagnose_known_problems(project.input, false);
    ASSERT_EQ(found.size(), 1U);
    EXPECT_TRUE(found[0].title.starts_with(m2_prefix)) << found[0].title;
    EXPECT_EQ(found[0].known_problem_id, "quastel-nvidia-commit-pipeline-workers");
    EXPECT_EQ(found[0].advice,
              "QUASTEL_PIPELINE_WORKERS=2: possible setting, not verified on your hardware (reported in a single "
              "run). Source: docs/windows-memory.md, Reproduction on 32 GB RAM and an 8 GB RTX 3060 Ti. The launcher "
              "does not set it; Apply under Possible settings adds it to this project's switches.");
    EXPECT_FALSE(found[0].fix);

    // The value differs from the advised 2 on purpose: setting the switch to something else
    // already silences the advice.
    project.input.launch_env = "QUASTEL_PIPELINE_WORKERS=4";
    EXPECT_TRUE(diagnose_known_problems(project.input, false).empty());
}

TEST(Diagnosis, TheSymptomFindingNamesItsSwitchAndStatus) {
    // Another owner than in the table's rows, yet the same manifest entry is found.
    Project project("o_quastel");
    project.input.log_lines = {"black surface"};
    const std::vector<LogProblem> found = diagnose_known_problems(project.input, false);
    ASSERT_EQ(found.size(), 1U);
    EXPECT_EQ(found[0].advice,
              "Setting QUASTEL_INPLACE=1 may help (reported in a single run). Source: Research brief, Phase 1: one A/B "
              "run reported black or incorrect surfaces with QUASTEL_INPLACE=1. Single run; no repo doc names this "
              "switch.. The launcher does not set it; add it to this project's switches yourself if it helps.");
}

TEST(Diagnosis, FoldersAreNotTouchedWithoutTheProbe) {
    Project project;
    EXPECT_TRUE(project.titles(false).empty());
    EXPECT_FALSE(fs::exists(project.input.saves_dir));
    EXPECT_FALSE(fs::exists(project.input.cache_dir));
}

TEST(MergeLogFindings, RepeatsGoByFixOrElseByTitle) {
    const auto problem = [](std::string title, std::optional<std::string_view> fix_name) {
        LogProblem p;
        p.title = std::move(title);
        p.fix = fix_name;
        return p;
    };
    std::vector<LogProblem> list = {problem("Same title.", std::nullopt), problem("Cache.", fix::cache)};
    // Only the first "New." gets in. "Same title." and "Cache." repeat a title even though their
    // fixes differ, "Other." repeats the cache fix under a new title, and "Driver." is dropped
    // because the last argument is false.
    merge_log_findings(list,
                       {problem("Same title.", fix::permissions), problem("Other.", fix::cache),
                        problem("Cache.", std::nullopt), problem("New.", std::nullopt), problem("New.", std::nullopt),
                        problem("Driver.", fix::driver_page)},
                       false);
    Titles titles;
    for (const LogProblem& p : list) titles.push_back(p.title);
    EXPECT_EQ(titles, (Titles{"Same title.", "Cache.", "New."}));
}

TEST(CanWriteFolder, MakesTheFolderAndLeavesOnlyIt) {
    const kelvoranth::testing::TempDir temp;
    const fs::path folder = temp.path() / "a" / "b";
    // Neither "a" nor "b" exists yet, so the check has to create the parents too, and afterwards
    // remove the file it wrote.
    EXPECT_TRUE(can_write_folder(folder));
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_empty(folder));

    kv_test::write_text(temp.path() / "file", "x");
    // A file at the path, or in place of a parent, must give false and not an exception.
    EXPECT_FALSE(can_write_folder(temp.path() / "file"));
    EXPECT_FALSE(can_write_folder(temp.path() / "file" / "below"));
    // A folder in the probe file's place cannot be written as a file.
    fs::create_directories(folder / (".kelvoranth-write-" + std::to_string(::getpid())) / "x");
    // The probe file's name carries the process id, so the blocker works only because the check
    // runs in this same process. The inner "x" keeps it from being an empty folder that a plain
    // remove could clear.
    EXPECT_FALSE(can_write_folder(folder));
}

}  // namespace
}  // namespace kelvoranth::diagnose
