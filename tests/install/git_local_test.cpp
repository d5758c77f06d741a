// The git steps against real repositories on this machine (file:// through
// the test hook): a sub-folder link cloned sparse and narrowed, a fetch the
// test then resets to, submodules, and the quiet questions.
#include <gtest/gtest.h>

#include <algorithm>

#include "install/git_access.h"
#include "install/git_fixture.h"
#include "install/git_links.h"
#include "install/git_network.h"
#include "install/git_quiet.h"

namespace kelvoranth::install {
namespace {

using git_testing::GitTest;
using git_testing::outcome_of;
using namespace std::chrono_literals;

// Matches a whole log line, not a part of one.
bool logged(const std::vector<std::string>& log, std::string_view line) {
    return std::ranges::find(log, line) != log.end();
}

class GitLocalSteps : public GitTest {};

TEST_F(GitLocalSteps, SubFolderLinkIsClonedSparseThenNarrowedToThatFolder) {
    const fs::path remote = make_remote("game", {{"root.txt", "r"}, {"engine/core.rs", "c"}, {"other/x.txt", "x"}});
    records::Project project;
    // The remote has no branch called engine, so the clone succeeds only if the part after # is
    // not asked for as a branch.
    project.repo = file_url(remote) + "#engine";
    const fs::path clone = root() / "clone";
    const JobTools tools = job_tools();

    ASSERT_EQ(outcome_of(clone_with_retries(tools, project, project_clone_url(project), clone, false)), "(success)");
    // A sparse clone starts with the top-level files alone.
    EXPECT_TRUE(fs::exists(clone / "root.txt"));
    EXPECT_FALSE(fs::exists(clone / "engine"));

    // Despite its name, link_branch supplies the folder here: the text after # in the link.
    const auto sub_folder = link_branch(project.repo);
    ASSERT_TRUE(sub_folder);
    ASSERT_EQ(outcome_of(sparse_checkout_set(tools, clone, *sub_folder)), "(success)");
    EXPECT_TRUE(fs::exists(clone / "engine" / "core.rs"));
    EXPECT_FALSE(fs::exists(clone / "other"));
}

TEST_F(GitLocalSteps, FetchBringsTheNewCommitFromOriginOrAMirror) {
    const fs::path remote = make_remote("game", {{"a.txt", "1"}});
    records::Project project;
    project.repo = file_url(remote);
    const fs::path clone = root() / "clone";
    const JobTools tools = job_tools();
    ASSERT_EQ(outcome_of(clone_with_retries(tools, project, project_clone_url(project), clone, false)), "(success)");

    commit_and_push("game", {{"b.txt", "2"}}, "second");
    // Fetching leaves the commit in FETCH_HEAD without moving the clone's branch or files, which
    // is why the test resets to it before looking.
    ASSERT_EQ(outcome_of(fetch_with_retries(tools, "origin", "HEAD", clone)), "(success)");
    git_in(clone, {"reset", "-q", "--hard", "FETCH_HEAD"});
    EXPECT_TRUE(fs::exists(clone / "b.txt"));
    EXPECT_EQ(git_in(clone, {"rev-parse", "HEAD"}), git_in(remote, {"rev-parse", "main"}));

    // A mirror that is ahead of origin.
    const fs::path mirror = root() / "mirror.git";
    // Copied before the third commit, which is then pushed to the mirror alone. Origin stays at
    // "second", so the final comparison holds only if the fetch really used the address it was
    // given.
    git({"clone", "-q", "--bare", remote.string(), mirror.string()});
    git_in(work_of("game"), {"commit", "-q", "--allow-empty", "-m", "third"});
    git_in(work_of("game"), {"push", "-q", mirror.string(), "main"});
    ASSERT_EQ(outcome_of(fetch_with_retries(tools, file_url(mirror), "main", clone)), "(success)");
    git_in(clone, {"reset", "-q", "--hard", "FETCH_HEAD"});
    EXPECT_EQ(git_in(clone, {"rev-parse", "HEAD"}), git_in(mirror, {"rev-parse", "main"}));
}

TEST_F(GitLocalSteps, SubmodulesAreDownloadedAsAStepOfTheJob) {
    const fs::path library = make_remote("library", {{"lib.rs", "pub fn f() {}"}});
    const fs::path remote = make_remote("game", {{"main.rs", "fn main() {}"}});
    git_in(work_of("game"),
           {"-c", "protocol.file.allow=always", "submodule", "add", "-q", file_url(library), "vendor/library"});
    // No files are passed because the submodule entry is already staged; this call only commits
    // and pushes it.
    commit_and_push("game", {}, "with submodule");
    records::Project project;
    project.repo = file_url(remote);
    const fs::path clone = root() / "clone";
    const JobTools tools = job_tools();
    ASSERT_EQ(outcome_of(clone_with_retries(tools, project, project_clone_url(project), clone, false)), "(success)");
    // The clone leaves submodules empty, so the file seen later can only come from the separate
    // step.
    EXPECT_FALSE(fs::exists(clone / "vendor" / "library" / "lib.rs"));

    ASSERT_EQ(outcome_of(update_submodules(tools, clone)), "(success)");
    EXPECT_TRUE(fs::exists(clone / "vendor" / "library" / "lib.rs"));
    EXPECT_TRUE(logged(log_of(tools), "== Downloading the project's submodules"));
    EXPECT_EQ((*tools.target.job->lock())->stage, "Downloading the project's submodules");
}

TEST_F(GitLocalSteps, CloneWithoutSubmodulesTakesNoSubmoduleStep) {
    const fs::path remote = make_remote("game", {{"a.txt", "1"}});
    records::Project project;
    project.repo = file_url(remote);
    const fs::path clone = root() / "clone";
    const JobTools tools = job_tools();
    ASSERT_EQ(outcome_of(clone_with_retries(tools, project, project_clone_url(project), clone, false)), "(success)");
    // A folder of that name is no submodule list either.
    fs::create_directory(clone / ".gitmodules");
    // Taken after the clone, so that any line the submodule step adds shows up as a difference.
    // The empty stage below likewise shows that no step was announced.
    const auto before = log_of(tools);

    EXPECT_TRUE(update_submodules(tools, clone));
    EXPECT_EQ(log_of(tools), before);
    EXPECT_EQ((*tools.target.job->lock())->stage, "");
}

TEST_F(GitLocalSteps, ProjectBranchIsTheOneAskedOfTheRemote) {
    const fs::path remote = make_remote("game", {{"a.txt", "1"}});
    git_in(work_of("game"), {"checkout", "-q", "-b", "dev"});
    commit_and_push("game", {{"dev.txt", "d"}}, "dev work");
    // Needed because commit_and_push pushes main whatever branch is checked out; the dev commit
    // would otherwise never reach the remote.
    git_in(work_of("game"), {"push", "-q", remote.string(), "dev"});
    records::Project project;
    project.repo = file_url(remote);

    // With no branch set the remote's own HEAD decides, which is main. A named branch is looked up
    // as such, and a missing one gives nothing instead of falling back to main.
    EXPECT_EQ(git_remote_head(tool_state(), project, true), git_in(remote, {"rev-parse", "main"}));
    project.branch = "dev";
    EXPECT_EQ(git_remote_head(tool_state(), project, true), git_in(remote, {"rev-parse", "dev"}));
    project.branch = "missing";
    EXPECT_EQ(git_remote_head(tool_state(), project, true), std::nullopt);
    // Without the hook git is never pointed at this machine's repositories.
    project.branch.reset();
    EXPECT_EQ(git_remote_head(tool_state(), project, false), std::nullopt);

    project.branch = "dev";
    const fs::path clone = root() / "clone";
    const JobTools tools = job_tools();
    ASSERT_EQ(outcome_of(clone_with_retries(tools, project, project_clone_url(project), clone, false)), "(success)");
    EXPECT_EQ(git_head(tool_state(), clone_access(tools, clone), clone), "dev");
    EXPECT_TRUE(fs::exists(clone / "dev.txt"));
}

TEST_F(GitLocalSteps, QuietQuestionsReadTheCloneAsItIs) {
    const fs::path remote = make_remote("game", {{"a.txt", "1"}});
    const fs::path clone = root() / "clone";
    git({"clone", "-q", remote.string(), clone.string()});
    const GitAccess access = clone_access(job_tools(), clone);

    EXPECT_EQ(git_head(tool_state(), access, clone), "main");
    EXPECT_EQ(git_has_uncommitted_changes(tool_state(), access, clone), false);

    // An untracked file does not count as a change; only the edit to the tracked a.txt below turns
    // the answer to true.
    write_files(clone, {{"untracked.txt", "u"}});
    EXPECT_EQ(git_has_uncommitted_changes(tool_state(), access, clone), false);
    write_files(clone, {{"a.txt", "changed"}});
    EXPECT_EQ(git_has_uncommitted_changes(tool_state(), access, clone), true);

    // With no branch checked out, git_head gives the full commit id in place of a branch name.
    git_in(clone, {"checkout", "-q", "--detach"});
    EXPECT_EQ(git_head(tool_state(), access, clone), git_in(clone, {"rev-parse", "HEAD"}));
}

// Puts the kind of result in front of its text, so one comparison checks both, and an error can
// never pass for an answer with the same words.
std::string text_of(const std::expected<std::string, std::string>& answer) {
    return answer ? "answer: " + *answer : "error: " + answer.error();
}

// Lets the test hand run_git_output other programs than git, to produce exact exits and outputs on
// demand.
platform::Command command_of(fs::path program, std::vector<std::string> args = {}) {
    platform::Command command;
    command.program = std::move(program);
    command.args = std::move(args);
    return command;
}

TEST_F(GitLocalSteps, QuietAnswersAndFailuresReadAsTheySay) {
    const fs::path plain = root() / "plain";
    fs::create_directory(plain);
    // Only the beginning is compared, as git adds more words after it.
    const auto not_a_repository = git_head(tool_state(), GitAccess{}, plain);
    EXPECT_TRUE(text_of(not_a_repository).starts_with("error: fatal: not a git repository"))
        << text_of(not_a_repository);

    EXPECT_EQ(text_of(run_git_output(command_of("no-such-git-program"))), "error: could not run git: program not found");
    // This program prints nothing, so the message falls back to the exit status. When there is
    // text on standard error, as in the "no" case below, that text is used and exit code 3 is not
    // mentioned.
    EXPECT_EQ(text_of(run_git_output(command_of("false"))), "error: git ended with exit code: 1");
    // In the shell $$ is its own process id, so the process that was started dies by the signal
    // itself instead of reporting an exit code.
    EXPECT_EQ(text_of(run_git_output(command_of("/bin/sh", {"-c", "kill -KILL $$"}))),
              "error: git ended with signal: 9 (SIGKILL)");
    EXPECT_EQ(text_of(run_git_output(command_of("/bin/sh", {"-c", "printf ' \\n abc \\n\\n'"}))), "answer: abc");
    EXPECT_EQ(text_of(run_git_output(command_of("/bin/sh", {"-c", "printf ' no \\n' >&2; exit 3"}))), "error: no");
    // With exec the sleep replaces the shell, so the time limit acts on the very process that was
    // started and no child outlives it.
    EXPECT_EQ(text_of(run_git_output(command_of("/bin/sh", {"-c", "exec sleep 30"}), 100ms)),
              "error: could not run git: it did not finish within 0.1 s");
}

TEST_F(GitLocalSteps, TrustsTheCloneAndTheSubmodulesInsideIt) {
    const fs::path real = root() / "real-clone";
    fs::create_directory(real);
    fs::create_directory_symlink(real, root() / "linked");
    // The entries cover a plain path, a differently cased key with a quoted value, a path climbing
    // out, an absolute path, and one with doubled slashes and a comment.
    write_files(real, {{".gitmodules",
                        "[submodule \"a\"]\n\tpath = vendor/a\n\turl = https://example.com/a.git\n"
                        "[submodule \"b\"]\n\tPath=\"with space\" \n"
                        "[submodule \"c\"]\n\tpath = ../outside\n"
                        "[submodule \"d\"]\n\tpath = /etc\n"
                        "[submodule \"e\"]\n\tpath = nested//deep/ # a comment\n"}});
    const fs::path canonical = fs::canonical(real);

    const GitAccess access = clone_access(job_tools(false), root() / "linked");
    EXPECT_FALSE(access.allow_file);
    // The clone comes first under its resolved path, not the link's. Entries c and d point outside
    // and are dropped; "nested//deep/" becomes nested/deep.
    EXPECT_EQ(access.safe_directories, (std::vector<fs::path>{canonical, canonical / "vendor/a",
                                                              canonical / "with space", canonical / "nested/deep"}));
    EXPECT_TRUE(clone_access(job_tools(true), root() / "linked").allow_file);
    // For a clone that does not exist yet, the existing part of the path is resolved and the rest
    // appended; with no submodule list to read, it is the only entry.
    EXPECT_EQ(clone_access(job_tools(), root() / "not-yet" / "clone").safe_directories,
              (std::vector<fs::path>{fs::canonical(root()) / "not-yet" / "clone"}));
}

}  // namespace
}  // namespace kelvoranth::install
