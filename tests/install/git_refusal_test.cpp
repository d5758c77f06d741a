// What never reaches git, and what git itself refuses when it does: remotes
// that would run a program or read this machine's repositories, and
// branches that would read as options. Each attempt leaves a marker file
// unmade and the job's log empty.
#include <gtest/gtest.h>

#include <functional>

#include "install/git_fixture.h"
#include "install/git_links.h"
#include "install/git_network.h"
#include "install/git_quiet.h"

namespace kelvoranth::install {
namespace {

using git_testing::GitTest;

constexpr std::string_view link_sentence = "Enter an HTTPS, HTTP, SSH or Git clone link without a password in it.";
constexpr std::string_view branch_sentence = "The project's branch name is not one git accepts.";

class GitRefusals : public GitTest {
protected:
    [[nodiscard]] fs::path marker() const { return root() / "marker"; }
    // A command that makes the marker, as git would run it.
    [[nodiscard]] std::string make_marker() const { return "touch " + marker().string(); }

    // The step must fail with `sentence` before git ran.
    void expect_refused(const std::function<std::expected<void, std::string>(const JobTools&)>& step,
                        std::string_view sentence, bool allow_file = true) const {
        const JobTools tools = job_tools(allow_file);
        EXPECT_EQ(git_testing::outcome_of(step(tools)), sentence);
        EXPECT_EQ(log_of(tools), std::vector<std::string>{});
        EXPECT_FALSE(fs::exists(marker()));
    }
};

TEST_F(GitRefusals, ProgramRunningRemotesNeverReachGit) {
    const fs::path clone = root() / "clone";
    fs::create_directory(clone);
    git_in(clone, {"init", "-q"});
    const std::string ext_remote = "ext::sh -c touch% " + marker().string();
    const std::string option_mirror = "--upload-pack=" + make_marker();

    records::Project mirrored;
    mirrored.repo = "owner/name";
    mirrored.listing.mirror = option_mirror;
    expect_refused(
        [&](const JobTools& t) {
            return clone_with_retries(t, mirrored, project_clone_url(mirrored), root() / "new", false);
        },
        link_sentence);
    expect_refused([&](const JobTools& t) { return fetch_with_retries(t, option_mirror, "HEAD", clone); }, link_sentence);
    expect_refused([&](const JobTools& t) { return fetch_with_retries(t, ext_remote, "HEAD", clone); }, link_sentence);
    records::Project plain;
    plain.repo = "owner/name";
    expect_refused([&](const JobTools& t) { return clone_with_retries(t, plain, ext_remote, root() / "new", false); },
                   link_sentence);

    EXPECT_EQ(git_remote_head(tool_state(), mirrored, true), std::nullopt);
    EXPECT_FALSE(fs::exists(marker()));
    EXPECT_FALSE(fs::exists(root() / "new"));
}

TEST_F(GitRefusals, OptionLikeBranchesNeverReachGit) {
    const fs::path remote = make_remote("game", {{"a.txt", "1"}});
    const fs::path clone = root() / "clone";
    git({"clone", "-q", remote.string(), clone.string()});
    records::Project project;
    project.repo = file_url(remote);
    project.branch = "--upload-pack=" + make_marker();

    expect_refused(
        [&](const JobTools& t) {
            return clone_with_retries(t, project, project_clone_url(project), root() / "new", false);
        },
        branch_sentence);
    expect_refused([&](const JobTools& t) { return fetch_with_retries(t, "origin", *project.branch, clone); },
                   branch_sentence);
    EXPECT_EQ(git_remote_head(tool_state(), project, true), std::nullopt);
    EXPECT_FALSE(fs::exists(marker()));
}

TEST_F(GitRefusals, FileRemotesNeedTheTestHook) {
    const fs::path remote = make_remote("game", {{"a.txt", "1"}});
    records::Project project;
    project.repo = file_url(remote);
    const fs::path clone = root() / "clone";
    expect_refused(
        [&](const JobTools& t) { return clone_with_retries(t, project, project_clone_url(project), clone, false); },
        link_sentence, false);
    EXPECT_FALSE(fs::exists(clone));
}

// The transport settings every git command carries, for a value that got
// past the checks above.
TEST_F(GitRefusals, GitItselfRefusesTransportsLeftOff) {
    const fs::path remote = make_remote("game", {{"a.txt", "1"}});
    const fs::path folder = root();

    const auto ext =
        run_git_in(tool_state(), GitAccess{}, folder, {"ls-remote", "--", "ext::sh -c touch% " + marker().string()});
    ASSERT_FALSE(ext);
    EXPECT_NE(ext.error().find("transport 'ext' not allowed"), std::string::npos) << ext.error();
    EXPECT_FALSE(fs::exists(marker()));

    const auto file = run_git_in(tool_state(), GitAccess{}, folder, {"ls-remote", "--", file_url(remote)});
    ASSERT_FALSE(file);
    EXPECT_NE(file.error().find("transport 'file' not allowed"), std::string::npos) << file.error();
    const auto local = run_git_in(tool_state(), GitAccess{}, folder, {"ls-remote", "--", remote.string()});
    EXPECT_FALSE(local);

    EXPECT_TRUE(run_git_in(tool_state(), GitAccess{.allow_file = true, .safe_directories = {}}, folder,
                           {"ls-remote", "--", file_url(remote)}));
}

}  // namespace
}  // namespace kelvoranth::install
