// Link reading, repository keys and the Git-or-download tests, as tables.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/links/links.h"
#include "net/repo_links/repo_links.h"
#include "net/url.h"
#include "support/row_name.h"

namespace kelvoranth::links {
namespace {

using net::parse_link;
using net::valid_branch_name;
using net::valid_subfolder_path;

struct LinkCase {
    std::string input;
    std::optional<std::string> repo;  // none: refused
    std::optional<std::string> branch;
};

class ParseLink : public ::testing::TestWithParam<LinkCase> {};

TEST_P(ParseLink, GivesRepoAndBranchOrRefuses) {
    const LinkCase& c = GetParam();
    const auto parsed = parse_link(c.input);
    if (!c.repo) {
        EXPECT_FALSE(parsed.has_value()) << parsed->repo;
        return;
    }
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->repo, *c.repo);
    EXPECT_EQ(parsed->branch, c.branch);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParseLink,
    ::testing::Values(
        LinkCase{"owner/name", "owner/name", std::nullopt},
        LinkCase{"https://github.com/Owner/Name.git/", "Owner/Name", std::nullopt},
        LinkCase{"github.com/owner/name/", "owner/name", std::nullopt},
        // The text is read as it is: a pasted link was trimmed where it entered.
        LinkCase{" owner/name", std::nullopt, std::nullopt},
        LinkCase{"HTTPS://GITHUB.COM/owner/name", "owner/name", std::nullopt},
        LinkCase{"https://github.com/owner/name.git.git", "owner/name", std::nullopt},
        LinkCase{"https://github.com/owner/name/tree/dev", "owner/name", "dev"},
        LinkCase{"https://github.com/owner/name/tree/dev/docs/guide", "https://github.com/owner/name#docs/guide", "dev"},
        LinkCase{"https://gitlab.com/group/sub/project/-/tree/main/docs", "https://gitlab.com/group/sub/project#docs",
                 "main"},
        LinkCase{"https://gitlab.com/group/project/-/issues", "https://gitlab.com/group/project/-/issues", std::nullopt},
        LinkCase{"https://codeberg.org/o/n/src/commit/0123abc/x", "https://codeberg.org/o/n#x", std::nullopt},
        LinkCase{"https://codeberg.org/o/n/src/tag/stable", "https://codeberg.org/o/n", "stable"},
        LinkCase{"https://codeberg.org/o/n/src/other", "https://codeberg.org/o/n/src/other", std::nullopt},
        LinkCase{"https://bitbucket.org/o/n/src/main/sub", "https://bitbucket.org/o/n#sub", "main"},
        LinkCase{"https://git.sr.ht/~o/n/tree/main/item/docs", "https://git.sr.ht/~o/n#docs", "main"},
        LinkCase{"https://git.sr.ht/~o/n/tree/main/docs", "https://git.sr.ht/~o/n", "main"},
        LinkCase{"git@github.com:owner/name.git", "ssh://git@github.com/owner/name.git", std::nullopt},
        LinkCase{"git@example.org:~team/tool", "ssh://git@example.org/~team/tool", std::nullopt},
        LinkCase{"git@example.org:/srv/tool.git", "ssh://git@example.org/srv/tool.git", std::nullopt},
        // git's short form names a path from the login's home, unless on a forge.
        LinkCase{"root@127.0.0.1:srv/skyforge.git", "ssh://root@127.0.0.1/~/srv/skyforge.git", std::nullopt},
        LinkCase{"me@example.org:~/games/world", "ssh://me@example.org/~/games/world", std::nullopt},
        LinkCase{"git@GitLab.com:group/game.git", "ssh://git@GitLab.com/group/game.git", std::nullopt},
        LinkCase{"owner/name:x@y", std::nullopt, std::nullopt},
        LinkCase{"https://github.com/owner", std::nullopt, std::nullopt},
        LinkCase{"https://gitlab.com/", std::nullopt, std::nullopt},
        LinkCase{"ssh://git@github.com/owner/name.git", "ssh://git@github.com/owner/name.git", std::nullopt},
        LinkCase{"https://user@github.com/owner/name", std::nullopt, std::nullopt},
        LinkCase{"https://u:p@example.com/o/n", std::nullopt, std::nullopt},
        LinkCase{"https://example.com/o/n?x=1", std::nullopt, std::nullopt},
        LinkCase{"ftp://example.com/o/n", std::nullopt, std::nullopt},
        LinkCase{"https://github.com/owner/name/tree/-x", std::nullopt, std::nullopt},
        LinkCase{"https://github.com/owner/name/tree/stable.lock", std::nullopt, std::nullopt},
        LinkCase{"https://github.com/owner/name/tree/a..b", std::nullopt, std::nullopt},
        LinkCase{"https://github.com/owner/name/tree/a%2Fb", std::nullopt, std::nullopt},
        LinkCase{"https://github.com/owner/name/tree/main/a%20b", std::nullopt, std::nullopt},
        LinkCase{"https://github.com/owner/name/tree/" + std::string(201, 'a'), std::nullopt, std::nullopt},
        LinkCase{"https://github.com/own$er/name", std::nullopt, std::nullopt},
        LinkCase{"https://github.com:8443/o/n", "https://github.com:8443/o/n", std::nullopt},
        LinkCase{"example.com/o/n/", "https://example.com/o/n", std::nullopt}),
    kv_test::RowName{});

TEST(BranchName, FollowsTheRefRules) {
    EXPECT_TRUE(valid_branch_name("release/2.0"));
    EXPECT_TRUE(valid_branch_name(std::string(200, 'a')));
    for (const char* bad : {"", "x/", "a//b", "/a", "-a", "a.", "a.lock", "a..b", "a b", "a~b"})
        EXPECT_FALSE(valid_branch_name(bad)) << bad;
}

TEST(SubfolderPath, AcceptsOnlyPlainSegments) {
    EXPECT_TRUE(valid_subfolder_path("docs/guide-1.2_x"));
    for (const char* bad : {"", "a//b", "./a", "a/..", "a b", "a%2F"}) EXPECT_FALSE(valid_subfolder_path(bad)) << bad;
}

TEST(RepoKey, LowersOnlyTextThatIsNoLink) {
    EXPECT_EQ(repo_key("Owner/Name"), "owner/name");
    EXPECT_EQ(repo_key("https://Host/Owner/Name"), "https://Host/Owner/Name");
}

struct GitLinkCase {
    std::string link;
    bool git;
};
class GitRepositoryLink : public ::testing::TestWithParam<GitLinkCase> {};
TEST_P(GitRepositoryLink, IsRecognisedFromThePathAlone) {
    const auto url = net::parse_url(GetParam().link);
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(is_git_repository_link(*url), GetParam().git);
}
INSTANTIATE_TEST_SUITE_P(
    Table, GitRepositoryLink,
    ::testing::Values(
        GitLinkCase{"https://example.com/x/repo.git/", true}, GitLinkCase{"https://example.com/x/repo.GIT", false},
        GitLinkCase{"https://github.com/o/n", true}, GitLinkCase{"https://www.github.com/o/n", false},
        GitLinkCase{"https://github.com/o", false}, GitLinkCase{"https://github.com/o/n/releases/tag/v1", false},
        GitLinkCase{"https://github.com/o/n/tree/main/x", true}, GitLinkCase{"https://github.com/o/n/issues", false},
        GitLinkCase{"https://github.com/o/n.tar.gz", false}, GitLinkCase{"https://github.com/o/n.zip", false}),
    kv_test::RowName{});

TEST(LinkExtension, IsTheLowerCasedTailOfTheLastSegment) {
    EXPECT_EQ(link_extension("https://h/a.b/File.ZIP"), "zip");
    EXPECT_EQ(link_extension("https://h/a.b/file"), std::nullopt);
    EXPECT_EQ(link_extension("https://h/x/"), std::nullopt);
    EXPECT_EQ(link_extension("name."), "");
    EXPECT_TRUE(is_download_extension("appimage"));
    EXPECT_FALSE(is_download_extension("gz"));
}

TEST(DownloadProject, FirstMatchingRuleDecides) {
    const std::filesystem::path no_build = "/nonexistent/kv-build";
    const auto project = [](std::string repo, std::optional<std::string> download = std::nullopt) {
        records::Project p;
        p.repo = std::move(repo);
        p.download = std::move(download);
        return p;
    };
    EXPECT_TRUE(is_download_project(project("owner/name", "https://x/y.zip"), no_build));
    EXPECT_FALSE(is_download_project(project("owner/name"), no_build));
    EXPECT_FALSE(is_download_project(project("https://github.com/o/n"), no_build));
    EXPECT_TRUE(is_download_project(project("https://drive.google.com/file/d/1"), no_build));
    EXPECT_TRUE(is_download_project(project("https://example.com/build.7z"), no_build));
    EXPECT_TRUE(is_download_project(project("https://github.com/o/n/releases/latest"), no_build));
    EXPECT_FALSE(is_download_project(project("https://example.com/page"), no_build));
    EXPECT_TRUE(builds_from_source(project("owner/name"), no_build));
    auto chosen = project("owner/name");
    chosen.local_exe = "/x/game";
    EXPECT_FALSE(builds_from_source(chosen, no_build));
}


// What a link must never show where it leaves the launcher.
TEST(LinkCredentials, AreTheUserPartAndThePassword) {
    struct Row {
        std::string_view link;
        std::vector<std::string> hidden;
    };
    const std::vector<Row> rows{
        {"http://user:secret@127.0.0.1/owner/game", {"user:secret", "secret"}},
        {"https://ghp_token@example.org/o/g.git", {"ghp_token"}},
        {"https://u:p@ss@example.org/o/g", {"u:p@ss", "p@ss"}},  // the last "@" ends it
        {"HTTP://u:@example.org/", {"u:"}},
        {"ssh://git:pw@example.org/o/g", {"git:pw", "pw"}},
        {"SSH://git@example.org/o/g", {}},  // an account name, no secret
        {"https://example.org/@o/g", {}},
        {"https://example.org\\@o/g", {}},
        {"git@example.org:o/g", {}},
        {"owner/game", {}},
    };
    for (const Row& row : rows) EXPECT_EQ(link_credentials(row.link), row.hidden) << row.link;
}

}  // namespace
}  // namespace kelvoranth::links
