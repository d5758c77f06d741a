// Saving a clone's uncommitted edits as a patch, on real clones made by the
// tests: the patch must apply again on a fresh clone of the same commit,
// binary edits included; a file git cannot read is named instead of failing
// the save; old patches are pruned by the key they were saved under.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>

#include "install/git_fixture.h"
#include "install/saved_changes.h"
#include "support/file_text.h"

namespace kelvoranth::install {
namespace {

using git_testing::GitTest;
using kv_test::read_text;
using kv_test::write_text;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using namespace std::chrono_literals;

// A link, so the key is the "git-<hash>" slug, not the text itself.
constexpr std::string_view repo = "https://example.test/owner/Game";

// Bytes no text diff can carry: a NUL and an invalid UTF-8 run.
const std::string binary_art = std::string("PNG\0\x01\x02\xff\xfe", 8) + "tail";
// The explicit length of 8 keeps the bytes after the NUL, where a plain literal would end. The
// tail is longer than the original's, so the edit changes the size (12 bytes to 18) as well as the
// content.
const std::string binary_art_edited = std::string("PNG\0\x09\x08\xff\xfd", 8) + "other tail";

// Holds the wall clock still until a test moves it, so that the time in a patch's file name can be
// predicted.
class SteppingClock final : public platform::Clock {
public:
    // 5 March 2024, 06:07:08.009, which a patch name carries as "20240305-060708009".
    mutable std::chrono::system_clock::time_point now =
        std::chrono::sys_days{std::chrono::year{2024} / 3 / 5} + 6h + 7min + 8s + 9ms;
    [[nodiscard]] std::chrono::system_clock::time_point system_now() const override { return now; }
    // Steady time stays real, so anything that measures a duration with it still sees time pass.
    [[nodiscard]] std::chrono::steady_clock::time_point steady_now() const override {
        return std::chrono::steady_clock::now();
    }
    // Returns at once, so a wait made through this clock costs the test nothing.
    void sleep_for(std::chrono::nanoseconds) const override {}
};

// Splits at newlines and drops whatever follows the last one: "a\nb" gives only "a", and empty
// text gives no lines.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// The order is whatever the file system returns, so compare the result as a set. A folder that
// does not exist throws.
std::vector<fs::path> files_in(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
    return files;
}

class SavedChanges : public GitTest {
protected:
    void SetUp() override {
        // The ignore rule for "*.log" is committed with the other files, so each clone has it and
        // a test can add a log that must stay out of the patch.
        remote_ = make_remote(
            "game",
            {{"notes.txt", "one\ntwo\n"}, {"keep.txt", "kept\n"}, {"art.bin", binary_art}, {".gitignore", "*.log\n"}});
        clone_ = clone_fresh("clone");
    }

    // Each call needs a name not used before in the test, because git refuses to clone into a
    // folder that already has files.
    fs::path clone_fresh(const std::string& name) const {
        const fs::path folder = root() / name;
        git({"clone", "-q", remote_.string(), folder.string()});
        return folder;
    }

    // There are three outcomes: an error, success with no patch because nothing had changed, and
    // success with a patch. Tests therefore check the outer value before the inner one.
    [[nodiscard]] std::expected<std::optional<SavedPatch>, std::string> save() const {
        return save_local_changes(tools_, clone_, patches_, repo);
    }

    // A git that fails the whole-tree diff and hands every other call to
    // the machine's git, so the file-by-file path runs on a real clone.
    // `extra_cases` are more sh case branches over "$*".
    void use_git_failing_whole_tree_diff(const std::string& extra_cases = {}) const {
        const fs::path script = root() / "fake-bin" / "git";
        // The pattern matches the joined arguments only when they end in "HEAD". A call for a
        // single file goes on with "-- notes.txt", so it falls through to the extra cases or to
        // the real git.
        write_text(script,
                   "#!/bin/sh\ncase \"$*\" in\n*\" --dst-prefix=b/ HEAD\") echo 'fatal: the tree broke' >&2; "
                   "exit 128 ;;\n" +
                       extra_cases + "esac\nexec " + real_git().string() + " \"$@\"\n");
        // Without the execute permission the script could not be run as git.
        fs::permissions(script, fs::perms::owner_all);
        // Takes effect for saves made after this call, so the clone from SetUp was still made
        // beforehand without the script.
        tools_.state->replace_tools({script, std::nullopt, false}, {});
    }

