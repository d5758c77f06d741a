// The import dialog's link probe: which pasted links answer as a Git
// repository without a request, which are asked of their server (a loopback
// host as the proxy for every name, the code host's API among them,
// answering 404 to all), and
// which are refused before anything is requested; file:// links only under
// the test hook.
#include <gtest/gtest.h>

#include "download/download_sentences.h"
#include "download/link_admission.h"
#include "download/link_probe.h"
#include "net/net_env.h"
#include "net/services/net_services.h"
#include "support/loopback_http.h"
#include "support/row_name.h"

namespace kelvoranth::download {
namespace {

constexpr std::string_view git = R"({"kind":"git"})";
constexpr std::string_view web = only_web_links_sentence;
constexpr std::string_view local = private_network_sentence;
constexpr std::string_view mega = mega_sentence;
constexpr std::string_view download = nothing_found_sentence;

struct ProbeCase {
    const char* name;
    std::string_view link;
    bool file_hook;
    std::string_view expected;  // the answer text, or the sentence the probe fails with
};

class Probe : public ::testing::TestWithParam<ProbeCase> {
protected:
    platform::EnvOverride clean{testing::without_proxy_variables()};
    kv_test::LoopbackHttp server;
    platform::EnvOverride proxy{{{"HTTP_PROXY", server.url("")}}};
    net::NetServices services{[] {
        net::ServiceHosts hosts;
        hosts.api_base = "http://api.example.test";
        return hosts;
    }()};
};

TEST_P(Probe, AnswersGitOrFailsWithItsSentence) {
    const ProbeCase& c = GetParam();
    const auto answer = probe_link(c.link, LinkProbeOptions{c.file_hook, {}, {}}, services);
    EXPECT_EQ(answer ? *answer : answer.error(), c.expected) << c.link;
    // Only a link that is neither Git nor refused is asked of anyone.
    EXPECT_EQ(!server.requests().empty(), c.expected == download) << c.link;
}

INSTANTIATE_TEST_SUITE_P(
    GitForms, Probe,
    ::testing::Values(ProbeCase{"dot_git_on_any_host", "https://example.org/team/world.git/", false, git},
                      ProbeCase{"forge_owner_and_name", "https://github.com/owner/repo", false, git},
                      ProbeCase{"forge_host_in_capitals_trailing_slash", "HTTPS://GitHub.COM/owner/repo/", false, git},
                      ProbeCase{"forge_tree_path", "https://gitlab.com/owner/repo/tree/main", false, git},
                      ProbeCase{"forge_src_path", "https://codeberg.org/owner/repo/src/branch/main", false, git},
                      ProbeCase{"segment_words_compare_in_exact_case", "https://github.com/owner/Releases", false, git},
                      ProbeCase{"blanks_around_the_link", " \thttps://git.sr.ht/owner/repo\n", false, git},
                      ProbeCase{"ssh_clone_link", "ssh://git@example.org/team/world.git", false, git},
                      ProbeCase{"git_protocol", "git://example.org/team/world.git", false, git},
                      ProbeCase{"scp_like_address", "git@example.org:team/world.git", false, git},
                      ProbeCase{"code_host_owner_and_name", "owner/repo", false, git},
                      // The private-network rule guards downloads; a clone goes where git is pointed.
                      ProbeCase{"own_server_on_the_home_network", "ssh://git@192.168.1.5/srv/world.git", false, git}),
    kv_test::RowName{});

INSTANTIATE_TEST_SUITE_P(
    Downloads, Probe,
    ::testing::Values(
        ProbeCase{"plain_file", "http://example.org/builds/game.zip", false, download},
        ProbeCase{"dot_git_in_capitals_off_the_forges", "http://example.org/team/world.GIT", false, download},
        ProbeCase{"forge_release_page", "http://github.com/owner/repo/releases/tag/latest", false, download},
        ProbeCase{"forge_file_view", "http://github.com/owner/repo/blob/main/README.md", false, download},
        ProbeCase{"forge_download_extension", "http://github.com/owner/repo.zip", false, download},
        ProbeCase{"forge_subgroup", "http://gitlab.com/group/subgroup/repo", false, download},
        ProbeCase{"forge_subdomain", "http://www.github.com/owner/repo", false, download},
        ProbeCase{"forge_owner_alone", "http://github.com/owner", false, download}),
    kv_test::RowName{});

INSTANTIATE_TEST_SUITE_P(
    Refusals, Probe,
    ::testing::Values(ProbeCase{"ftp", "ftp://example.org/team/world.git", false, web},
                      ProbeCase{"ssh_host_read_as_an_option", "ssh://-oProxyCommand=touch%20x/a/b.git", false, web},
                      ProbeCase{"password_in_the_link", "https://me:secret@github.com/owner/repo", false, web},
                      ProbeCase{"scp_like_host_read_as_an_option", "git@-oProxyCommand=x:a/b.git", false, web},
                      ProbeCase{"ssh_link_with_a_password", "ssh://me:secret@example.org/a/b.git", false, web},
                      ProbeCase{"not_a_link", "not a link", false, web},
                      ProbeCase{"localhost", "http://localhost/team/world.git", false, local},
                      ProbeCase{"private_address", "http://10.0.0.1/team/world.git", false, local},
                      ProbeCase{"mega", "https://mega.nz/file/abc", false, mega},
                      ProbeCase{"file_link_without_the_hook", "file:///srv/repos/game.git", false, web}),
    kv_test::RowName{});

// The hook admits local repositories and nothing else: the other rules stay.
INSTANTIATE_TEST_SUITE_P(
    FileHook, Probe,
    ::testing::Values(ProbeCase{"local_repository", "file:///srv/repos/game.git", true, git},
                      ProbeCase{"local_repository_with_blanks", " file:///srv/repos/game ", true, git},
                      ProbeCase{"local_link_with_a_query", "file:///srv/repos/game.git?x=1", true, web},
                      ProbeCase{"ftp_still_refused", "ftp://example.org/team/world.git", true, web},
                      ProbeCase{"localhost_still_refused", "http://localhost/team/world.git", true, local},
                      ProbeCase{"ssh_option_host_still_refused", "ssh://-oProxyCommand=touch%20x/a/b.git", true, web}),
    kv_test::RowName{});

// Only a link git alone reaches is asked of git, with the clone link adding
// it stores; an answer that did not come says so, with git's reason.
TEST_F(Probe, AsksGitOfTheLinksOnlyGitReaches) {
    struct Row {
        std::string_view link;
        std::optional<std::string> asked;  // the clone link git is asked about
    };
    const std::vector<Row> rows{
        {"root@127.0.0.1:srv/skyforge.git", "ssh://root@127.0.0.1/~/srv/skyforge.git"},
        {"ssh://git@127.0.0.1:1/team/world.git", "ssh://git@127.0.0.1:1/team/world.git"},
        {"git://example.org/team/world.git", "git://example.org/team/world.git"},
        {"https://example.org/team/world.git", std::nullopt},
        {"owner/repo", std::nullopt},
    };
    for (const Row& row : rows) {
        std::optional<std::string> asked;
        LinkProbeOptions options;
        options.reach_repository = [&](const links::PastedLink& link) -> std::expected<void, std::string> {
            asked = link.clone ? link.clone->repo : std::string();
            return std::unexpected(std::string("ssh: connect to host 127.0.0.1 port 1: Connection refused"));
        };
        const auto answer = probe_link(row.link, options, services);
        ASSERT_TRUE(answer) << row.link;
        EXPECT_EQ(asked, row.asked) << row.link;
        EXPECT_EQ(*answer,
                  row.asked ? R"({"kind":"git","unreached":"ssh: connect to host 127.0.0.1 port 1: Connection refused"})"
                            : git)
            << row.link;
    }
    LinkProbeOptions answering;
    answering.reach_repository = [](const links::PastedLink&) -> std::expected<void, std::string> { return {}; };
    EXPECT_EQ(probe_link("git@example.org:team/world.git", answering, services), std::string(git));
}

}  // namespace
}  // namespace kelvoranth::download
