/*
 * Checks three repairs that answer with a FixResult: opening a driver page, clearing a game's
 * cache folder and making its folders writable. Effects that a test must control come in as
 * arguments, so the driver tests pass an opener that only records addresses, and the cache tests
 * pass a remover that can play busy. The folder tests work on real files below a temporary folder,
 * which SetUp makes the workspace's data folder before a test body runs. Besides the message, they
 * look at the disk, the job log or the recorded calls, since a message alone does not show what
 * was done.
 */
#include "diagnose/small_fixes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/clock.h"
#include "support/file_text.h"
#include "support/simulated_clock.h"
#include "support/temp_dir.h"

namespace kelvoranth::diagnose {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view no_windows_update =
    "Could not open the link: Windows Update is not available on this system.";

struct RecordingOpener {
    std::vector<std::string> opened;
    // Default construction makes this a success, so a test assigns it only when the opener should
    // fail.
    std::expected<void, std::string> answer;
    LinkOpener opener() {
        // The lambda keeps a pointer to this recorder and reads `answer` at the time of the call,
        // so the recorder must outlive the opener and must not move.
        return [this](std::string_view address) {
            opened.emplace_back(address);
            return answer;
        };
    }
};

TEST(DriverPage, OpensTheMakersPageOrWindowsUpdate) {
    const std::string nvidia = "https://www.nvidia.com/Download/index.aspx";
    const std::string update = "https://www.microsoft.com/en-us/windows/windows-update";
    struct Case {
        std::optional<std::string> maker;
        bool windows;
        std::optional<std::string> address;  // none: nothing may be opened
    };
    // The maker is compared exactly: "NVIDIA" and "nvidia " with its trailing space count as
    // unknown. An unknown or absent maker falls back to the update page when `windows` is true and
    // is an error otherwise, while a known maker's page opens in both settings.
    const Case cases[] = {
        {"nvidia", false, nvidia},
        {"amd", false, "https://www.amd.com/en/support"},
        {"intel", false, "https://www.intel.com/content/www/us/en/download-center/home.html"},
        {"NVIDIA", false, std::nullopt},
        {"other", false, std::nullopt},
        {std::nullopt, false, std::nullopt},
        {"nvidia", true, nvidia},
        {"NVIDIA", true, update},
        {"nvidia ", true, update},
        {"other", true, update},
        {std::nullopt, true, update},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maker.value_or("(none)") + (c.windows ? " on Windows" : " here"));
        RecordingOpener recorder;
        // The empty braces keep the default hosts, which the literal addresses of the table rely
        // on.
        const FixResult result = open_driver_page(c.maker, recorder.opener(), {}, c.windows);
        if (c.address) {
            // An expected equals a string only while it holds a value, so an unwanted error fails
            // this check too.
            EXPECT_EQ(result, "Opened " + *c.address + "; install what the maker offers.");
            EXPECT_EQ(recorder.opened, std::vector<std::string>{*c.address});
        } else {
            EXPECT_EQ(result.error(), no_windows_update);
            EXPECT_TRUE(recorder.opened.empty());
        }
    }
    // Without the last two arguments the defaults apply, and the error is due only where the
    // system is not Windows.
    if (!platform::is_windows_system) {
        RecordingOpener recorder;
        EXPECT_EQ(open_driver_page(std::nullopt, recorder.opener()).error(), no_windows_update);
    }
}

TEST(DriverPage, HostsAreSettingsAndTheOpenersFailurePassesUnchanged) {
    // A setting replaces the host and may carry a port, as the 8443 here; the path behind it stays
    // the same.
    const DriverPages pages{.nvidia_host = "drivers.test:8443",
                            .amd_host = "amd.test",
                            .intel_host = "intel.test",
                            .windows_update_host = "update.test"};
    RecordingOpener recorder;
    EXPECT_TRUE(open_driver_page("nvidia", recorder.opener(), pages, false).has_value());
    EXPECT_TRUE(open_driver_page("other", recorder.opener(), pages, true).has_value());
    EXPECT_EQ(recorder.opened, (std::vector<std::string>{"https://drivers.test:8443/Download/index.aspx",
                                                         "https://update.test/en-us/windows/windows-update"}));

    // From here on the recorder fails. Its text must come back with no second prefix, as it is
    // already a full message.
    recorder.answer = std::unexpected(std::string("Could not open the link: no program opens https links"));
    EXPECT_EQ(open_driver_page("amd", recorder.opener(), pages, false).error(),
              "Could not open the link: no program opens https links");
}

