// Save work killed at each of its steps, by either face: a checkpoint, a
// save ZIP import, a copied save and a fresh profile from the window's
// actions (run as the page runs them, in a process of their own), and the
// checkpoint an update takes first from `cli update`. Each kill is a real
// SIGKILL at an exact step. Before the next start nothing half-made shows
// under a name a listing reads (the old state or the new one); after it,
// nothing the dead job left aside remains.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "git_daemon.h"
#include "json/json.h"
#include "platform/env.h"
#include "program_home.h"

namespace kv_cli_test {
namespace {

// Two separate programs, both started through `ProgramHome::run` in the same home, so a job killed
// under either one is cleaned up by the launcher's next start.
const fs::path launcher_program = KV_PROGRAM;
const fs::path action_runner = KV_PAGE_ACTION_RUNNER;

// The runtime's own layout, so an update checkpoints its saves first; the
// game only says it ran.
Files runtime_project_files() {
    // The manifest names no dependencies, so the build needs no registry while cargo is kept
    // offline. Ignoring `Cargo.lock` and `target` keeps what the build writes from showing as
    // changes in the checkout.
    return {{"Cargo.toml", "[workspace]\nmembers = [\"apps/quastel\"]\nresolver = \"2\"\n"},
            {".gitignore", "/Cargo.lock\n/target\n"},
            {"apps/quastel/Cargo.toml", "[package]\nname = \"quastel\"\nversion = \"0.1.0\"\nedition = \"2021\"\n"},
            {"apps/quastel/src/main.rs", "fn main() { println!(\"the game ran\"); }\n"}};
}

using SaveTree = std::map<std::string, std::string>;

// Relative path -> content of every file below `folder`.
SaveTree save_tree_of(const fs::path& folder) {
    // A missing folder gives an empty tree instead of an exception, so callers read empty as "no
    // save here". Empty directories leave no trace, and a walk that fails midway returns what it
    // had read, which then compares unequal to the full save.
    SaveTree tree;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file()) tree[fs::relative(it->path(), folder).generic_string()] = read_bytes(it->path());
    return tree;
}

// Names a dead job's work could have: none may stay after the next start.
std::vector<std::string> work_left_aside(const std::vector<fs::path>& folders) {
    // Looks only at the direct entries of each folder, and a folder that cannot be opened adds
    // nothing. A new kind of temporary name in the program needs its prefix in this list, or its
    // leftovers go unnoticed.
    std::vector<std::string> left;
    for (const fs::path& folder : folders) {
        std::error_code error;
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            const std::string name = it->path().filename().native();
            for (std::string_view prefix : {".pending-", ".import-", ".profile-", ".active-save-"})
                if (name.starts_with(prefix)) left.push_back(it->path().string());
        }
    }
    return left;
}

// Picks the command a row runs. `fresh_profile` also changes what is expected: it is the one kind
// whose active profile must hold no save files.
enum class SaveWork { checkpoint, zip_import, save_copy, fresh_profile, update_checkpoint };

struct SaveKillRow {
    std::string name;
    SaveWork work;
    std::string at;  // the step the job is killed after; empty: it runs to its end
};

// The result already has its surrounding quotes and escapes, so callers join it straight into a
// JSON message without adding quotes of their own.
std::string quoted_path(const fs::path& path) {
    return kelvoranth::json::to_text(kelvoranth::json::Value(path.string()));
}

