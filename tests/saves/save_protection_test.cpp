/*
 * Runs the backup step that comes before a build change on real folders in a temp directory, then
 * compares its return value, its job log and the checkpoints folder with what each layout should
 * give. The SaveProtection fixture holds the workspace, project, job, change signal and clock, and
 * run() hands them to backup_saves_before_change; the Standalone and Refusal tables reuse it. The
 * frozen clock ties the parts together: the backup and the fixture build folder names from the
 * same instant, so both the final and the pending name can be predicted. A save is laid out before
 * run(), and log() and checkpoint_names() are read after it.
 */
#include "saves/save_protection.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "launcher/workspace/workspace.h"
#include "platform/clock.h"
#include "platform/process_identity.h"
#include "records/rust_install.h"
#include "saves/save_fixtures.h"
#include "saves/save_trees.h"
#include "support/file_text.h"
#include "support/row_name.h"
#include "support/temp_dir.h"

namespace kelvoranth::saves {
namespace {

namespace fs = std::filesystem;
using kv_test::read_text;
using kv_test::write_text;

// Nanoseconds since the Unix epoch. The digits appear without separators in folder names, so
// process 4242 would get a checkpoint ending in "4242-1700000000123456789".
constexpr std::int64_t fixed_ns = 1'700'000'000'123'456'789;
constexpr std::string_view checking_line = "Checking active save before changing the build.";
constexpr std::string_view no_files_line = "No active save files to back up.";
// A Refusal row holds only the text after this prefix. The trailing space belongs to it, because
// the two are joined with a plain +.
constexpr std::string_view stop_prefix = "Stopped before changing build: save backup failed: ";

// A wall clock fixed at one moment, so the checkpoint's name is known. Its
// hook runs when the time is read, which falls between the first hash of the
// save and the copy: the moment a running game could still write.
class FixedClock : public platform::Clock {
public:
    // Empty by default, and then reading the time has no side effect. It is called on each read of
    // the wall clock, so a hook must bear being run more than once.
    std::function<void()> on_read;
    [[nodiscard]] std::chrono::system_clock::time_point system_now() const override {
        if (on_read) on_read();
        // Nanoseconds convert implicitly only to a clock duration at least as fine, so this builds
        // just where system_clock ticks in nanoseconds or finer. A coarser clock would need a
        // cast, and the digits in the folder names would then no longer match fixed_ns.
        return std::chrono::system_clock::time_point(std::chrono::nanoseconds(fixed_ns));
    }
    // Monotonic time stays real, so measured durations still advance while the wall clock stands
    // still.
    [[nodiscard]] std::chrono::steady_clock::time_point steady_now() const override {
        return std::chrono::steady_clock::now();
    }
    // Returns at once, so a wait made through this clock costs the tests no time.
    void sleep_for(std::chrono::nanoseconds) const override {}
};

// The tail of the final folder's name. It is constant within one test process, and the process id
// keeps it different from that of another process running at the same time.
std::string stamp() { return fmt::format("{}-{}", ::getpid(), fixed_ns); }

// Members public: the refusal table's rows lay out their folders through them.
class SaveProtection : public ::testing::Test {
public:
    // The override comes first, so that paths asked of the workspace later lie under the folder in
    // which checkpoints() looks.
    SaveProtection() {
        workspace.set_data_dir_override(data.native());
        project.repo = "someone/game";
    }

    fs::path save_workspace() const { return workspace.project_saves_dir(project.repo); }
    // The place of the save when no "active-save" marker exists. With a marker such as "42" the
    // save is looked for under profiles/42/7952987A/saves instead.
    fs::path active_saves() const { return save_workspace() / "7952987A" / "saves"; }
    fs::path checkpoints() const { return data / "checkpoints"; }
    // Only the label varies between runs in one process, so two runs with the same label aim at
    // the same folder and the second would find the name taken.
    fs::path final_folder(std::string_view label = "update") const {
        return checkpoints() / fmt::format("Checkpoint - Before {} {}", label, stamp());
    }
    // The work folder's name also carries this process's start.
    fs::path pending() const {
        // The identity lookup can come back empty, and the name then carries 0 in place of the
        // start ticks. With process 4242 and start ticks 900 the folder is
        // ".pending-4242-900-1700000000123456789".
        const auto self = platform::process_identity(::getpid());
        return checkpoints() / fmt::format(".pending-{}-{}-{}", ::getpid(), self ? self->start_ticks : 0, fixed_ns);
    }

