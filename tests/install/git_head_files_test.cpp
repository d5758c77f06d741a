// HEAD's commit read from a repository's files, against `git rev-parse HEAD`
// over real repositories of every shape: whenever the files give an answer it
// is git's, and the shapes the launcher's clones take are answered from the
// files at all.
#include <gtest/gtest.h>

#include <functional>

#include "install/git_fixture.h"
#include "install/git_head_files.h"
#include "support/row_name.h"

namespace kelvoranth::install {
namespace {

// Declared ahead because the two types need each other: a row's function takes the fixture, and
// the fixture's parameter interface takes the row type.
class HeadFiles;

// One repository shape with the answer expected for it. The fixture passes git_env both to git and
// to the file reader, so the two are judged under the same environment.
struct HeadCase {
    std::string name;
    // Makes the repository under the fixture's root; returns the folder
    // `rev-parse` runs in.
    std::function<fs::path(const HeadFiles&)> shape;
    bool read_from_files;  // false: the files must leave it to git
    std::vector<platform::EnvChange> git_env = {};
};

// The using lines make the base fixture's protected helpers public, since the rows' lambdas are
// not members and reach them through a const reference.
class HeadFiles : public git_testing::GitTest, public ::testing::WithParamInterface<HeadCase> {
public:
    using GitTest::commit_and_push;
    using GitTest::file_url;
    using GitTest::git;
    using GitTest::git_in;
    using GitTest::make_remote;
    using GitTest::root;
    using GitTest::write_files;

