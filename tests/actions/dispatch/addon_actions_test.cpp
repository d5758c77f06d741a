// The add-on actions through the page's act path, with real git: the
// project's clone in the bench's data folder, the add-on's source a bare
// repository that the loopback host serves over https, git trusting the
// test's authority. The host answers GET and HEAD only, so git reads the
// repository's files the way it reads a plain web server (git's smart
// protocol needs POST).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/dispatch/dispatch_bench.h"
#include "install/git_fixture.h"
#include "launcher/links/links.h"
#include "support/file_text.h"
#include "support/loopback_http.h"
#include "support/temp_dir.h"

namespace kelvoranth::actions {
namespace {

namespace fs = std::filesystem;

using testing_support::ActBench;

constexpr std::string_view game_text = "one\ntwo\nthree\n";
constexpr std::string_view warning = "It commits patches.";

// The files of the bare repositories under `root`, as a plain web server
// would serve them; 404 for anything else.
kv_test::LoopbackHttp::Handler repository_files(fs::path root, std::string mount) {
    // The handler is called after this function has returned, so it owns its copies of root and
    // mount.
    return [root = std::move(root), mount = std::move(mount)](const kv_test::Request& request) {
        // With the mount /git/, a request for /git/source.git/HEAD becomes source.git/HEAD below
        // root. The path must be at least as long as the mount, or substr throws.
        const std::string relative = request.path.substr(mount.size());
        if (relative.find("..") != std::string::npos || !fs::is_regular_file(root / relative))
            return kv_test::Reply{.status = 404};
        return kv_test::Reply{.status = 200, .body = kv_test::read_text(root / relative)};
    };
}

// Runs git in the folder and returns its output without the final line breaks. A failure marks the
// test as failed and returns an empty string; with must_succeed false that holds just for a git
// that could not be run, and an exit code other than 0 is let through.
std::string git(const fs::path& folder, std::vector<std::string> args, bool must_succeed = true) {
    platform::Command command;
    command.program = "git";
    command.args = {"-C", folder.string()};
    command.args.insert(command.args.end(), args.begin(), args.end());
    const auto run = platform::run_captured(command);
    if (!run || (must_succeed && !run->succeeded())) {
        ADD_FAILURE() << "git " << args.front() << ": " << (run ? run->error : run.error());
        return {};
    }
    std::string out = run->output;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

void commit_all(const fs::path& folder, const std::string& message) {
    git(folder, {"add", "-A"});
    git(folder, {"commit", "-q", "-m", message});
}

settings::Saved saved_with_switches() {
    settings::Saved saved = state::testing_support::StateBench::default_saved();
    // The demo add-on sets QUASTEL_B as well, which lets the tests check that turning it off
    // brings old back; QUASTEL_KEEP must come through untouched.
    saved.extra_env = "QUASTEL_KEEP=1\nQUASTEL_B=old";
    // The demo add-on asks for --y too, so it must not be added twice. The double space shows that
    // the arguments are split and joined anew: it is one space afterwards.
    saved.launch_args = "--x  --y";
    return saved;
}

// Each test gets its own project clone, add-on source and HTTPS host, with three add-ons: demo
// fits the project, clash has a patch that cannot apply, and plain has no patches.
class AddonActions : public ::testing::Test {
protected:
    AddonActions() {
        const fs::path root = temp_.path();
        // The project: one commit on main.
        git(root, {"init", "-q", "-b", "main", clone().string()});
        kv_test::write_text(clone() / "game.txt", game_text);
        commit_all(clone(), "first");
        base_ = git(clone(), {"rev-parse", "--short", "HEAD"});

        // Two patches on the project, made by format-patch in a copy of it.
        const fs::path work = root / "work";
        // The patches are made in a copy so that the project's clone stays at its first commit and
        // does not hold commits a and b yet.
        git(root, {"clone", "-q", clone().string(), work.string()});
        kv_test::write_text(work / "a.txt", "added by a\n");
        commit_all(work, "a");
        kv_test::write_text(work / "game.txt", "one\nTWO\nthree\n");
        commit_all(work, "b");

        // The add-on source: the series, a note, a file in capitals, and a
        // patch against a text this project never had.
        const fs::path source = root / "source-work";
        git(root, {"init", "-q", "-b", "main", source.string()});
        // -2 writes one numbered file for each of the two commits, a before b, so the order of the
        // names is the order in which to apply them.
        git(work, {"format-patch", "-q", "-2", "-o", (source / "patches").string()});
        kv_test::write_text(source / "patches" / "notes.txt", "not a patch\n");
        kv_test::write_text(source / "patches" / "x.PATCH", "not read\n");
        const fs::path other = root / "other";
        git(root, {"init", "-q", "-b", "main", other.string()});
        kv_test::write_text(other / "game.txt", "alpha\n");
        commit_all(other, "alpha");
        kv_test::write_text(other / "game.txt", "beta\n");
        commit_all(other, "beta");
        // -1 takes the last commit alone, the change from alpha to beta. The project's game.txt
        // has no line alpha, so this patch cannot apply.
        git(other, {"format-patch", "-q", "-1", "-o", (source / "clash").string()});
        commit_all(source, "patches");
        ref_ = git(source, {"rev-parse", "HEAD"});
        const fs::path served = root / "served" / "source.git";
        git(root, {"clone", "-q", "--bare", source.string(), served.string()});
        // Over plain HTTP git learns the refs and packs from index files that this command writes;
        // without them the fetch would find nothing.
        git(served, {"update-server-info"});
        host_.serve("/git/", repository_files(root / "served", "/git/"));

        // The project's own first commit is the base, which makes the list say that demo fits. The
        // switches are given with B before A, to show that the results come in name order.
        write_addon("demo.json", "demo", "Demo", R"({"dir": "patches", "base": ")" + base_ + R"("})",
                    R"({"QUASTEL_B": "2", "QUASTEL_A": "1"})", R"(["--y", "--z"])", "null");
        write_addon("clash.json", "clash", "Clash", R"({"dir": "clash", "base": "1234567"})", "{}", "[]",
                    R"("GUIDE.md")");
        write_addon("plain.json", "plain", "Plain", "null", "{}", "[]", "null");
    }

    void write_addon(const std::string& file, const std::string& id, const std::string& name, const std::string& patches,
                     const std::string& switches, const std::string& args, const std::string& guide) {
        // id and name are put in quotes here, while patches, switches, args and guide go in as raw
        // JSON. A caller therefore passes null as it is, but a guide's name with its quotes.
        kv_test::write_text(data() / "add-ons" / file,
                            R"({"id": ")" + id + R"(", "name": ")" + name +
                                R"(", "summary": "S", "source": {"repo": ")" + source_url() + R"(", "ref": ")" + ref_ +
                                R"("}, "patches": )" + patches + R"(, "switches": )" + switches + R"(, "args": )" +
                                args + R"(, "guide": )" + guide + R"(, "warning": ")" + std::string(warning) + R"("})");
    }