// Runs clear_cache_folder against a temporary data folder, with a scripted remover and a simulated
// clock. The remover's calls and the job's log show how often it tried.
class CacheFolderFix : public ::testing::Test {
protected:
    void SetUp() override { workspace.set_data_dir_override((dir.path() / "data").string()); }

    [[nodiscard]] FixResult run(const workspace::RemovalSteps& steps) {
        return clear_cache_folder(repo, job, game_dir.string(), workspace, steps);
    }
    [[nodiscard]] std::vector<std::string> job_log() {
        // The log is copied while the lock is held; if the lock is not obtained, the list is
        // empty.
        auto held = job.lock();
        return held ? (*held)->log.copy_from() : std::vector<std::string>{};
    }
    // A remover that reports the folder busy for its first `busy_calls`
    // calls, then removes for real.
    workspace::RemovalSteps busy_for(int busy_calls) {
        return {.remove_all =
                    [this, busy_calls](const fs::path& folder) {
                        removal_calls.push_back(folder);
                        // The call is recorded before the count is compared, so busy_for(3)
                        // answers busy to calls 1 to 3 and removes on call 4, while busy_for(0)
                        // removes at once.
                        if (static_cast<int>(removal_calls.size()) <= busy_calls)
                            return std::make_error_code(std::errc::device_or_resource_busy);
                        std::error_code ec;
                        fs::remove_all(folder, ec);
                        return ec;
                    },
                .stop_programs_in_folder = [](const fs::path&) {}};
    }

    // Must stay the first member: game_dir and cache are initialised from it, and it is destroyed
    // after them.
    testing::TempDir dir;
    workspace::Workspace workspace;
    std::string repo = "owner/game";
    fs::path game_dir = dir.path() / "game";
    // The slash of "owner/game" becomes an underscore in the folder name.
    fs::path cache = dir.path() / "data" / "cache" / "owner_game";
    Guarded<jobs::Job> job;
    std::vector<fs::path> removal_calls;
    // The remover's waits between attempts pass at once.
    kv_test::SimulatedClock simulated;
    // Initialised from `simulated`, so it has to be declared after it; destruction in reverse
    // order then ends the override first.
    platform::ClockOverride clock_override{simulated};
};

TEST_F(CacheFolderFix, AMissingFolderIsAlreadyGone) {
    EXPECT_EQ(run(busy_for(0)), "The cache folder was already gone.");
    // The missing folder is noticed before the remover is asked, so there is no call and no log
    // line.
    EXPECT_TRUE(removal_calls.empty());
    EXPECT_TRUE(job_log().empty());
}