// Members are destroyed in reverse order, so `daemon_` goes before `served_`, the folder it
// serves. Keep `served_` declared first.
class SaveKills : public ::testing::Test {
protected:
    void SetUp() override {
        // The repository is made before the daemon starts, and the link comes from the running
        // daemon. The settings below carry that same link as the custom project's `repo`, and the
        // commands name the project by it too.
        make_bare_repository(served_.path() / "owner" / "runtime", runtime_project_files());
        daemon_ = std::make_unique<GitDaemon>(served_.path());
        link_ = daemon_->link("owner/runtime");
        // The game's files where the runtime's build looks for them.
        game_files_ = home_.home() / "game-files";
        for (const char* name : {"game_zoridivt_master.exe", "MicrosoftGame.Config", "common.rpf", "data.rpf",
                                 "levels.rpf", "script.rpf", "shaders.rpf", "textures.rpf"})
            write_bytes(game_files_ / name, std::string_view(name).ends_with(".exe") ? "MZ" : "x");
        const std::string repo = kelvoranth::json::to_text(kelvoranth::json::Value(link_));
        home_.write_settings(
            R"({"agent_access":true,"developer_mode":true,"notice_accepted":2,"save_protection":true,"game_dir":)" +
            quoted_path(game_files_) + R"(,"custom":[{"name":"Game","repo":)" + repo +
            R"(,"gpu":[],"verified":false,"summary":"","custom":true}]})");
        // Cargo gets a home of its own inside the test's home, but the toolchain must be the
        // machine's. `RUSTUP_HOME` is therefore passed on, falling back to `.rustup` under the
        // real `HOME`, or under `/root` when that is unset.
        const std::string real_home = kelvoranth::platform::env_var("HOME").value_or("/root");
        env_ = {{"CARGO_NET_OFFLINE", "true"},
                {"CARGO_TERM_COLOR", "never"},
                {"CARGO_HOME", (home_.home() / "cargo-home").native()},
                {"RUSTUP_HOME", kelvoranth::platform::env_var("RUSTUP_HOME").value_or(real_home + "/.rustup")}};
    }

    [[nodiscard]] fs::path checkpoints() const { return home_.folder() / "checkpoints"; }
    // Returns the first directory found under `data`, which is unambiguous only while a single
    // project is installed. Call it after the install: the iterator throws if `data` does not
    // exist, and an empty path means it holds no directory.
    [[nodiscard]] fs::path saves_root() const {
        for (const fs::directory_entry& entry : fs::directory_iterator(home_.folder() / "data"))
            if (entry.is_directory()) return entry.path();
        return {};
    }

    // Works on a copy of `env_`, so the kill step reaches this one run and cannot leak into the
    // next start. With an empty `kill_at` the variable is not set at all.
    Outcome page_action(const std::string& message, const std::string& kill_at = {}) {
        std::vector<std::pair<std::string, std::string>> env = env_;
        if (!kill_at.empty()) env.emplace_back("KELVORANTH_TEST_KILL_AT", kill_at);
        return home_.run(action_runner, {message}, env);
    }
    Outcome cli(std::vector<std::string> words, const std::string& kill_at = {}) {
        std::vector<std::pair<std::string, std::string>> env = env_;
        if (!kill_at.empty()) env.emplace_back("KELVORANTH_TEST_KILL_AT", kill_at);
        // The face's own word goes first, so `{"update", link_}` runs as `cli update <link>`.
        words.insert(words.begin(), "cli");
        return home_.run(launcher_program, std::move(words), env);
    }

    kelvoranth::testing::TempDir served_;
    std::unique_ptr<GitDaemon> daemon_;
    std::string link_;
    ProgramHome home_;
    fs::path game_files_;
    std::vector<std::pair<std::string, std::string>> env_;
};