    std::string set(std::string_view id, bool on, bool confirmed = true) {
        return bench_.act(R"({"type":"addon_set","repo":"Owner/Game","id":")" + std::string(id) + R"(","on":)" +
                          (on ? "true" : "false") + R"(,"confirmed":)" + (confirmed ? "true" : "false") + "}");
    }
    // Returns a copy, so it still shows the old entry after later actions. A project without an
    // entry gives an empty one.
    [[nodiscard]] records::ProjectLaunch entry() {
        return bench_.with_state([](state::LauncherState& state) {
            const auto found = state.settings.project_launch.find(links::repo_key("Owner/Game"));
            return found == state.settings.project_launch.end() ? records::ProjectLaunch{} : found->second;
        });
    }
    [[nodiscard]] fs::path data() {
        return bench_.with_state([](state::LauncherState& state) { return state.workspace->data_dir(); });
    }
    [[nodiscard]] fs::path clone() {
        return bench_.with_state([](state::LauncherState& state) { return state.workspace->repo_dir("Owner/Game"); });
    }
    [[nodiscard]] std::string source_url() const { return host_.url("/git/source.git"); }
    [[nodiscard]] std::string head() { return git(clone(), {"rev-parse", "--abbrev-ref", "HEAD"}); }
    [[nodiscard]] bool has_branch(const std::string& branch) {
        // git branch --list succeeds even when nothing matches, so empty output is what tells that
        // the branch is missing.
        return !git(clone(), {"branch", "--list", branch}, false).empty();
    }

