// The pasted-link reader: one row per way a link is written, with what it
// is, the parts it yields, the clone link adding it would store and what
// the download rules say of it; then the trimming and the host settings.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "launcher/links/download_admission.h"
#include "launcher/links/pasted_link.h"
#include "support/row_name.h"

namespace kelvoranth::links {
namespace {

constexpr std::string_view web_only = only_web_links_sentence;
constexpr std::string_view clone_refusal = "Enter an HTTPS, HTTP, SSH or Git clone link without a password in it.";

constexpr auto repository = LinkKind::repository;
constexpr auto download = LinkKind::download;
constexpr auto neither = LinkKind::neither;
constexpr std::nullopt_t none = std::nullopt;

struct Parts {
    std::string scheme, host, path;
    std::optional<std::string> owner_name;
};

struct ReadCase {
    const char* name;
    std::string_view pasted;
    bool file_hook;
    LinkKind kind;
    std::optional<RepositoryForm> form;
    Parts parts;
    std::optional<std::string> clone;  // the repository text adding it stores; none: refused
    std::optional<std::string> branch;
    std::string_view web;  // the admitted address as written back, or the refusal
};

// A failing row shows the text it read, not the row's bytes.
void PrintTo(const ReadCase& c, std::ostream* out) { *out << '"' << c.pasted << '"'; }

class ReadPastedLink : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadPastedLink, SaysWhatItIsAndYieldsItsParts) {
    const ReadCase& c = GetParam();
    const PastedLink link = read_pasted_link(c.pasted, LinkReadRules{.allow_file_links = c.file_hook});
    EXPECT_EQ(link.kind, c.kind);
    EXPECT_EQ(link.form, c.form);
    EXPECT_EQ(link.scheme, c.parts.scheme);
    EXPECT_EQ(link.host, c.parts.host);
    EXPECT_EQ(link.path, c.parts.path);
    EXPECT_EQ(link.owner_name, c.parts.owner_name);
    if (c.clone) {
        ASSERT_TRUE(link.clone.has_value()) << link.clone.error();
        EXPECT_EQ(link.clone->repo, *c.clone);
        EXPECT_EQ(link.clone->branch, c.branch);
    } else {
        EXPECT_EQ(link.clone ? link.clone->repo : link.clone.error(), clone_refusal);
    }
    EXPECT_EQ(link.web ? link.web->href() : link.web.error(), c.web);
    EXPECT_EQ(link.refusal(), c.kind == neither ? c.web : "");
}

INSTANTIATE_TEST_SUITE_P(
    Repositories, ReadPastedLink,
    ::testing::Values(ReadCase{"code_host_short_form",
                               "owner/name",
                               false,
                               repository,
                               RepositoryForm::code_host,
                               {"https", "github.com", "/owner/name", "owner/name"},
                               "owner/name",
                               none,
                               web_only},
                      ReadCase{"code_host_without_a_scheme",
                               "github.com/owner/name/",
                               false,
                               repository,
                               RepositoryForm::code_host,
                               {"https", "github.com", "/owner/name", "owner/name"},
                               "owner/name",
                               none,
                               web_only},
                      ReadCase{"code_host_page",
                               "https://github.com/Owner/Name.git/",
                               false,
                               repository,
                               RepositoryForm::code_host,
                               {"https", "github.com", "/Owner/Name", "Owner/Name"},
                               "Owner/Name",
                               none,
                               "https://github.com/Owner/Name.git/"},
                      ReadCase{"code_host_page_of_a_branch_and_folder",
                               "https://github.com/owner/name/tree/dev/docs/guide",
                               false,
                               repository,
                               RepositoryForm::code_host,
                               {"https", "github.com", "/owner/name", "owner/name"},
                               "https://github.com/owner/name#docs/guide",
                               "dev",
                               "https://github.com/owner/name/tree/dev/docs/guide"},
                      ReadCase{"blanks_around_the_link",
                               " \u3000https://github.com/Someone/Cool-Game.git\u00a0\n",
                               false,
                               repository,
                               RepositoryForm::code_host,
                               {"https", "github.com", "/Someone/Cool-Game", "Someone/Cool-Game"},
                               "Someone/Cool-Game",
                               none,
                               "https://github.com/Someone/Cool-Game.git"},
                      ReadCase{"forge_subgroup_page",
                               "https://gitlab.com/group/sub/project/-/tree/main/docs",
                               false,
                               repository,
                               RepositoryForm::https,
                               {"https", "gitlab.com", "/group/sub/project", none},
                               "https://gitlab.com/group/sub/project#docs",
                               "main",
                               "https://gitlab.com/group/sub/project/-/tree/main/docs"},
                      ReadCase{"dot_git_on_any_host",
                               "https://example.org/team/world.git/",
                               false,
                               repository,
                               RepositoryForm::https,
                               {"https", "example.org", "/team/world.git", none},
                               "https://example.org/team/world.git",
                               none,
                               "https://example.org/team/world.git/"},
                      ReadCase{"dot_git_over_http",
                               "http://example.org/team/world.git",
                               false,
                               repository,
                               RepositoryForm::http,
                               {"http", "example.org", "/team/world.git", none},
                               "http://example.org/team/world.git",
                               none,
                               "http://example.org/team/world.git"},
                      ReadCase{"host_and_path_without_a_scheme",
                               "example.com/o/n/",
                               false,
                               repository,
                               RepositoryForm::https,
                               {"https", "example.com", "/o/n", none},
                               "https://example.com/o/n",
                               none,
                               web_only},
                      ReadCase{"ssh",
                               "ssh://git@example.org/team/world.git",
                               false,
                               repository,
                               RepositoryForm::ssh,
                               {"ssh", "example.org", "/team/world.git", none},
                               "ssh://git@example.org/team/world.git",
                               none,
                               web_only},
                      ReadCase{"git_protocol",
                               "git://example.org/team/world.git",
                               false,
                               repository,
                               RepositoryForm::git,
                               {"git", "example.org", "/team/world.git", none},
                               "git://example.org/team/world.git",
                               none,
                               web_only},
                      ReadCase{"scp_like",
                               "git@example.org:~team/tool",
                               false,
                               repository,
                               RepositoryForm::scp_like,
                               {"ssh", "example.org", "/~team/tool", none},
                               "ssh://git@example.org/~team/tool",
                               none,
                               web_only},
                      // A path from the login's home, as git reads the short form.
                      ReadCase{"scp_like_from_the_home",
                               "root@127.0.0.1:srv/skyforge.git",
                               false,
                               repository,
                               RepositoryForm::scp_like,
                               {"ssh", "127.0.0.1", "/~/srv/skyforge.git", none},
                               "ssh://root@127.0.0.1/~/srv/skyforge.git",
                               none,
                               web_only},
                      // Over ssh the code host's repository is no short form: git is given the ssh link.
                      ReadCase{"scp_like_on_the_code_host",
                               "git@github.com:owner/name.git",
                               false,
                               repository,
                               RepositoryForm::scp_like,
                               {"ssh", "github.com", "/owner/name.git", none},
                               "ssh://git@github.com/owner/name.git",
                               none,
                               web_only},
                      ReadCase{"local_repository_under_the_hook",
                               "file:///srv/repos/game.git",
                               true,
                               repository,
                               RepositoryForm::file,
                               {"file", "", "/srv/repos/game.git", none},
                               "file:///srv/repos/game.git",
                               none,
                               web_only}),
    kv_test::RowName{});

// A download link can be a clone link too: adding it as a repository stores that.
INSTANTIATE_TEST_SUITE_P(Downloads, ReadPastedLink,
                         ::testing::Values(ReadCase{"plain_file",
                                                    "http://example.org/builds/game.zip",
                                                    false,
                                                    download,
                                                    none,
                                                    {"http", "example.org", "/builds/game.zip", none},
                                                    "http://example.org/builds/game.zip",
                                                    none,
                                                    "http://example.org/builds/game.zip"},
                                           ReadCase{"code_host_release_page",
                                                    "http://github.com/owner/repo/releases/tag/latest",
                                                    false,
                                                    download,
                                                    none,
                                                    {"http", "github.com", "/owner/repo/releases/tag/latest", none},
                                                    "owner/repo",
                                                    none,
                                                    "http://github.com/owner/repo/releases/tag/latest"},
                                           // Read as a browser reads it, though no "://" is written.
                                           ReadCase{"web_address_without_slashes",
                                                    "https:example.org/game.zip",
                                                    false,
                                                    download,
                                                    none,
                                                    {"https", "example.org", "/game.zip", none},
                                                    none,
                                                    none,
                                                    "https://example.org/game.zip"}),
                         kv_test::RowName{});

INSTANTIATE_TEST_SUITE_P(
    Refusals, ReadPastedLink,
    ::testing::Values(
        ReadCase{"ftp", "ftp://example.org/team/world.git", false, neither, none, {}, none, none, web_only},
        ReadCase{
            "ssh_host_read_as_an_option", "ssh://-oProxyCommand=touch%20x/a/b.git", false, neither, none, {}, none, none, web_only},
        ReadCase{
            "scp_like_host_read_as_an_option", "git@-oProxyCommand=x:a/b.git", false, neither, none, {}, none, none, web_only},
        ReadCase{
            "password_in_the_link", "https://me:secret@github.com/owner/repo", false, neither, none, {}, none, none, web_only},
        ReadCase{"text_beginning_with_a_dash", " -owner/name", false, neither, none, {}, none, none, web_only},
        ReadCase{"not_a_link", "not a link", false, neither, none, {}, none, none, web_only},
        // Refused as downloads, yet links git may be given: adding them stays possible.
        ReadCase{"localhost",
                 "http://localhost/team/world.git",
                 false,
                 neither,
                 none,
                 {},
                 "http://localhost/team/world.git",
                 none,
                 private_network_sentence},
        ReadCase{
            "mega", "https://mega.nz/file/abc", false, neither, none, {}, "https://mega.nz/file/abc", none, mega_sentence},
        ReadCase{
            "file_link_without_the_hook", "file:///srv/repos/game.git", false, neither, none, {}, none, none, web_only},
        ReadCase{"local_link_with_a_query_under_the_hook",
                 "file:///srv/repos/game.git?x=1",
                 true,
                 neither,
                 none,
                 {},
                 none,
                 none,
                 web_only}),
    kv_test::RowName{});

TEST(ReadLink, OnlyAPastedLinkIsTrimmed) {
    const PastedLink pasted = read_pasted_link("\t owner/name\u00a0\n");
    EXPECT_EQ(pasted.text, "owner/name");
    EXPECT_EQ(pasted.kind, LinkKind::repository);
    // A recorded text is read as it is.
    const PastedLink recorded = read_link(" owner/name");
    EXPECT_EQ(recorded.text, " owner/name");
    EXPECT_EQ(recorded.kind, LinkKind::neither);
    EXPECT_FALSE(recorded.clone.has_value());
}

TEST(ReadLink, CloneHostsAndForgesAreSettingsOfTheirOwn) {
    KnownHosts own;
    own.code_host = "code.test";
    const std::string_view page = "https://code.test/o/n";
    // The public forges do not know the host: its page is asked of its server.
    EXPECT_EQ(read_link(page).kind, LinkKind::download);
    const PastedLink by_forges = read_link(page, {.forges = &own});
    EXPECT_EQ(by_forges.kind, LinkKind::repository);
    EXPECT_EQ(by_forges.form, RepositoryForm::https);
    EXPECT_EQ(by_forges.clone->repo, page);
    const PastedLink by_both = read_link(page, {.hosts = &own, .forges = &own});
    EXPECT_EQ(by_both.form, RepositoryForm::code_host);
    EXPECT_EQ(by_both.owner_name, "o/n");
    EXPECT_EQ(by_both.clone->repo, "o/n");
}

}  // namespace
}  // namespace kelvoranth::links
