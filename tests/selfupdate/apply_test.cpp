// The swap beside a running program, with stub programs in a temporary
// folder: shell scripts that write their arguments to a marker file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <map>

#include "selfupdate/apply.h"
#include "update_sites.h"

namespace kelvoranth::selfupdate {
namespace {

using testing::read_file;
using testing::write_file;
namespace fs = std::filesystem;

// Runs apply_update on a small app folder holding an old program and module, with a new pair in a
// download folder, then looks at what the swap left behind. set_update records digests and sizes
// from the bytes it writes, so a test that edits a download afterwards makes disk and record
// disagree. Several refusals are checked by comparing a map of file digests taken before and
// after. The pid goes into the staged names, which is how tests can plant kelvoranth-4242.tmp in
// advance.
constexpr pid_t fake_pid = 4242;

class Swap : public ::testing::Test {
protected:
    kelvoranth::testing::TempDir temp;
    fs::path app = temp.path() / "app";
    fs::path downloads = temp.path() / "updates" / "v2.2.2";
    fs::path marker = temp.path() / "marker";
    // stub() reads marker, and members are initialised in declaration order, so marker has to stay
    // above both programs.
    std::string old_program = stub("old");
    std::string new_program = stub("new");
    DownloadedUpdate update;

    void SetUp() override {
        fs::create_directories(app);
        fs::create_directories(downloads);
        write_file(app / "kelvoranth", old_program);
        write_file(app / "kelvoranth-window.so", "old module");
        fs::permissions(app / "kelvoranth", static_cast<fs::perms>(0755));
        set_update(new_program, "new module");
    }