    testing::TempDir temp_;
    // The order of these members matters: git_env_ asks host_ for its authority file, so host_ has
    // to be built first.
    kv_test::LoopbackHttp host_{kv_test::Tls{}};
    platform::EnvOverride git_env_{[this] {
        platform::EnvValues values = install::git_testing::isolated_git_environment();
        values["GIT_SSL_CAINFO"] = host_.trusted_authorities().string();
        return values;
    }()};
    ActBench bench_{saved_with_switches()};
    std::string base_;
    std::string ref_;
};

TEST_F(AddonActions, OnCommitsTheSeriesOnItsBranchOffUndoesAndOnAgainReusesIt) {
    EXPECT_EQ(set("demo", true, false), "ERROR: It commits patches. Confirm to turn it on.");
    EXPECT_FALSE(fs::exists(data() / "add-on-sources")) << "no git ran";

    ASSERT_EQ(set("demo", true), "null");
    EXPECT_EQ(head(), "kelvoranth/demo");
    EXPECT_EQ(git(clone(), {"rev-list", "--count", "main..HEAD"}), "2");
    // git log lists the newest commit first, so b above a means that a was applied first. %cn and
    // %ce give the committer, which the launcher sets, whoever wrote the patch.
    EXPECT_EQ(git(clone(), {"log", "--format=%cn <%ce> %s", "main..HEAD"}),
              "Kelvoranth <kelvoranth@localhost> b\nKelvoranth <kelvoranth@localhost> a");
    EXPECT_EQ(kv_test::read_text(clone() / "game.txt"), "one\nTWO\nthree\n");
    records::ProjectLaunch on = entry();
    // The add-on's value 2 takes the place of old, and its switches follow the user's in name
    // order.
    EXPECT_EQ(on.switches, "QUASTEL_KEEP=1\nQUASTEL_A=1\nQUASTEL_B=2");
    EXPECT_EQ(on.args, "--x --y --z");
    ASSERT_TRUE(on.addons.contains("demo"));
    const records::Applied applied = on.addons.at("demo");
    EXPECT_EQ(applied.original, "main");
    EXPECT_EQ(applied.branch, "kelvoranth/demo");
    // Turning off restores from prior: no value means that the switch was absent and must be
    // removed, and old is put back for QUASTEL_B.
    EXPECT_EQ(applied.prior, (std::map<std::string, std::optional<std::string>, std::less<>>{{"QUASTEL_A", std::nullopt},
                                                                                             {"QUASTEL_B", "old"}}));
    // --y is not recorded since the user already had it, so turning off takes away --z and leaves
    // --y.
    EXPECT_EQ(applied.added_args, std::vector<std::string>{"--z"});
    EXPECT_NE(bench_.settings_text().find("kelvoranth/demo"), std::string::npos);
    EXPECT_EQ(set("demo", true), "null") << "already on: nothing happens";
    const std::string branch_tip = git(clone(), {"rev-parse", "kelvoranth/demo"});

    // Off: refused while the clone has changes or is on another branch.
    kv_test::write_text(clone() / "game.txt", "edited\n");
    EXPECT_EQ(set("demo", false),
              "ERROR: The project has uncommitted changes on the add-on's branch. Save or discard them before turning "
              "the add-on off.");
    git(clone(), {"checkout", "--", "game.txt"});
    git(clone(), {"checkout", "-q", "main"});
    EXPECT_EQ(set("demo", false),
              "ERROR: The project is not on kelvoranth/demo now, so the add-on stays on. Switch the project back to "
              "kelvoranth/demo to turn it off.");
    EXPECT_TRUE(entry().addons.contains("demo"));
    git(clone(), {"checkout", "-q", "kelvoranth/demo"});

    ASSERT_EQ(set("demo", false), "null");
    EXPECT_EQ(head(), "main");
    EXPECT_EQ(kv_test::read_text(clone() / "game.txt"), game_text);
    const records::ProjectLaunch off = entry();
    EXPECT_EQ(off.switches, "QUASTEL_KEEP=1\nQUASTEL_B=old");
    EXPECT_EQ(off.args, "--x --y");
    EXPECT_TRUE(off.addons.empty());
    // The branch outlives the add-on's being off, which lets the next turn-on check it out again.
    EXPECT_TRUE(has_branch("kelvoranth/demo"));

    ASSERT_EQ(set("demo", true), "null");
    EXPECT_EQ(head(), "kelvoranth/demo");
    EXPECT_EQ(git(clone(), {"rev-parse", "HEAD"}), branch_tip) << "the branch is reused, no patch applied again";
}

TEST_F(AddonActions, AConflictingSeriesLeavesTheCloneAsItWasAndNamesTheGuide) {
    // Uncommitted changes are refused before the patches are tried, so the answer is not the one
    // about the conflict.
    kv_test::write_text(clone() / "game.txt", "edited\n");
    EXPECT_EQ(set("clash", true),
              "ERROR: The project has uncommitted changes. Save or discard them before turning on an add-on.");
    git(clone(), {"checkout", "--", "game.txt"});

    const std::string answer = set("clash", true);
    const std::string start =
        "ERROR: The add-on's patches do not apply to this project, so nothing was changed. To "
        "port them by hand, read GUIDE.md in " +
        source_url() + ". Git said: ";
    EXPECT_TRUE(answer.starts_with(start)) << answer;
    EXPECT_GT(answer.size(), start.size());
    EXPECT_EQ(head(), "main");
    EXPECT_FALSE(has_branch("kelvoranth/clash"));
    // Empty output means that the failed attempt left no changed and no untracked files behind.
    EXPECT_EQ(git(clone(), {"status", "--porcelain"}), "");
    EXPECT_FALSE(entry().addons.contains("clash"));
    EXPECT_EQ(set("nope", true), "ERROR: There is no add-on nope.");
}

TEST_F(AddonActions, AnAddonWithoutPatchesSwitchesNoBranch) {
    ASSERT_EQ(set("plain", true), "null");
    EXPECT_EQ(head(), "main");
    // An empty branch name records that no git state was touched, which is why turning off works
    // from the branch elsewhere, where demo would be refused.
    EXPECT_EQ(entry().addons.at("plain").branch, "");
    git(clone(), {"checkout", "-q", "-b", "elsewhere"});
    EXPECT_EQ(set("plain", false), "null") << "no git state to undo";
    EXPECT_TRUE(entry().addons.empty());
}

TEST_F(AddonActions, TheListTellsWhetherEachAddonFitsTheClone) {
    const std::string list = bench_.act(R"({"type":"addons","repo":"Owner/Game"})");
    const auto tree = json::parse_text(list);
    ASSERT_TRUE(tree) << list;
    std::map<std::string, std::string> fits;
    for (const json::Value& view : *tree->if_array()) {
        const json::Object& object = *view.if_object();
        // fits is kept as JSON text because null, with no patches to judge, has to stay apart from
        // false.
        fits[*object.find("id")->second.if_string()] = json::to_text(object.find("fits")->second);
    }
    // memory-stack is not one of the fixture's add-ons, yet the list includes it.
    EXPECT_EQ(fits, (std::map<std::string, std::string>{
                        {"clash", "false"}, {"demo", "true"}, {"memory-stack", "false"}, {"plain", "null"}}));
    EXPECT_NE(list.find(R"("switches":["QUASTEL_A=1","QUASTEL_B=2"])"), std::string::npos) << list;

    // Without .git the project counts as not installed, so the list can say neither true nor false
    // for an add-on.
    fs::remove_all(clone() / ".git");
    const std::string uncloned = bench_.act(R"({"type":"addons","repo":"Owner/Game"})");
    EXPECT_EQ(uncloned.find(R"("fits":true)"), std::string::npos) << uncloned;
    EXPECT_EQ(uncloned.find(R"("fits":false)"), std::string::npos) << uncloned;
    EXPECT_EQ(set("demo", true), "ERROR: Install the project first.");
}

}  // namespace
}  // namespace kelvoranth::actions