TEST_F(CacheFolderFix, ABusyFolderLeavesRetryLinesInTheJobLog) {
    struct Case {
        const char* name;
        int busy_calls;
        std::size_t retry_lines;
        bool deleted;
    };
    // One busy answer leaves no line: three of them log 1/10 and 2/10, and the fourth call deletes
    // the folder. With a remover that stays busy, the lines stop at 10/10.
    const Case cases[] = {
        {"free after three tries", 3, 2, true},
        {"busy throughout", 1000, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kv_test::write_text(cache / "pipelines.bin", "x");
        // busy_for counts by the length of this list, so calls left from the previous case would
        // use up the busy answers of the next.
        removal_calls.clear();
        { (*job.lock())->log.clear(); }

        const FixResult result = run(busy_for(c.busy_calls));
        std::vector<std::string> expected;
        for (std::size_t n = 1; n <= c.retry_lines; ++n)
            expected.push_back("still busy (" + std::to_string(n) + "/10): Device or resource busy");
        EXPECT_EQ(job_log(), expected);
        EXPECT_EQ(fs::exists(cache), !c.deleted);
        if (c.deleted) {
            EXPECT_EQ(result, "Deleted " + cache.string() + "; it is rebuilt on the next Play.");
        } else {
            EXPECT_TRUE(result.error().starts_with("could not remove " + cache.string())) << result.error();
        }
    }
}

TEST_F(CacheFolderFix, AFolderThatStillHoldsEntriesIsReported) {
    kv_test::write_text(cache / "pipelines.bin", "x");
    // A default error_code means success, so this remover claims to have worked while the file is
    // still there. The fix has to look at the folder itself to notice.
    const workspace::RemovalSteps removes_nothing{.remove_all = [](const fs::path&) { return std::error_code(); },
                                                  .stop_programs_in_folder = [](const fs::path&) {}};
    EXPECT_EQ(run(removes_nothing).error(), cache.string() + " is still not empty.");
}

TEST_F(CacheFolderFix, AnEmptyFolderLeftBehindCountsAsDeleted) {
    kv_test::write_text(cache / "pipelines.bin", "x");
    const workspace::RemovalSteps empties_it{.remove_all =
                                                 [](const fs::path& folder) {
                                                     // Removes the file but not its folder. Together with
                                                     // the test above, this shows that leftover entries
                                                     // decide the outcome, not whether the folder still
                                                     // exists.
                                                     fs::remove(folder / "pipelines.bin");
                                                     return std::error_code();
                                                 },
                                             .stop_programs_in_folder = [](const fs::path&) {}};
    EXPECT_EQ(run(empties_it), "Deleted " + cache.string() + "; it is rebuilt on the next Play.");
}

// Runs make_folders_writable on the saves and cache folders of one game, again below a temporary
// data folder. No folder exists until a test or the fix creates it.
class WritableFoldersFix : public ::testing::Test {
protected:
    void SetUp() override { workspace.set_data_dir_override((dir.path() / "data").string()); }

    [[nodiscard]] FixResult run() const { return make_folders_writable(repo, game_dir.string(), workspace); }
    static bool owner_writes(const fs::path& path) {
        // symlink_status reads the marks of the path itself and does not follow a link to its
        // target.
        return (fs::symlink_status(path).permissions() & fs::perms::owner_write) != fs::perms::none;
    }

    testing::TempDir dir;
    workspace::Workspace workspace;
    std::string repo = "owner/game";
    fs::path game_dir = dir.path() / "game";
    fs::path saves = dir.path() / "data" / "data" / "owner_game";
    fs::path cache = dir.path() / "data" / "cache" / "owner_game";
};

TEST_F(WritableFoldersFix, ReadOnlyMarksGoAndBothFoldersTakeAProbe) {
    // Both files are written first, because a folder without its write mark would refuse new files
    // to an ordinary user.
    kv_test::write_text(saves / "slot1.sav", "s");
    kv_test::write_text(cache / "pipelines.bin", "p");
    fs::permissions(saves / "slot1.sav", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The execute marks stay, so the folders can still be entered and listed; only writing is
    // taken away.
    for (const fs::path& folder : {saves, cache})
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);

    EXPECT_EQ(run(), "Cleared read-only flags and wrote a probe in " + saves.string() + " and " + cache.string() + ".");
    // Root writes regardless of the marks, so the marks themselves are what shows.
    EXPECT_TRUE(owner_writes(saves));
    EXPECT_TRUE(owner_writes(saves / "slot1.sav"));
    EXPECT_TRUE(owner_writes(cache));
    EXPECT_EQ(kv_test::names_in(saves), std::vector<std::string>{"slot1.sav"}) << "the probe is removed again";
    EXPECT_EQ(kv_test::names_in(cache), std::vector<std::string>{"pipelines.bin"});
}

TEST_F(WritableFoldersFix, TheSavesOverrideItselfIsProbed) {
    // The override is used as given, with no "owner_game" folder added below it. Nothing creates
    // it beforehand, so its existence afterwards is the work of the fix.
    const fs::path chosen_saves = dir.path() / "my saves";
    workspace.set_saves_dir_override(chosen_saves.string());
    EXPECT_EQ(run(),
              "Cleared read-only flags and wrote a probe in " + chosen_saves.string() + " and " + cache.string() + ".");
    EXPECT_TRUE(fs::is_directory(chosen_saves));
    EXPECT_FALSE(fs::exists(saves));
    EXPECT_FALSE(fs::exists(chosen_saves / "owner_game"));
}

TEST_F(WritableFoldersFix, SavesThatCannotBeWrittenStopBeforeTheCache) {
    // A regular file cannot have children, so the saves folder below it cannot be made even by
    // root, whom permission marks would not stop.
    kv_test::write_text(dir.path() / "a file", "");
    const fs::path impossible = dir.path() / "a file" / "saves";
    workspace.set_saves_dir_override(impossible.string());
    EXPECT_EQ(run().error(), impossible.string() + " is still not writable.");
    // The cache folder would have been created by its probe; its absence shows that saves come
    // first and that their failure ends the run.
    EXPECT_FALSE(fs::exists(cache)) << "the cache is not probed";
}

}  // namespace
}  // namespace kelvoranth::diagnose