    // A program that writes its arguments (and which one it is) to the marker.
    std::string stub(std::string_view which) const {
        // printf adds no newline and $* joins the arguments with spaces, so the marker equals the
        // argument text exactly. The comment line makes the old and new programs differ in bytes.
        return "#!/bin/sh\n# " + std::string(which) + "\nprintf '%s' \"$*\" > '" + marker.string() + "'\n";
    }
    void set_update(const std::string& program, const std::string& module) {
        write_file(downloads / "Kelvoranth", program);
        write_file(downloads / "kelvoranth-window.so", module);
        update = {{downloads / "Kelvoranth", sha256_hex(program), program.size()},
                  {downloads / "kelvoranth-window.so", sha256_hex(module), module.size()}};
    }
    [[nodiscard]] std::expected<pid_t, std::string> apply() const {
        return apply_update(update, ProgramPlace{app / "kelvoranth", fake_pid});
    }
    // Every file of a folder with its bytes' digest.
    static std::map<std::string, std::string> contents(const fs::path& folder) {
        std::map<std::string, std::string> files;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            files[entry.path().filename().string()] = sha256_hex(read_file(entry.path()));
        return files;
    }
    // The started program must be a direct child of the test process. Waiting for its exit also
    // means the marker is complete before it is read.
    static void wait_for(pid_t pid) {
        int status = 0;
        EXPECT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
};

TEST_F(Swap, PutsTheNewPairInPlaceKeepsTheOldOneAndStartsIt) {
    write_file(app / "kelvoranth-previous", "the update before");
    const auto started = apply();
    ASSERT_TRUE(started) << started.error();
    wait_for(*started);
    EXPECT_EQ(read_file(marker), "--updated");
    EXPECT_EQ(read_file(app / "kelvoranth"), new_program);
    EXPECT_EQ(fs::status(app / "kelvoranth").permissions() & fs::perms::all, static_cast<fs::perms>(0755));
    EXPECT_EQ(fs::status(app / "kelvoranth-window.so").permissions() & fs::perms::all, static_cast<fs::perms>(0755));
    EXPECT_EQ(read_file(app / "kelvoranth-window.so"), "new module");
    EXPECT_EQ(read_file(app / "kelvoranth-previous"), old_program);
    EXPECT_EQ(read_file(app / "kelvoranth-window-previous.so"), "old module");
    // Two installed files and two backups make four; the older backup was replaced, not kept
    // beside them.
    EXPECT_EQ(contents(app).size(), 4u) << "no staged file left";
}

TEST_F(Swap, AChangedByteTouchesNothing) {
    for (const char* name : {"Kelvoranth", "kelvoranth-window.so"}) {
        SCOPED_TRACE(name);
        // Undoes the flip of the round before, so that just one file is wrong at a time.
        set_update(new_program, "new module");
        std::string bytes = read_file(downloads / name);
        // One flipped bit keeps the size, so only the digest can tell: the 10 bytes "new module"
        // become "new mndule".
        bytes[bytes.size() / 2] ^= 1;
        write_file(downloads / name, bytes);
        const auto before = contents(app);
        const auto started = apply();
        ASSERT_FALSE(started);
        EXPECT_EQ(started.error(), "The downloaded update changed on disk. Check for updates and download it again.");
        EXPECT_EQ(contents(app), before);
    }
}

TEST_F(Swap, AMissingDownloadCannotBeOpened) {
    fs::remove(downloads / "Kelvoranth");
    const auto started = apply();
    ASSERT_FALSE(started);
    EXPECT_TRUE(started.error().starts_with("Could not open the downloaded update: ")) << started.error();
}

TEST_F(Swap, ALeftoverStagedFileStopsTheSwapAndStays) {
    write_file(app / "kelvoranth-4242.tmp", "leftover");
    const auto before = contents(app);
    const auto started = apply();
    ASSERT_FALSE(started);
    EXPECT_TRUE(started.error().starts_with("Could not stage the update beside Kelvoranth: ")) << started.error();
    EXPECT_EQ(contents(app), before);

    fs::remove(app / "kelvoranth-4242.tmp");
    // This time the program can be staged and the module cannot, so the failure comes with one
    // staged copy already made.
    write_file(app / "kelvoranth-window-4242.tmp", "leftover");
    const auto again = contents(app);
    ASSERT_FALSE(apply());
    EXPECT_EQ(contents(app), again) << "the program's staged copy of this attempt is gone, the leftover stays";
}

TEST_F(Swap, AnUpdateThatCannotStartPutsTheOldPairBack) {
    // The recorded digest matches these bytes, so the update passes the check and is swapped in;
    // the start then fails because the script's interpreter does not exist.
    set_update("#!/nonexistent/interpreter\n", "new module");
    const auto before = contents(app);
    const auto started = apply();
    ASSERT_FALSE(started);
    EXPECT_TRUE(started.error().starts_with("Could not start the new version: ")) << started.error();
    EXPECT_EQ(started.error().find("Could not restore"), std::string::npos);
    // No backups existed before, so equal maps also mean that both were moved back and no staged
    // copy remains.
    EXPECT_EQ(contents(app), before);
    EXPECT_FALSE(fs::exists(marker));
}

TEST_F(Swap, ABackupThatCannotBeRemovedStopsBeforeTheProgramMoves) {
    // A folder that is not empty cannot be deleted by a plain remove, which makes clearing the old
    // backup fail.
    fs::create_directories(app / "kelvoranth-previous" / "in-use");
    const auto started = apply();
    ASSERT_FALSE(started);
    EXPECT_TRUE(started.error().starts_with("Could not remove the previous update backup: ")) << started.error();
    EXPECT_EQ(read_file(app / "kelvoranth"), old_program);
    EXPECT_FALSE(fs::exists(app / "kelvoranth-4242.tmp"));
    EXPECT_FALSE(fs::exists(app / "kelvoranth-window-4242.tmp"));
}

TEST(RestorePrevious, SaysWhyAndWhereTheBackupIsWhenItCannotMoveBack) {
    kelvoranth::testing::TempDir temp;
    const fs::path backup = temp.path() / "kelvoranth-previous";
    // No backup exists yet, so the move fails, and the reason and the backup's path are added to
    // the given sentence.
    EXPECT_EQ(restore_previous_exe_or_message(backup, temp.path() / "kelvoranth", "Could not start the new version: x"),
              "Could not start the new version: x Could not restore the previous version: No such file or directory. "
              "Backup: " +
                  backup.string());
    // With a backup to move, the given sentence comes back unchanged.
    write_file(backup, "old");
    EXPECT_EQ(restore_previous_exe_or_message(backup, temp.path() / "kelvoranth", "s"), "s");
    EXPECT_EQ(read_file(temp.path() / "kelvoranth"), "old");
}

}  // namespace
}  // namespace kelvoranth::selfupdate