    // Reads job and project at the time of the call, so a test may replace or change them first.
    // The job must be a valid one, since it is dereferenced here.
    std::expected<void, std::string> run(std::string_view label = "update") {
        return backup_saves_before_change(*job, changed, project, label, workspace);
    }
    std::vector<std::string> log() {
        // The lines are copied while the job's lock is held, so the returned list stays valid
        // after the lock is released. If the lock cannot be had the result is empty, just as for a
        // job that logged nothing.
        auto held = job->lock();
        return held ? (*held)->log.copy_from() : std::vector<std::string>{};
    }
    std::vector<std::string> checkpoint_names() const {
        std::vector<std::string> names;
        // With the error code a checkpoints folder that does not exist reads as an empty list
        // instead of throwing. Names come in listing order, unsorted, and a checkpoints folder
        // that is a link lists the entries of its target.
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(checkpoints(), ec)) names.push_back(entry.path().filename());
        return names;
    }

    // The order of these members matters. The paths are derived from dir, and use_clock is given
    // clock, so each is declared after what it needs. Destruction runs in reverse: the override
    // ends before the clock goes, and the temp folder goes last.
    testing::TempDir dir;
    fs::path data = dir.path() / "data-root";
    fs::path outside = dir.path() / "outside";
    workspace::Workspace workspace;
    records::Project project;
    jobs::SharedJob job = jobs::make_job();
    jobs::ChangeSignal changed;
    FixedClock clock;
    platform::ClockOverride use_clock{clock};
};

TEST_F(SaveProtection, TakesOneVerifiedCheckpointOfTheActiveSave) {
    for (std::string_view label : {"update", "rollback"}) {
        SCOPED_TRACE(label);
        // The first pass leaves its checkpoint behind, which would be a second name in the listing
        // below. The new job gives this pass an empty log for the same reason.
        fs::remove_all(checkpoints());
        job = jobs::make_job();
        kv_test::write_sample_save(active_saves());

        ASSERT_EQ(run(label), (std::expected<void, std::string>{}));
        EXPECT_EQ(checkpoint_names(), std::vector<std::string>{final_folder(label).filename()});
        // Equal maps mean the same relative paths with the same digests, so a missing, extra or
        // altered entry fails here, empty folders included.
        EXPECT_EQ(hash_save_tree(final_folder(label)), hash_save_tree(active_saves()));
        // The log names the checkpoint by its canonical path, so the expected line resolves links
        // in the temp path too. canonical() throws for a folder that does not exist, which is why
        // this comes after the run has been asserted.
        const std::vector<std::string> expected_log{
            std::string(checking_line), "Verified save checkpoint: " + fs::canonical(final_folder(label)).string()};
        EXPECT_EQ(log(), expected_log);
        EXPECT_TRUE(changed.take());
    }
}

TEST_F(SaveProtection, BacksUpTheActiveProfileInTheSharedSavesFolder) {
    const fs::path shared = dir.path() / "shared";
    workspace.set_saves_dir_override(shared.native());
    // Both a profile save and a default save are present, so the marker has to decide: profiles/42
    // is backed up and the folder beside it is left out.
    write_text(shared / "active-save", "42");
    write_text(shared / "profiles" / "42" / "7952987A" / "saves" / "profile.sav", "profile");
    write_text(shared / "7952987A" / "saves" / "default.sav", "default");

    ASSERT_TRUE(run());
    EXPECT_EQ(read_text(final_folder() / "profile.sav"), "profile");
    EXPECT_FALSE(fs::exists(final_folder() / "default.sav"));
    // Checkpoints go under the data folder even when the saves live in a shared one.
    EXPECT_FALSE(fs::exists(shared / "checkpoints"));
}

TEST_F(SaveProtection, NothingToBackUpStillAllowsTheChange) {
    // The pass without folders has to come first, because the empty folders made for the second
    // pass stay. Folders without a single file count as nothing to back up, and that is a success,
    // not an error.
    for (bool empty_folders : {false, true}) {
        SCOPED_TRACE(empty_folders);
        job = jobs::make_job();
        if (empty_folders) fs::create_directories(active_saves() / "slot" / "inner");
        ASSERT_TRUE(run());
        EXPECT_EQ(log(), (std::vector<std::string>{std::string(checking_line), std::string(no_files_line)}));
        EXPECT_TRUE(checkpoint_names().empty());
    }
}

TEST_F(SaveProtection, AMissingSharedSavesFolderStopsWithoutAnyLine) {
    // The override names a folder that this test does not create. The failure comes before the
    // "Checking" line and has its own wording without stop_prefix, so the full text is spelled out
    // and the log and the change signal must both stay untouched.
    workspace.set_saves_dir_override((dir.path() / "unplugged").native());
    EXPECT_EQ(run(), std::unexpected(std::string("Save backup failed: the shared saves folder is unavailable.")));
    EXPECT_TRUE(log().empty());
    EXPECT_FALSE(changed.take());
}

struct StandaloneCase {
    std::string name;
    std::optional<std::string> archive_exe;
    std::optional<bool> record_says_quastel;  // none: no build record
    // The expected answer of is_standalone_project, which also chooses the log and folder checks
    // made after the run.
    bool standalone = false;
};

class Standalone : public SaveProtection, public ::testing::WithParamInterface<StandaloneCase> {};

TEST_P(Standalone, OnlyTheRuntimesOwnProgramKeepsSavesInTheWorkspace) {
    const StandaloneCase& row = GetParam();
    // A row's path must be text that from_text accepts, because the result is dereferenced at
    // once.
    if (row.archive_exe) project.archive_exe = *records::TextPath::from_text(*row.archive_exe);
    if (row.record_says_quastel) {
        const fs::path build = workspace.target_dir(project.repo);
        // The record is written into the build's target folder, so that folder has to exist first.
        fs::create_directories(build);
        ASSERT_TRUE(records::write_rust_install(build, records::RustInstall{std::nullopt, *row.record_says_quastel}));
    }
    // A save is present in each row, so a standalone row without a checkpoint shows the effect of
    // the classification and not of an empty save folder.
    kv_test::write_sample_save(active_saves());
    EXPECT_EQ(is_standalone_project(project, workspace), row.standalone);

    // A standalone program does not stop the change: the run succeeds and only leaves a notice
    // that the user must see to the saves.
    ASSERT_TRUE(run());
    if (row.standalone) {
        EXPECT_EQ(log(),
                  std::vector<std::string>{"Standalone program: save location unknown; back up its saves manually."});
        EXPECT_FALSE(fs::exists(checkpoints()));
    } else {
        EXPECT_EQ(checkpoint_names().size(), 1U);
    }
}

// The program's file name decides without regard to case: "release/QUASTEL.EXE" is the runtime,
// "bin/Game.exe" is not. Without a program path the build record decides, and with neither the
// project is treated as not standalone, so its save is still backed up.
INSTANTIATE_TEST_SUITE_P(
    Projects, Standalone,
    ::testing::Values(StandaloneCase{"own_game_program", "bin/Game.exe", std::nullopt, true},
                      StandaloneCase{"runtime_in_capitals", "release/QUASTEL.EXE", std::nullopt, false},
                      StandaloneCase{"nothing_known", std::nullopt, std::nullopt, false},
                      StandaloneCase{"record_not_runtime", std::nullopt, false, true},
                      StandaloneCase{"record_runtime", std::nullopt, true, false}),
    kv_test::row_name_by(&StandaloneCase::name));

// Each row lays out a save that must not be backed up, or a checkpoints
// folder that must not be written; the change stops with the row's reason.
struct RefusalCase {
    std::string name;
    // Runs after the sample save and the outside folder have been written, so a row can link to
    // them or replace them. The lambdas capture nothing and reach the folders through the fixture
    // passed in.
    std::function<void(const SaveProtection&)> lay_out;
    std::string reason;  // after the stop prefix
};

class Refusal : public SaveProtection, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusal, StopsTheChangeAndLeavesNoPendingFolder) {
    const RefusalCase& row = GetParam();
    write_text(outside / "their.sav", "not ours");
    // Outside holds a loose file as well as a full 7952987A/saves tree, so links to a file, a
    // saves folder or a game folder all have a real target. A backup that followed one would find
    // something to copy.
    fs::create_directories(outside / "7952987A" / "saves");
    write_text(outside / "7952987A" / "saves" / "slot.sav", "elsewhere");
    // Hashed before the row plants its links, so a write that went through one of them shows up as
    // a different map at the end.
    const auto outside_before = hash_save_tree(outside);
    kv_test::write_sample_save(active_saves());
    row.lay_out(*this);
    // Listed after lay_out because some rows put folders into checkpoints themselves, and those
    // must still be there after the refusal.
    const std::vector<std::string> checkpoints_before = checkpoint_names();

