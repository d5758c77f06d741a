// The main road end to end: a pasted link installed, a newer commit found,
// the update that keeps the player's edits and the replaced build, the
// rollback to it, a failing update that leaves the old build in place, and
// a failed first build mended by a later commit on the same clone.
#include <gtest/gtest.h>

#include "install/launcher_bench.h"
#include "launcher/kept_build/kept_build.h"
#include "support/row_name.h"
#include "view/status/project_queries.h"
#include "view/status/project_status.h"

namespace kelvoranth::install::chain_testing {
namespace {

class InstallChain : public LauncherTest {
protected:
    std::optional<std::string> pending_update(const std::string& repo) {
        return with_state([&](state::LauncherState& s) -> std::optional<std::string> {
            for (const records::Project& project : status::all_projects(s))
                if (project.repo == repo) return status::installed_build_source(s, project);
            return std::nullopt;
        });
    }
    // Asks for the update check as the page does and waits for its answer.
    jobs::UpdateCheck check_repo(const std::string& repo) {
        EXPECT_EQ(act(R"({"type":"check_repo",)" + repo_field(repo) + "}"), "null");
        for (int i = 0; i < 60000; ++i) {
            auto entry =
                with_state([&](state::LauncherState& s) { return status::update_check_result(s.update_checks, repo); });
            if (entry && !entry->checking) return *entry;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ADD_FAILURE() << "the update check did not end";
        return {};
    }
    std::optional<std::string> kept_build_of(const std::string& repo) {
        return with_state([&](state::LauncherState& s) {
            return kept_build::previous_build_info(kept_build::kept_place(*s.workspace, repo));
        });
    }
    std::string remote_head(const fs::path& bare) { return git({"--git-dir", bare.string(), "rev-parse", "main"}); }
};

TEST_F(InstallChain, InstallUpdateKeepEditsRollBackAndSurviveABrokenUpdate) {
    Files first = game_crate("v1");
    first["notes.txt"] = "notes\n";
    first["data.bin"] = std::string("\x00\x01\x02\xff", 4);
    const fs::path bare = make_remote("game", first);
    const std::string repo = add_remote(bare);
    const std::string v1 = remote_head(bare);

    jobs::Job job = install(repo);
    ASSERT_FALSE(job.failed) << log_text(job);
    EXPECT_EQ(job.stage, "Installed: ready to play");
    EXPECT_EQ(run_program(program_of(repo)), "v1");
    auto entry = with_state([&](state::LauncherState& s) { return status::update_check_result(s.update_checks, repo); });
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->built, v1);
    EXPECT_FALSE(pending_update(repo));
    EXPECT_FALSE(kept_build_of(repo)) << "an install keeps nothing";

    commit_and_push("game", game_crate("v2"), "second");
    const std::string v2 = remote_head(bare);
    EXPECT_EQ(check_repo(repo).latest, v2);
    EXPECT_EQ(pending_update(repo), v2);

    // The player's own edits: a tracked text, an untracked file, a binary.
    const fs::path clone = clone_of(repo);
    kv_test::write_text(clone / "notes.txt", "my notes\n");
    kv_test::write_text(clone / "mine.txt", "untracked\n");
    kv_test::write_text(clone / "data.bin", std::string("\x00\x07\x02\xfe\x00", 5));

    job = install(repo);
    ASSERT_FALSE(job.failed) << log_text(job);
    EXPECT_EQ(job.stage, "Updated: ready to play");
    EXPECT_TRUE(log_has(job, "== Downloading the new version"));
    std::optional<fs::path> patch;
    for (const auto& entry_file : fs::directory_iterator(data() / "patches")) patch = entry_file.path();
    ASSERT_TRUE(patch);
    EXPECT_TRUE(log_has(job, "Your uncommitted changes were saved to " + patch->string() + " before the update."));
    EXPECT_EQ(run_program(program_of(repo)), "v2");
    EXPECT_EQ(kept_build_of(repo), v1) << "the row offers the build the update replaced";
    EXPECT_FALSE(pending_update(repo));

