// `probe_link` through the window's command channel and the launcher's sink:
// Git links answer at once, admitted downloads say they are not served yet,
// refused links come back as their sentences (in the player's language), and
// file:// links probe only when the sink was given the dispatcher's hook.
#include <gtest/gtest.h>


#include "app/command_call.h"
#include "app/command_channel.h"
#include "app/launcher_sink.h"
#include "i18n/i18n.h"
#include "json/writer.h"
#include "support/row_name.h"

namespace kelvoranth::app {
namespace {

constexpr std::string_view git = R"(ok:{"kind":"git"})";
constexpr std::string_view download = "error:Download links are not available yet.";
constexpr std::string_view web = "error:Only http and https links can be downloaded.";
constexpr std::string_view local =
    "error:That link points to this PC or a private network, which the launcher does not download from.";

// The command as the page sends it; "ok:<json>" or "error:<text>".
std::string ask(const std::shared_ptr<CommandSink>& sink, std::string_view args) {
    WorkerPool workers;
    CommandServices channel{sink, nullptr, &workers, {}};
    const auto [handled, answer] = call_command(channel, "probe_link", args);
    EXPECT_TRUE(handled);
    return answer;
}

std::shared_ptr<CommandSink> launcher_sink(bool allow_file_links) {
    return std::make_shared<LauncherSink>(std::make_shared<Shared>(state::LauncherState{}), ActionRunner{},
                                          view::ViewHooks{}, nullptr, allow_file_links);
}

std::string link_args(std::string_view link) {
    return json::to_text(json::Value(json::Object{{"link", json::Value(std::string(link))}}));
}

struct ProbeCase {
    const char* name;
    std::string_view link;
    bool file_hook;
    std::string_view expected;
};

class ProbeCommand : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(ProbeCommand, AnswersThroughTheChannel) {
    const ProbeCase& c = GetParam();
    EXPECT_EQ(ask(launcher_sink(c.file_hook), link_args(c.link)), c.expected) << c.link;
}

INSTANTIATE_TEST_SUITE_P(
    Links, ProbeCommand,
    ::testing::Values(
        ProbeCase{"dot_git_on_any_host", "https://example.org/team/world.git/", false, git},
        ProbeCase{"forge_owner_and_name", "https://github.com/owner/repo", false, git},
        ProbeCase{"forge_tree_path", "https://gitlab.com/owner/repo/tree/main", false, git},
        ProbeCase{"forge_src_path", "https://codeberg.org/owner/repo/src/branch/main", false, git},
        ProbeCase{"forge_host_in_capitals", "HTTPS://GitHub.COM/owner/repo/", false, git},
        ProbeCase{"download_file", "https://example.org/builds/game.zip", false, download},
        ProbeCase{"forge_release_page", "https://github.com/owner/repo/releases/tag/latest", false, download},
        ProbeCase{"ftp", "ftp://example.org/team/world.git", false, web},
        ProbeCase{"ssh_host_read_as_an_option", "ssh://-oProxyCommand=touch%20x/a/b.git", false, web},
        ProbeCase{"localhost", "http://localhost/team/world.git", false, local},
        ProbeCase{"private_address", "http://10.0.0.1/team/world.git", false, local},
        ProbeCase{"file_link_without_the_hook", "file:///srv/repos/game.git", false, web},
        ProbeCase{"file_link_with_the_hook", "file:///srv/repos/game.git", true, git},
        ProbeCase{"hook_keeps_private_hosts_refused", "http://10.0.0.1/team/world.git", true, local}),
    kv_test::RowName{});

TEST(ProbeCommandText, RefusalIsTranslatedAndAMissingLinkIsAnArgumentError) {
    const std::shared_ptr<CommandSink> sink = launcher_sink(false);
    EXPECT_EQ(ask(sink, "{}"),
              "error:invalid args `link` for command `probe_link`: command probe_link missing required key link");
    i18n::resolve_language(std::string("de"), {});
    const std::string refused = ask(sink, link_args("ftp://example.org/a.git"));
    i18n::resolve_language(std::nullopt, {});
    EXPECT_EQ(refused, "error:Nur http- und https-Links können heruntergeladen werden.");
}

TEST(ProbeCommandText, ASinkWithoutTheLauncherStateSaysChecksAreNotAvailable) {
    EXPECT_EQ(ask(std::make_shared<UnavailableCommandSink>(), link_args("https://github.com/owner/repo")),
              "error:Link checks are not available yet.");
}

}  // namespace
}  // namespace kelvoranth::app