    EXPECT_EQ(run(), std::unexpected(std::string(stop_prefix) + row.reason));
    // The reason is only returned; the log keeps just the line written before the check.
    EXPECT_EQ(log(), std::vector<std::string>{std::string(checking_line)});
    // No new checkpoint and no pending folder of ours is left behind.
    EXPECT_EQ(checkpoint_names(), checkpoints_before);
    EXPECT_EQ(hash_save_tree(outside), outside_before);
}

// The final_name_taken row relies on final_folder() and run() having the same default label,
// "update". The marker rows leave the sample save in place, so falling back to the default save
// after a bad marker would let the run succeed and fail the test.
INSTANTIATE_TEST_SUITE_P(
    Saves, Refusal,
    ::testing::Values(
        RefusalCase{"link_inside_the_save",
                    [](const SaveProtection& f) {
                        fs::create_symlink(f.outside / "their.sav", f.active_saves() / "their.sav");
                    },
                    "Redirected save entry"},
        RefusalCase{"fifo_inside_the_save",
                    [](const SaveProtection& f) { kv_test::make_fifo(f.active_saves() / "profiles" / "pipe"); },
                    "Unsupported entry in save folder"},
        RefusalCase{"save_folder_is_a_link",
                    [](const SaveProtection& f) {
                        const fs::path saves = f.active_saves();
                        // The real folder has to go first, since a link cannot be created under a
                        // name that is taken.
                        fs::remove_all(saves);
                        fs::create_directory_symlink(f.outside / "7952987A" / "saves", saves);
                    },
                    "Redirected active save folder"},
        RefusalCase{"game_folder_is_a_link",
                    [](const SaveProtection& f) {
                        const fs::path game = f.save_workspace() / "7952987A";
                        fs::remove_all(game);
                        // The link sits one level above saves, so the last part of the path is a
                        // real folder. Looking at that part alone would miss the redirection.
                        fs::create_directory_symlink(f.outside / "7952987A", game);
                    },
                    "Redirected active save folder"},
        RefusalCase{"profile_is_a_link_out_of_the_workspace",
                    [](const SaveProtection& f) {
                        write_text(f.save_workspace() / "active-save", "5");
                        fs::create_directories(f.save_workspace() / "profiles");
                        // Marker "5" leads to this link, and its target does contain
                        // 7952987A/saves. A save can therefore be found there, and the refusal has
                        // to come from where it lies.
                        fs::create_directory_symlink(f.outside, f.save_workspace() / "profiles" / "5");
                    },
                    "prefix not found"},
        RefusalCase{"marker_with_letters",
                    [](const SaveProtection& f) { write_text(f.save_workspace() / "active-save", "12a"); },
                    "Invalid active save profile"},
        RefusalCase{"marker_empty", [](const SaveProtection& f) { write_text(f.save_workspace() / "active-save", ""); },
                    "Invalid active save profile"},
        RefusalCase{"marker_names_a_removed_profile",
                    [](const SaveProtection& f) { write_text(f.save_workspace() / "active-save", "9"); },
                    "The active save profile is missing"},
        RefusalCase{"checkpoints_folder_is_a_link",
                    [](const SaveProtection& f) {
                        fs::create_directories(f.checkpoints().parent_path());
                        // checkpoint_names() follows this link, so its lists before and after both
                        // show the entries of outside.
                        fs::create_directory_symlink(f.outside, f.checkpoints());
                    },
                    "Unsafe checkpoint destination"},
        RefusalCase{"final_name_taken", [](const SaveProtection& f) { fs::create_directories(f.final_folder()); },
                    "Checkpoint already exists"},
        RefusalCase{"pending_name_taken",
                    [](const SaveProtection& f) {
                        // The clash depends on pending() giving the very name the backup will
                        // choose: same process id, same start ticks, same fixed time.
                        fs::create_directories(f.pending());
                        // The existing pending folder is someone else's: it stays.
                    },
                    "File exists"}),
    kv_test::row_name_by(&RefusalCase::name));

TEST_F(SaveProtection, ASaveWrittenDuringTheBackupStopsTheChange) {
    kv_test::write_sample_save(active_saves());
    // The backup reads the time after its first hash, so slot1.sav changes between that hash and
    // the copy. The digests then disagree and the change is stopped.
    clock.on_read = [this] { write_text(active_saves() / "slot1.sav", "written by the running game"); };
    EXPECT_EQ(run(), std::unexpected(std::string(stop_prefix) + "Save changed during backup"));
    // The work folder must be gone as well, since a leftover ".pending" name would be listed here.
    EXPECT_TRUE(checkpoint_names().empty());
}

}  // namespace
}  // namespace kelvoranth::saves