    // A repository on branch main with two commits.
    [[nodiscard]] fs::path committed(const std::string& name) const {
        const fs::path folder = root() / name;
        git({"init", "-q", "-b", "main", folder.string()});
        // Two commits give the rows a HEAD~1 that differs from the branch tip, so a reader that
        // picks the wrong ref gives a visibly wrong id.
        for (const char* text : {"one", "two"}) {
            write_files(folder, {{"file.txt", text}});
            git_in(folder, {"add", "-A"});
            git_in(folder, {"commit", "-q", "-m", text});
        }
        return folder;
    }
    // Runs git directly instead of through git(), which would fail the test on a non-zero exit;
    // here a refusal is a legitimate answer. The flag is needed beside the text because a failing
    // rev-parse can still print "HEAD" on standard output.
    [[nodiscard]] std::string head_by_git(const fs::path& folder, bool& succeeded) const {
        platform::Command command;
        command.program = "git";
        command.args = {"rev-parse", "HEAD"};
        command.working_dir = folder;
        // A change without a value removes the variable, which is not the same as setting it to an
        // empty text.
        for (const platform::EnvChange& change : GetParam().git_env)
            change.value ? command.set_env(change.name, *change.value) : command.remove_env(change.name);
        const auto run = platform::run_captured(command);
        succeeded = run && run->succeeded();
        std::string output = run ? run->output : std::string();
        while (!output.empty() && output.back() == '\n') output.pop_back();
        return output;
    }
    static void write_text(const fs::path& file, std::string_view text) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    }
};

// Builds the row's repository, asks git, then reads the files. A row marked false demands no
// answer from the files even where git has one, as in a folder inside a repository.
TEST_P(HeadFiles, GiveGitsAnswerOrLeaveItToGit) {
    const fs::path folder = GetParam().shape(*this);
    bool git_answered = false;
    const std::string by_git = head_by_git(folder, git_answered);
    const std::optional<std::string> read = head_commit_from_files(folder, GetParam().git_env);
    if (GetParam().read_from_files) {
        // Stops here when git failed, as its output would then be no commit to compare with.
        ASSERT_TRUE(git_answered) << "git gave no commit";
        EXPECT_EQ(read, std::optional(by_git));
    } else {
        EXPECT_EQ(read, std::nullopt) << "git said " << (git_answered ? by_git : "nothing");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, HeadFiles,
    ::testing::Values(
        HeadCase{"branch_with_a_loose_ref", [](const HeadFiles& fixture) { return fixture.committed("loose"); }, true},
        HeadCase{"detached_head",
                 [](const HeadFiles& fixture) {
                     const fs::path folder = fixture.committed("detached");
                     // HEAD now holds the id of "one" itself while main still points at "two", so
                     // looking up the branch would give the wrong commit.
                     fixture.git_in(folder, {"checkout", "-q", "--detach", "HEAD~1"});
                     return folder;
                 },
                 true},
        HeadCase{"packed_refs_only",
                 [](const HeadFiles& fixture) {
                     const fs::path folder = fixture.committed("packed");
                     // Packing also deletes the loose ref files, so the branch's id is left only
                     // in packed-refs.
                     fixture.git_in(folder, {"pack-refs", "--all"});
                     return folder;
                 },
                 true},
        HeadCase{"a_loose_ref_newer_than_its_packed_one",
                 [](const HeadFiles& fixture) {
                     const fs::path folder = fixture.committed("both");
                     // Packed while main is at "two"; the next commit writes a loose ref for
                     // "three" and leaves the packed line stale. The loose one must win.
                     fixture.git_in(folder, {"pack-refs", "--all"});
                     HeadFiles::write_files(folder, {{"file.txt", "three"}});
                     fixture.git_in(folder, {"commit", "-q", "-am", "three"});
                     return folder;
                 },
                 true},
        HeadCase{"a_symbolic_ref_to_a_symbolic_ref",
                 [](const HeadFiles& fixture) {
                     const fs::path folder = fixture.committed("chain");
                     // HEAD leads to alias and alias to main, so the id is found only after
                     // following two symbolic refs.
                     fixture.git_in(folder, {"symbolic-ref", "refs/heads/alias", "refs/heads/main"});
                     fixture.git_in(folder, {"symbolic-ref", "HEAD", "refs/heads/alias"});
                     return folder;
                 },
                 true},
        HeadCase{"upper_case_id_with_text_after_it",
                 [](const HeadFiles& fixture) {
                     const fs::path folder = fixture.committed("odd");
                     std::string id = fixture.git_in(folder, {"rev-parse", "HEAD~1"});
                     // Git reads hex digits in either case but prints them in lower case, so the
                     // reader must lower them to match. The cast to unsigned char is needed
                     // because toupper is undefined for negative values.
                     for (char& c : id) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                     HeadFiles::write_text(folder / ".git" / "refs" / "heads" / "main", id + " left by hand\n");
                     return folder;
                 },
                 true},
        HeadCase{"worktree_on_its_own_branch",
                 [](const HeadFiles& fixture) {
                     const fs::path folder = fixture.committed("main-tree");
                     const fs::path tree = fixture.root() / "other-tree";
                     // In a linked worktree .git is a file leading to a folder with that tree's
                     // own HEAD, while branch refs stay in the main repository. The reader has to
                     // combine both places; HEAD~1 keeps the two trees on different commits.
                     fixture.git_in(folder, {"worktree", "add", "-q", "-b", "other", tree.string(), "HEAD~1"});
                     return tree;
                 },
                 true},
        HeadCase{"worktree_detached_and_packed",
                 [](const HeadFiles& fixture) {
                     const fs::path folder = fixture.committed("packed-tree");
                     const fs::path tree = fixture.root() / "detached-tree";
                     // The id is in the worktree's own HEAD, which packing does not move, so the
                     // main repository's packed refs must not override it.
                     fixture.git_in(folder, {"worktree", "add", "-q", "--detach", tree.string(), "HEAD~1"});
                     fixture.git_in(folder, {"pack-refs", "--all"});
                     return tree;
                 },
                 true},
        HeadCase{"separate_git_folder",
                 [](const HeadFiles& fixture) {
                     const fs::path folder = fixture.root() / "apart";
                     // Here too .git is a file naming another folder, but HEAD and the refs are
                     // together in it, unlike in a linked worktree.
                     fixture.git({"init", "-q", "-b", "main", "--separate-git-dir",
                                  (fixture.root() / "apart.git").string(), folder.string()});
                     HeadFiles::write_files(folder, {{"file.txt", "x"}});
                     fixture.git_in(folder, {"add", "-A"});
                     fixture.git_in(folder, {"commit", "-q", "-m", "x"});
                     return folder;
                 },
                 true},
        HeadCase{"shallow_clone",
                 [](const HeadFiles& fixture) {
                     const fs::path remote = fixture.make_remote("served", {{"a.txt", "a"}});
                     fixture.commit_and_push("served", {{"a.txt", "b"}}, "second");
                     const fs::path clone = fixture.root() / "shallow";
                     fixture.git({"clone", "-q", "--depth", "1", HeadFiles::file_url(remote), clone.string()});
                     return clone;
                 },
                 true},
        HeadCase{"branch_with_no_commit_yet",
                 [](const HeadFiles& fixture) {
                     const fs::path folder = fixture.root() / "unborn";
                     // HEAD already names refs/heads/main, but no such ref exists until the first
                     // commit, so there is no id to read.
                     fixture.git({"init", "-q", "-b", "main", folder.string()});
                     return folder;
                 },
                 false},
        HeadCase{"head_naming_a_ref_that_is_gone",
                 [](const HeadFiles& fixture) {
                     const fs::path folder = fixture.committed("gone");
                     // The repository still has commits on main, yet HEAD does not name that
                     // branch; falling back to it would invent an answer.
                     fixture.git_in(folder, {"symbolic-ref", "HEAD", "refs/heads/nowhere"});
                     return folder;
                 },
                 false},
        HeadCase{"a_folder_inside_a_repository",
                 [](const HeadFiles& fixture) {
                     // Git climbs to the outer repository and answers with its commit, whereas the
                     // reader is expected to leave a folder without its own .git to git.
                     const fs::path folder = fixture.committed("outer") / "inner";
                     fs::create_directories(folder);
                     return folder;
                 },
                 false},
        HeadCase{"git_pointed_elsewhere_by_its_environment",
                 [](const HeadFiles& fixture) {
                     const fs::path elsewhere = fixture.committed("elsewhere");
                     // Both repositories are made from the same texts and identity and could end
                     // on equal ids within one second; the extra commit keeps them apart.
                     fixture.git_in(elsewhere, {"commit", "-q", "--allow-empty", "-m", "only there"});
                     return fixture.committed("here");
                 },
                 false,
                 {{"GIT_DIR", "../elsewhere/.git"}}},
        HeadCase{"a_ref_store_of_another_format",
                 [](const HeadFiles& fixture) {
                     const fs::path folder = fixture.committed("format");
                     // Only the setting changes and the loose refs stay on disk, so the reader
                     // must notice the configuration before it believes them.
                     fixture.git_in(folder, {"config", "extensions.refStorage", "reftable"});
                     return folder;
                 },
                 false}),
    kv_test::RowName{});

}  // namespace
}  // namespace kelvoranth::install