// One home through every row: each row starts from the same saves.
TEST_F(SaveKills, EachStepLeavesTheOldStateOrTheNewAndTheNextStartClearsTheRest) {
    const Outcome install = cli({"install", link_});
    ASSERT_EQ(install.code, 0) << install.out << install.err;
    const fs::path root = saves_root();
    ASSERT_FALSE(root.empty()) << "no data folder for the project";
    const fs::path base_save = root / "7952987A" / "saves";
    // Several files, one of them in a subfolder, so a copy stopped after one file differs from the
    // whole, and so does a copy that skips folders.
    const SaveTree save{{"manifest", "quastel save v1"},
                        {"slot1", "chapter 4"},
                        {"world/region_0", std::string(9000, 'r')}};
    const fs::path source_checkpoint = checkpoints() / "Checkpoint - Source";
    const fs::path zip = home_.home() / "Boss zip.zip";
    // Puts back the base save and the source checkpoint and drops the profiles and the active
    // mark, so the base save is active again. Writing the source checkpoint also recreates the
    // checkpoints folder, which `state` opens with a throwing iterator. Temporary entries directly
    // under `root` are not removed here, so one that a start fails to clear stays visible in later
    // rows too.
    const auto reset = [&] {
        fs::remove_all(root / "profiles");
        fs::remove(root / "active-save");
        fs::remove_all(checkpoints());
        for (const auto& [name, text] : save) {
            write_bytes(base_save / name, text);
            write_bytes(source_checkpoint / name, text);
        }
    };
    // The export reads the base save, so that must be written first. The ZIP lies outside
    // everything `reset` removes, and one export serves all the import rows.
    reset();
    const Outcome exported = page_action(R"({"type":"export_save","source":)" + quoted_path(base_save) + R"(,"path":)" +
                                         quoted_path(zip) + "}");
    ASSERT_EQ(exported.code, 0) << exported.out;

    // Each kind of work ends with a row that is not killed, which shows that the same command does
    // finish when left alone. `at` has to match a step name the program knows.
    const std::vector<SaveKillRow> rows{
        {"checkpoint_made_aside", SaveWork::checkpoint, "checkpoint-made"},
        {"checkpoint_one_file_in", SaveWork::checkpoint, "save-file-copied"},
        {"checkpoint_copied_not_named", SaveWork::checkpoint, "checkpoint-filled"},
        {"checkpoint_whole", SaveWork::checkpoint, ""},
        {"zip_import_made_aside", SaveWork::zip_import, "import-made"},
        {"zip_import_one_file_in", SaveWork::zip_import, "save-file-copied"},
        {"zip_import_unpacked_not_named", SaveWork::zip_import, "import-filled"},
        {"zip_import_whole", SaveWork::zip_import, ""},
        {"save_copy_made_aside", SaveWork::save_copy, "profile-made"},
        {"save_copy_one_file_in", SaveWork::save_copy, "save-file-copied"},
        {"save_copy_noted", SaveWork::save_copy, "profile-noted"},
        {"save_copy_named_not_active", SaveWork::save_copy, "profile-named"},
        {"save_copy_whole", SaveWork::save_copy, ""},
        {"fresh_profile_made_aside", SaveWork::fresh_profile, "profile-made"},
        {"fresh_profile_noted", SaveWork::fresh_profile, "profile-noted"},
        {"fresh_profile_named_not_active", SaveWork::fresh_profile, "profile-named"},
        {"fresh_profile_whole", SaveWork::fresh_profile, ""},
        {"update_checkpoint_made_aside", SaveWork::update_checkpoint, "checkpoint-made"},
        {"update_checkpoint_one_file_in", SaveWork::update_checkpoint, "save-file-copied"},
        {"update_checkpoint_copied_not_named", SaveWork::update_checkpoint, "checkpoint-filled"},
        {"update_checkpoint_whole", SaveWork::update_checkpoint, ""},
    };
    std::map<std::string, std::string> outcomes;
    for (const SaveKillRow& row : rows) {
        SCOPED_TRACE(row.name);
        reset();
        Outcome run;
        switch (row.work) {
            case SaveWork::checkpoint:
                run = page_action(R"({"type":"checkpoint","name":"Boss","source":)" + quoted_path(base_save) + "}",
                                  row.at);
                break;
            case SaveWork::zip_import:
                run = page_action(R"({"type":"import_save_zip","path":)" + quoted_path(zip) + "}", row.at);
                break;
            case SaveWork::save_copy:
                run = page_action(R"({"type":"start_with_save","repo":)" +
                                      kelvoranth::json::to_text(kelvoranth::json::Value(link_)) +
                                      R"(,"choice":{"kind":"copy","path":)" + quoted_path(source_checkpoint) + "}}",
                                  row.at);
                break;
            case SaveWork::fresh_profile:
                run = page_action(R"({"type":"start_with_save","repo":)" +
                                      kelvoranth::json::to_text(kelvoranth::json::Value(link_)) +
                                      R"(,"choice":{"kind":"fresh"}})",
                                  row.at);
                break;
            // The served repository gets no new commit during the test, so these rows update to
            // what is already installed; what they look at is the checkpoint taken first.
            case SaveWork::update_checkpoint: run = cli({"update", link_}, row.at); break;
        }
        // A killed run is reported as -1. If the step in `at` is never reached, the program ends
        // by itself with an ordinary exit code and the row fails, so a misspelt step cannot pass
        // for a kill.
        if (row.at.empty())
            EXPECT_EQ(run.code, 0) << run.out << run.err;
        else
            EXPECT_EQ(run.code, -1) << "not killed at " << row.at << ":\n" << run.out << run.err;

        // What a listing reads, before anything cleared up: old or new, never half.
        const auto state = [&]() -> std::string {
            // Checks and describes at once: the expectations in here run both before and after the
            // next start, and the returned text lets the two moments be compared.
            std::vector<std::string> checkpoint_names;
            for (const fs::directory_entry& entry : fs::directory_iterator(checkpoints())) {
                const std::string name = entry.path().filename().native();
                // Entries without the listed prefix are temporary work and may be incomplete at
                // this point. The source checkpoint is skipped because `reset` put it there, not
                // the job.
                if (!name.starts_with("Checkpoint - ") || name == "Checkpoint - Source") continue;
                EXPECT_EQ(save_tree_of(entry.path()), save) << name << " is listed but not whole";
                // Whatever follows "Before update" in the name is dropped, so the text reads the
                // same for any such checkpoint.
                checkpoint_names.push_back(name.starts_with("Checkpoint - Before update") ? "Before update" : name);
            }
            std::error_code error;
            std::size_t profiles = 0;
            // After `reset` there is no `profiles` folder until a job makes one; the error code
            // turns that into a count of zero.
            for (fs::directory_iterator it(root / "profiles", error), end; !error && it != end; it.increment(error)) {
                const SaveTree held = save_tree_of(it->path() / "7952987A" / "saves");
                // An empty save passes here because a fresh profile has none. Whether the active
                // profile may be empty is decided further down.
                EXPECT_TRUE(held.empty() || held == save) << it->path() << " is listed but not whole";
                ++profiles;
            }
            // An empty result stands for the base save being active; otherwise the text is the
            // name of a folder under `profiles`.
            const std::string active = read_bytes(root / "active-save");
            if (!active.empty()) {
                const SaveTree held = save_tree_of(root / "profiles" / active / "7952987A" / "saves");
                EXPECT_TRUE(fs::is_directory(root / "profiles" / active)) << "the active profile is missing";
                // For `save_copy` an empty tree fails the first half and a partial one fails the
                // second, so only the full save passes. For `fresh_profile` only an empty tree
                // passes.
                EXPECT_TRUE(held.empty() == (row.work == SaveWork::fresh_profile) && (held.empty() || held == save))
                    << "the active profile is not what was chosen";
            }
            std::string text = checkpoint_names.empty() ? "no new checkpoint" : checkpoint_names.front();
            text += active.empty() ? ", base save active" : ", new profile active";
            // One profile with no active mark gives 1 > 0 and is reported; one profile that is
            // marked active gives 1 > 1 and is not. A kill between naming and activating may leave
            // the first case, but only until the next start.
            if (profiles > (active.empty() ? 0U : 1U)) text += ", a profile nothing names";
            return text;
        };
        // Must be read before `status` runs, because that start clears up and would hide what the
        // kill left behind.
        const std::string before = state();

        const Outcome next_start = cli({"status"});
        EXPECT_EQ(next_start.code, 0) << next_start.err;
        // Covers the two folders where jobs set work aside. Profiles already under their final
        // name are covered by the "nothing names" check below.
        EXPECT_EQ(work_left_aside({checkpoints(), root}), std::vector<std::string>{}) << "left by the dead job";
        const std::string after = state();
        EXPECT_THAT(after, ::testing::Not(::testing::HasSubstr("nothing names")));
        // The second state is added only if the start changed something; otherwise the row prints
        // a single state.
        outcomes[row.name] = before + (after == before ? "" : " -> at the next start: " + after);
        std::cout << row.name << ": " << outcomes[row.name] << "\n";
    }
}

}  // namespace
}  // namespace kv_cli_test