    // The patch goes onto a fresh clone of the old commit, every edit in it.
    const fs::path fresh = root() / "fresh";
    git({"clone", "-q", bare.string(), fresh.string()});
    git_in(fresh, {"checkout", "-q", v1});
    git_in(fresh, {"apply", "--check", patch->string()});
    git_in(fresh, {"apply", patch->string()});
    EXPECT_EQ(kv_test::read_text(fresh / "notes.txt"), "my notes\n");
    EXPECT_EQ(kv_test::read_text(fresh / "mine.txt"), "untracked\n");
    EXPECT_EQ(kv_test::read_text(fresh / "data.bin"), std::string("\x00\x07\x02\xfe\x00", 5));

    job = rollback(repo);
    ASSERT_FALSE(job.failed) << log_text(job);
    EXPECT_EQ(run_program(program_of(repo)), "v1");
    EXPECT_EQ(kept_build_of(repo), v2) << "a second rollback would swap them back";

    // A commit that does not compile: the old program stays, nothing is kept.
    commit_and_push("game", {{"src/main.rs", "fn main() { this is not rust }\n"}}, "broken");
    job = install(repo);
    EXPECT_TRUE(job.failed);
    EXPECT_EQ(job.stage, "Update failed: the old version is still installed (see the log)");
    EXPECT_EQ(run_program(program_of(repo)), "v1");
    const fs::path previous = with_state([&](state::LauncherState& s) { return s.workspace->previous_dir(repo); });
    EXPECT_TRUE(!fs::exists(previous) || fs::is_empty(previous));
    EXPECT_FALSE(kept_build_of(repo));
}

// A second update: with a new commit the build it replaces is kept; with
// nothing new it rebuilds the same commit, and the build kept before stays
// the way back.
struct SecondUpdate {
    const char* name;
    const char* pushed;  // the version a new commit brings, none when nothing new
    const char* runs;    // what the program prints after the update
    const char* kept;    // the version the kept build prints after a Restore
};

class InstallChainSecondUpdate : public InstallChain, public ::testing::WithParamInterface<SecondUpdate> {};

TEST_P(InstallChainSecondUpdate, KeepsTheBuildBeforeTheInstalledOne) {
    const SecondUpdate& row = GetParam();
    const fs::path bare = make_remote("again", game_crate("v1"));
    const std::string repo = add_remote(bare);
    ASSERT_FALSE(install(repo).failed);
    commit_and_push("again", game_crate("v2"), "second");
    jobs::Job job = install(repo);
    ASSERT_FALSE(job.failed) << log_text(job);

    if (row.pushed != nullptr) commit_and_push("again", game_crate(row.pushed), "third");
    job = install(repo);
    ASSERT_FALSE(job.failed) << log_text(job);
    EXPECT_EQ(job.stage, "Updated: ready to play");
    EXPECT_EQ(run_program(program_of(repo)), row.runs);
    EXPECT_EQ(kv_test::read_text(build_of(repo) / "built-from.txt"), remote_head(bare));

    job = rollback(repo);
    ASSERT_FALSE(job.failed) << log_text(job);
    EXPECT_EQ(run_program(program_of(repo)), row.kept);
    EXPECT_EQ(kept_build_of(repo), remote_head(bare)) << "a second rollback brings the installed build back";
}

INSTANTIATE_TEST_SUITE_P(
    Table, InstallChainSecondUpdate,
    ::testing::Values(SecondUpdate{"new_commit", "v3", "v3", "v2"}, SecondUpdate{"nothing_new", nullptr, "v2", "v1"}),
    kv_test::RowName{});

TEST_F(InstallChain, AFailedFirstBuildIsMendedOnTheSameClone) {
    Files broken = game_crate("v1");
    broken["src/main.rs"] = "fn main() { nope }\n";
    const fs::path bare = make_remote("mend", broken);
    const std::string repo = add_remote(bare);

    jobs::Job job = install(repo);
    EXPECT_TRUE(job.failed);
    EXPECT_EQ(job.stage, "Install failed (see the log)");
    EXPECT_TRUE(fs::is_directory(clone_of(repo) / ".git"));

    commit_and_push("mend", game_crate("mended"), "fix");
    job = install(repo);
    ASSERT_FALSE(job.failed) << log_text(job);
    EXPECT_TRUE(log_has(job, "== Downloading the new version"));
    EXPECT_FALSE(log_has(job, "== Downloading the project"));
    EXPECT_EQ(run_program(program_of(repo)), "mended");
}

TEST_F(InstallChain, ALeftoverFolderWithoutGitIsReplacedByTheClone) {
    const fs::path bare = make_remote("leftover", game_crate("fresh"));
    const std::string repo = add_remote(bare);
    kv_test::write_text(clone_of(repo) / "half-unpacked.txt", "left from an earlier try\n");

    const jobs::Job job = install(repo);
    ASSERT_FALSE(job.failed) << log_text(job);
    EXPECT_FALSE(fs::exists(clone_of(repo) / "half-unpacked.txt"));
    EXPECT_EQ(run_program(program_of(repo)), "fresh");
}

// With save protection on, the update first takes a verified checkpoint of
// the active save into the data folder's checkpoints.
TEST_F(InstallChain, SaveProtectionCheckpointsTheSaveBeforeTheUpdate) {
    saved_.save_protection = true;
    restart();
    const fs::path bare = make_remote("saved", runtime_crate("v1"));
    const std::string repo = add_remote(bare);
    ASSERT_FALSE(install(repo).failed);
    const fs::path saves =
        with_state([&](state::LauncherState& s) { return s.workspace->project_data_dir(repo); }) / "7952987A" / "saves";
    kv_test::write_text(saves / "slot1.sav", "level 7\n");
    kv_test::write_text(saves / "sub" / "slot2.sav", "level 3\n");

    commit_and_push("saved", runtime_crate("v2"), "second");
    const jobs::Job job = install(repo);
    ASSERT_FALSE(job.failed) << log_text(job);
    ASSERT_TRUE(fs::is_directory(data() / "checkpoints")) << log_text(job);
    std::vector<fs::path> checkpoints;
    for (const auto& entry : fs::directory_iterator(data() / "checkpoints")) checkpoints.push_back(entry.path());
    ASSERT_EQ(checkpoints.size(), 1U);
    const std::string name = checkpoints.front().filename().string();
    EXPECT_TRUE(name.starts_with("Checkpoint - Before update " + std::to_string(::getpid()) + "-")) << name;
    EXPECT_EQ(kv_test::read_text(checkpoints.front() / "slot1.sav"), "level 7\n");
    EXPECT_EQ(kv_test::read_text(checkpoints.front() / "sub" / "slot2.sav"), "level 3\n");
    EXPECT_TRUE(log_has(job, "Verified save checkpoint: " + checkpoints.front().string()));
}

// The main road's end: Play of a runtime build just installed, against a
// game folder holding the game's files, runs it and keeps its output.
TEST_F(InstallChain, PlayOfTheInstalledBuildEndsGameClosedWithItsOutput) {
    const fs::path game = root() / "game";
    kv_test::write_text(game / "game_zoridivt_master.exe", "MZ fake game");
    for (const char* name :
         {"MicrosoftGame.Config", "common.rpf", "data.rpf", "levels.rpf", "script.rpf", "shaders.rpf", "textures.rpf"})
        kv_test::write_text(game / name, "game file");
    saved_.game_dir = game.string();
    restart();
    const fs::path bare = make_remote("played", runtime_crate("hello from the build"));
    const std::string repo = add_remote(bare);
    ASSERT_FALSE(install(repo).failed);

    EXPECT_EQ(act(R"({"type":"start_with_save",)" + repo_field(repo) + R"(,"choice":{"kind":"continue"}})"), "null");
    const jobs::Job job = wait_for_end(with_state([](state::LauncherState& s) { return s.main_job; }));
    ASSERT_FALSE(job.failed) << log_text(job);
    EXPECT_EQ(job.stage, "Game closed");
    EXPECT_TRUE(log_has(job, "== Playing"));
    EXPECT_TRUE(log_has(job, "hello from the build"));
}

}  // namespace
}  // namespace kelvoranth::install::chain_testing
