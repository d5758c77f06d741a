// Adding projects from links, forgetting added ones and trusting listed ones,
// sent as the page sends them.
#include <gtest/gtest.h>

#include <cstdlib>

#include "actions/dispatch/dispatch_bench.h"
#include "download/link_admission.h"
#include "launcher/jobs/job_queries.h"

namespace kelvoranth::actions {
namespace {

using testing_support::ActBench;

constexpr std::string_view clone_refusal =
    "ERROR: Enter an HTTPS, HTTP, SSH or Git clone link without a password in it.";

std::string repeat(std::string_view text, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += text;
    return out;
}

std::string json_text(std::string_view text) { return json::to_text(json::Value(text)); }

struct RepoLinkCase {
    const char* name;
    std::string_view link;
    std::string_view answer;        // the stored repo as JSON text, or the refusal
    std::string_view project_name;  // the added project's name; "" on a refusal
};

class AddRepoLinkTable : public ::testing::TestWithParam<RepoLinkCase> {};

TEST_P(AddRepoLinkTable, StoresTheCloneLinkFirstAndSelected) {
    const RepoLinkCase& c = GetParam();
    ActBench bench;
    EXPECT_EQ(bench.act(R"({"type":"add_repo_link","link":)" + json_text(c.link) + "}"), c.answer);
    bench.with_state([&](const state::LauncherState& s) {
        if (c.project_name.empty()) {
            EXPECT_EQ(s.settings.custom.size(), 2U) << "a refusal adds nothing";
            return;
        }
        ASSERT_EQ(s.settings.custom.size(), 3U);
        const records::Project& added = s.settings.custom.front();
        EXPECT_EQ(json_text(added.repo), c.answer);
        EXPECT_EQ(added.name, c.project_name);
        EXPECT_TRUE(added.custom);
        EXPECT_FALSE(added.verified);
        EXPECT_EQ(s.settings.selected, added.repo);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Table, AddRepoLinkTable,
    ::testing::Values(
        RepoLinkCase{"code_host_link", "https://github.com/Someone/Cool-Game.git", R"("Someone/Cool-Game")", "Cool-Game"},
        // Trimmed where it enters, Unicode spaces too.
        RepoLinkCase{"padded_link", " \u3000https://github.com/Someone/Cool-Game.git\u00a0\n", R"("Someone/Cool-Game")",
                     "Cool-Game"},
        RepoLinkCase{"other_host_dot_git", "https://example.org/team/world.git.git",
                     R"("https://example.org/team/world.git.git")", "world"},
        RepoLinkCase{"ssh_link", "ssh://git@example.org/team/tool.git", R"("ssh://git@example.org/team/tool.git")",
                     "tool"},
        RepoLinkCase{"scp_like_address", "git@example.org:team/tool.git", R"("ssh://git@example.org/~/team/tool.git")",
                     "tool"},
        RepoLinkCase{"scp_like_host_like_an_option", "git@-oProxyCommand=x:a/b.git", clone_refusal, ""},
        RepoLinkCase{"password", "https://me:secret@example.org/team/world.git", clone_refusal, ""},
        RepoLinkCase{"not_a_link", "just words", clone_refusal, ""},
        RepoLinkCase{"file_link_without_hook", "file:///srv/repos/game.git", clone_refusal, ""},
        RepoLinkCase{"ssh_host_like_an_option", "ssh://-oProxyCommand=touch%20x/a/b.git", clone_refusal, ""},
        RepoLinkCase{"user_then_host_like_an_option", "ssh://git@-host/a/b.git", clone_refusal, ""},
        RepoLinkCase{"https_host_like_an_option", "https://-evil.example/a/b.git", clone_refusal, ""},
        RepoLinkCase{"text_beginning_with_a_dash", " -owner/name", clone_refusal, ""}),
    [](const ::testing::TestParamInfo<RepoLinkCase>& row) { return std::string(row.param.name); });

TEST(AddRepoLink, SameLinkTwiceLeavesOneEntryAtTheFront) {
    ActBench bench;
    const std::string message = R"({"type":"add_repo_link","link":"https://example.org/team/world.git"})";
    EXPECT_EQ(bench.act(message), R"("https://example.org/team/world.git")");
    EXPECT_EQ(bench.act(R"({"type":"add_repo_link","link":"https://example.org/team/other.git"})"),
              R"("https://example.org/team/other.git")");
    EXPECT_EQ(bench.act(message), R"("https://example.org/team/world.git")");
    bench.with_state([](const state::LauncherState& s) {
        ASSERT_EQ(s.settings.custom.size(), 4U);
        EXPECT_EQ(s.settings.custom[0].repo, "https://example.org/team/world.git");
        EXPECT_EQ(s.settings.custom[1].repo, "https://example.org/team/other.git");
    });
}

TEST(AddRepoLink, NameIsTheLastPartAfterTheHash) {
    ActBench bench;
    bench.with_state([](state::LauncherState& s) { s.settings.custom.clear(); });
    // A sub-folder link: the repository text carries "#" and the folder.
    const std::string answer =
        bench.act(R"({"type":"add_repo_link","link":"https://gitlab.com/team/mono/-/tree/main/games/racer.git"})");
    ASSERT_FALSE(answer.starts_with("ERROR")) << answer;
    bench.with_state([](const state::LauncherState& s) {
        ASSERT_EQ(s.settings.custom.size(), 1U);
        EXPECT_NE(s.settings.custom[0].repo.find('#'), std::string::npos) << s.settings.custom[0].repo;
        EXPECT_EQ(s.settings.custom[0].name, "racer");
        EXPECT_EQ(s.settings.custom[0].branch, "main");
    });
}

TEST(AddRepoLink, FileLinkOnlyUnderTheTestHook) {
    ActBench bench;
    bench.services.allow_file_links = true;
    EXPECT_EQ(bench.act(R"({"type":"add_repo_link","link":" file:///srv/repos/game.git "})"),
              R"("file:///srv/repos/game.git")");
    EXPECT_EQ(bench.act(R"({"type":"add_repo_link","link":"file:///srv/repos/game.git?x=1"})"), clone_refusal);
}

TEST(AddDownload, RefusedLinksAnswerTheAdmissionSentence) {
    ActBench bench;
    for (const auto& [link, sentence] : {std::pair{"ftp://example.org/a.zip", download::only_web_links_sentence},
                                         std::pair{"http://192.168.0.10/a.zip", download::private_network_sentence},
                                         std::pair{"https://mega.nz/file/x", download::mega_sentence}}) {
        EXPECT_EQ(bench.act(R"({"type":"add_download","link":")" + std::string(link) + "\"}"),
                  "ERROR: " + std::string(sentence));
    }
    bench.with_state([](const state::LauncherState& s) { EXPECT_EQ(s.settings.custom.size(), 2U); });
}

struct DownloadNameCase {
    const char* name;
    std::string given;  // JSON text of the `name` member, "" for none
    std::string expected;
};

class AddDownloadName : public ::testing::TestWithParam<DownloadNameCase> {};

TEST_P(AddDownloadName, CleansTheGivenName) {
    const DownloadNameCase& c = GetParam();
    ActBench bench;
    std::string message =
        R"({"type":"add_download","link":"  HTTPS://Files.Example.org/builds/Game-1.2.zip ","file":"win64")";
    if (!c.given.empty()) message += R"(,"name":)" + c.given;
    message += "}";
    EXPECT_EQ(bench.act(message), R"("https://files.example.org/builds/Game-1.2.zip")");
    bench.with_state([&](const state::LauncherState& s) {
        const records::Project& added = s.settings.custom.front();
        EXPECT_EQ(added.repo, "https://files.example.org/builds/Game-1.2.zip");
        EXPECT_EQ(added.download, "win64");
        EXPECT_EQ(added.name, c.expected);
        // The install starts at once, as the project's own build.
        const jobs::SharedJob build = jobs::find_active_build(s.active_builds, added.repo);
        ASSERT_TRUE(build);
        EXPECT_TRUE((*build->lock())->running);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Names, AddDownloadName,
    ::testing::Values(
        DownloadNameCase{"none", "", "Game-1.2.zip"},
        DownloadNameCase{"blank_and_controls", R"("  \u0007\t \u0085 ")", "Game-1.2.zip"},
        DownloadNameCase{"trimmed_controls_dropped", R"(" My\u0001 Game ")", "My Game"},
        DownloadNameCase{"hundred_characters", "\"" + std::string(100, 'n') + "\"", std::string(80, 'n')},
        DownloadNameCase{"counts_characters_not_bytes", "\"" + repeat("\u00e9", 85) + "\"", repeat("\u00e9", 80)}),
    [](const ::testing::TestParamInfo<DownloadNameCase>& row) { return std::string(row.param.name); });

TEST(AddDownload, WaitsWhileTheMainJobRuns) {
    ActBench bench;
    bench.with_state([](state::LauncherState& s) { (*s.main_job->lock())->running = true; });
    EXPECT_EQ(bench.act(R"({"type":"add_download","link":"https://example.org/a.zip"})"),
              "ERROR: Wait for the current job to finish.");
    bench.with_state([](state::LauncherState& s) {
        EXPECT_EQ(s.settings.custom.size(), 2U);
        (*s.main_job->lock())->running = false;
    });
}

TEST(RemoveCustom, ForgetsTheProjectAndOnlyItsSelection) {
    ActBench bench;
    bench.with_state([](state::LauncherState& s) {
        s.settings.selected = "Owner/Game";
        s.settings.favorites = {"owner/game", "other/one"};
        s.settings.watched = {"owner/game"};
        s.settings.trusted = {"Owner/Game"};
    });
    EXPECT_EQ(bench.act(R"({"type":"remove_custom","repo":"https://example.org/x/y.git"})"), "null");
    bench.with_state([](const state::LauncherState& s) { EXPECT_EQ(s.settings.selected, "Owner/Game"); });
    EXPECT_EQ(bench.act(R"({"type":"remove_custom","repo":"Owner/Game"})"), "null");
    bench.with_state([](const state::LauncherState& s) {
        EXPECT_TRUE(s.settings.custom.empty());
        EXPECT_FALSE(s.settings.selected);
        EXPECT_EQ(s.settings.favorites, std::vector<std::string>{"other/one"});
        EXPECT_TRUE(s.settings.watched.empty());
        EXPECT_EQ(s.settings.trusted, std::vector<std::string>{"Owner/Game"}) << "trust stays";
    });
}

TEST(RemoveCustom, WaitsWhileItsBuildRuns) {
    ActBench bench;
    EXPECT_EQ(bench.act(R"({"type":"install","repo":"Owner/Game"})"), "null");
    EXPECT_EQ(bench.act(R"({"type":"remove_custom","repo":"Owner/Game"})"), "ERROR: Wait for the current job to finish.");
    bench.with_state([](const state::LauncherState& s) { EXPECT_EQ(s.settings.custom.size(), 2U); });
}

TEST(TrustProject, TwiceLeavesOneEntry) {
    ActBench bench;
    EXPECT_EQ(bench.act(R"({"type":"trust_project","repo":"Owner/Game"})"), "null");
    EXPECT_EQ(bench.act(R"({"type":"trust_project","repo":"Owner/Game"})"), "null");
    EXPECT_EQ(bench.act(R"({"type":"trust_project","repo":"nobody/else"})"),
              "ERROR: That project is no longer in the list.");
    bench.with_state(
        [](const state::LauncherState& s) { EXPECT_EQ(s.settings.trusted, std::vector<std::string>{"Owner/Game"}); });
}

TEST(ImportError, DismissClearsIt) {
    ActBench bench;
    bench.with_state([](state::LauncherState& s) { (*s.main_job->lock())->import_error = "The ZIP is broken."; });
    EXPECT_EQ(bench.act(R"({"type":"dismiss_import_error"})"), "null");
    bench.with_state([](const state::LauncherState& s) { EXPECT_FALSE((*s.main_job->lock())->import_error); });
}

}  // namespace
}  // namespace kelvoranth::actions