    // Looks in fixed folders and returns a full path, so the script hands over to the real program
    // and cannot call itself.
    static fs::path real_git() {
        for (const char* folder : {"/usr/bin", "/usr/local/bin", "/bin"})
            if (fs::exists(fs::path(folder) / "git")) return fs::path(folder) / "git";
        // Marks the test as failed but does not stop it, so a path still has to be returned.
        ADD_FAILURE() << "no git on this machine";
        return "git";
    }

    fs::path remote_;
    fs::path clone_;
    // The fixture does not create this folder, which lets tests check that a save with nothing to
    // write leaves it absent.
    fs::path patches_ = root() / "workspace" / "patches";
    JobTools tools_ = job_tools();
    SteppingClock clock_;
    // Declared after clock_ so that it is destroyed first: the override must end while the clock
    // it refers to still exists.
    platform::ClockOverride use_clock_{clock_};
};

TEST_F(SavedChanges, CleanCloneWithOnlyIgnoredFilesSavesNothingAndCreatesNoFolder) {
    write_text(clone_ / "debug.log", "ignored\n");
    const auto saved = save();
    ASSERT_TRUE(saved) << saved.error();
    EXPECT_FALSE(saved->has_value());
    EXPECT_FALSE(fs::exists(patches_));
}

TEST_F(SavedChanges, TrackedUntrackedAndBinaryEditsGiveAPatchThatAppliesOnAFreshClone) {
    write_text(clone_ / "notes.txt", "one\nTWO\nthree\n");
    write_text(clone_ / "art.bin", binary_art_edited);
    // A deletion is an edit as well, and the patch has to carry it to the fresh clone.
    fs::remove(clone_ / "keep.txt");
    // The space in the name checks that the path survives both the header list and the diff.
    write_text(clone_ / "levels/new level.txt", "a new level\n");
    // An untracked binary file: the length of 7 counts the leading NUL, two bytes that are not
    // valid UTF-8, and "icon".
    write_text(clone_ / "levels/icon.bin", std::string("\0\x80\x81icon", 7));
    write_text(clone_ / "debug.log", "ignored\n");

    const auto saved = save();
    ASSERT_TRUE(saved) << saved.error();
    ASSERT_TRUE(saved->has_value());
    const SavedPatch& patch = **saved;
    EXPECT_TRUE(patch.unreadable.empty());
    EXPECT_EQ(patch.file.parent_path(), patches_);
    EXPECT_EQ(patch.file.filename(), patch_key(repo) + "-20240305-060708009.patch");
    EXPECT_THAT(patch.file.filename().string(), ::testing::StartsWith("git-"));

    const std::string text = read_text(patch.file);
    const std::vector<std::string> lines = lines_of(text);
    ASSERT_GE(lines.size(), 6u);
    // Five header lines and then the first diff. The "#" lines stand before any diff, where git
    // apply skips them, so the saved file can be applied as it is.
    EXPECT_THAT(std::vector(lines.begin(), lines.begin() + 6),
                ElementsAre("# Kelvoranth saved these uncommitted changes from " + clone_.string() + " before an update.",
                            "# Apply with: git apply <this file>, run in the project folder.",
                            "# Untracked files (included below as new-file diffs):", "#   levels/icon.bin",
                            "#   levels/new level.txt", "diff --git a/art.bin b/art.bin"));
    EXPECT_THAT(text, ::testing::Not(HasSubstr("debug.log")));
    EXPECT_THAT(text, ::testing::Not(HasSubstr("could not read")));

    // The whole point: every edit comes back, the binary ones byte for byte.
    const fs::path fresh = clone_fresh("fresh");
    // Checks the whole patch without writing anything, so a bad patch fails here before the clone
    // is changed.
    git_in(fresh, {"apply", "--check", patch.file.string()});
    git_in(fresh, {"apply", patch.file.string()});
    for (const char* name : {"notes.txt", "art.bin", "levels/new level.txt", "levels/icon.bin"})
        EXPECT_EQ(read_text(fresh / name), read_text(clone_ / name)) << name;
    EXPECT_FALSE(fs::exists(fresh / "keep.txt"));
    EXPECT_FALSE(fs::exists(fresh / "debug.log"));
}

// Settings a player may have in their own git configuration change what
// `git diff` prints; none of them may reach the patch.
TEST_F(SavedChanges, ThePlayersGitSettingsDoNotChangeThePatch) {
    const fs::path config = root() / "player.gitconfig";
    // Each setting would spoil the patch in its own way: colour adds escape codes, noprefix and
    // mnemonicPrefix alter the "a/" and "b/" that git apply strips, the external program replaces
    // the diff altogether, and textconv would show the text in capitals.
    write_text(config,
               "[color]\n\tui = always\n\tdiff = always\n"
               "[diff]\n\tnoprefix = true\n\tmnemonicPrefix = true\n\texternal = /bin/false\n"
               "[core]\n\tattributesFile = " +
                   (root() / "player.attributes").string() +
                   "\n"
                   "[diff \"upper\"]\n\ttextconv = tr a-z A-Z <\n");
    // Ties text files to the "upper" driver; without this line its textconv would never be used.
    write_text(root() / "player.attributes", "*.txt diff=upper\n");
    // Stays in force to the end of the test, after the clone in SetUp was made without it.
    const platform::EnvOverride player_config({{"GIT_CONFIG_GLOBAL", config.string()}});
    write_text(clone_ / "notes.txt", "one\nchanged\n");
    write_text(clone_ / "art.bin", binary_art_edited);
    write_text(clone_ / "added.txt", "new\n");

    const auto saved = save();
    ASSERT_TRUE(saved) << saved.error();
    ASSERT_TRUE(saved->has_value());
    const std::string text = read_text((**saved).file);
    EXPECT_THAT(text, ::testing::Not(HasSubstr("\x1b[")));
    EXPECT_THAT(text, HasSubstr("diff --git a/notes.txt b/notes.txt\n"));
    // With the textconv applied this line would read "+CHANGED", and the patch would no longer
    // match the file.
    EXPECT_THAT(text, HasSubstr("+changed\n"));
    const fs::path fresh = clone_fresh("fresh");
    git_in(fresh, {"apply", "--check", (**saved).file.string()});
    git_in(fresh, {"apply", (**saved).file.string()});
    for (const char* name : {"notes.txt", "art.bin", "added.txt"})
        EXPECT_EQ(read_text(fresh / name), read_text(clone_ / name)) << name;
}

TEST_F(SavedChanges, OnlyUntrackedFilesGiveCreatingDiffsAndNoTrackedDiff) {
    write_text(clone_ / "a.txt", "a\n");
    write_text(clone_ / "b.txt", "b\n");
    const auto saved = save();
    ASSERT_TRUE(saved) << saved.error();
    ASSERT_TRUE(saved->has_value());
    const std::string text = read_text((*saved)->file);
    // Accepts the two names in either order; the next check is the one that needs b.txt to come
    // last in the list.
    EXPECT_THAT(lines_of(text), ::testing::IsSupersetOf({"#   a.txt", "#   b.txt"}));
    // Header, then a's creating diff straight away: nothing tracked between.
    EXPECT_THAT(text, HasSubstr("#   b.txt\ndiff --git a/a.txt b/a.txt\nnew file mode 100644\n"));
    EXPECT_THAT(text, HasSubstr("diff --git a/b.txt b/b.txt\nnew file mode 100644\n"));
}

TEST_F(SavedChanges, ATrackedFileGitCannotHashIsNamedAndTheOtherEditsAreKept) {
    write_text(clone_ / "notes.txt", "one\nchanged\n");
    write_text(clone_ / "fresh.txt", "new\n");
    // A FIFO where a file was makes git's whole-tree diff fail.
    fs::remove(clone_ / "keep.txt");
    // The path still exists but is no regular file, so git can neither hash it nor treat it as
    // deleted.
    ASSERT_EQ(::mkfifo((clone_ / "keep.txt").c_str(), 0644), 0);

    const auto saved = save();
    ASSERT_TRUE(saved) << saved.error();
    ASSERT_TRUE(saved->has_value());
    const UnreadableFile held{"keep.txt", "error: keep.txt: unsupported file type"};
    EXPECT_THAT((*saved)->unreadable, ElementsAre(held));
    const std::string text = read_text((*saved)->file);
    // Fixes the order of the header: untracked files, then the unreadable ones with their reasons,
    // then the diffs.
    EXPECT_THAT(text, HasSubstr("#   fresh.txt\n# Changed files git could not read, so they are NOT in this patch:\n"
                                "#   keep.txt (error: keep.txt: unsupported file type)\ndiff --git a/notes.txt"));

    const fs::path fresh = clone_fresh("fresh");
    git_in(fresh, {"apply", (*saved)->file.string()});
    EXPECT_EQ(read_text(fresh / "notes.txt"), "one\nchanged\n");
    EXPECT_EQ(read_text(fresh / "fresh.txt"), "new\n");
    // The unreadable file is absent from the patch, so the fresh clone keeps its committed text; a
    // deletion recorded by mistake would have removed it.
    EXPECT_EQ(read_text(fresh / "keep.txt"), "kept\n");
}

TEST_F(SavedChanges, WholeTreeFailureThatNoSingleFileExplainsStopsTheSaveWithoutAFile) {
    // This edit can be read on its own, so the file-by-file pass finds nothing to blame for the
    // failure of the whole tree.
    write_text(clone_ / "notes.txt", "edited\n");
    use_git_failing_whole_tree_diff();
    const auto saved = save();
    ASSERT_FALSE(saved);
    // With no file to name, git's own words are passed on, because a patch that left something out
    // unnoticed would be worse than none.
    EXPECT_EQ(saved.error(), "git diff HEAD failed: fatal: the tree broke");
    EXPECT_FALSE(fs::exists(patches_));
}

TEST_F(SavedChanges, UnreadableReasonsAreOneLineTrackedFirstWithGitsFallbackWords) {
    write_text(clone_ / "notes.txt", "edited\n");
    write_text(clone_ / "art.bin", binary_art_edited);
    write_text(clone_ / "extra.txt", "x\n");
    write_text(clone_ / "found.txt", "found\n");
    // notes.txt fails without a word; extra.txt fails with two lines;
    // found.txt differs (exit code 1), which is no failure.
    use_git_failing_whole_tree_diff(
        "*\" HEAD -- notes.txt\") exit 1 ;;\n"
        "*\" /dev/null extra.txt\") printf 'cannot open\\nreally not\\n' >&2; exit 2 ;;\n");
    const auto saved = save();
    ASSERT_TRUE(saved) << saved.error();
    ASSERT_TRUE(saved->has_value());
    // The result keeps the line break in the reason, while the header below joins the two lines
    // with a space. A break there would put "really not" on a line without its "#".
    EXPECT_THAT((*saved)->unreadable, ElementsAre(UnreadableFile{"notes.txt", "git could not read it"},
                                                  UnreadableFile{"extra.txt", "cannot open\nreally not"}));
    const std::string text = read_text((*saved)->file);
    EXPECT_THAT(text, HasSubstr("# Changed files git could not read, so they are NOT in this patch:\n"
                                "#   notes.txt (git could not read it)\n"
                                "#   extra.txt (cannot open really not)\n"
                                "diff --git a/art.bin b/art.bin\n"));
    // A diff of an untracked file against /dev/null exits with 1 because the two differ, so that
    // code must not count as unreadable here, though it does for notes.txt.
    EXPECT_THAT(text, HasSubstr("diff --git a/found.txt b/found.txt\nnew file mode 100644\n"));
}

TEST_F(SavedChanges, PruningAfterSavesFindsThePatchesByTheKeyTheSaveUsed) {
    std::vector<fs::path> written;
    for (int edit = 0; edit < 7; ++edit) {
        write_text(clone_ / "notes.txt", "edit " + std::to_string(edit) + "\n");
        const auto saved = save();
        ASSERT_TRUE(saved) << saved.error();
        ASSERT_TRUE(saved->has_value());
        written.push_back((*saved)->file);
        // Patch names are made from the key and the time, so without this step all seven saves
        // would ask for the same name.
        clock_.now += 1s;
    }
    const auto pruned = prune_old_patches(patches_, repo);
    ASSERT_TRUE(pruned) << pruned.error();
    // Seven patches were written and two removed, so the newest five stay.
    EXPECT_EQ(*pruned, 2u);
    const auto kept = files_in(patches_);
    // The first two written are the oldest and must be the ones gone. Sets are compared because
    // the folder listing has no fixed order.
    EXPECT_EQ(std::set(kept.begin(), kept.end()), std::set(written.begin() + 2, written.end()));
}

}  // namespace
}  // namespace kelvoranth::install
