// `probe_link` through the window's command channel and the launcher's sink:
// Git links answer at once, admitted downloads are asked of their server (a
// loopback host as the proxy for every name) with this PC's card maker,
// refused links come back as their sentences (in the player's language), and
// file:// links probe only when the sink was given the dispatcher's hook.
#include <gmock/gmock.h>
#include <gtest/gtest.h>


#include "app/command_call.h"
#include "app/command_channel.h"
#include "app/launcher_sink.h"
#include "i18n/i18n.h"
#include "json/writer.h"
#include "net/net_env.h"
#include "net/services/net_services.h"
#include "platform/env.h"
#include "support/loopback_http.h"
#include "support/row_name.h"

namespace kelvoranth::app {
namespace {

constexpr std::string_view git = R"(ok:{"kind":"git"})";
// The host's answer to anything unscripted, so this sentence shows that the link was really asked
// of a server.
constexpr std::string_view download = "error:Nothing was found at that link (the server answered 404).";
// Also the answer for file links when the sink does not allow them.
constexpr std::string_view web = "error:Only http and https links can be downloaded.";
constexpr std::string_view local =
    "error:That link points to this PC or a private network, which the launcher does not download from.";

// The command as the page sends it; "ok:<json>" or "error:<text>".
std::string ask(const std::shared_ptr<CommandSink>& sink, std::string_view args) {
    // Declared before the channel that points to it, so it is destroyed after the channel.
    WorkerPool workers;
    CommandServices channel{sink, nullptr, &workers, {}, {}};
    const auto [handled, answer] = call_command(channel, "probe_link", args);
    EXPECT_TRUE(handled);
    return answer;
}

// Every name reaches the loopback host, which answers 404 to what it was
// not told; the code host's API is one of its names.
class ProxyHost {
public:
    // Must stay the first member: proxy_ asks it for its address while being constructed.
    kv_test::LoopbackHttp host;

private:
    // Comes before proxy_, so the outer proxy variables are cleared first and HTTP_PROXY is then
    // set on top. Members are destroyed in reverse, which ends the two overrides in the opposite
    // order.
    platform::EnvOverride clean_{testing::without_proxy_variables()};
    // Covers plain http only, which is why the links that are meant to reach the host are http
    // ones.
    platform::EnvOverride proxy_{{{"HTTP_PROXY", host.url("")}}};
};

std::shared_ptr<net::NetServices> loopback_services() {
    net::ServiceHosts hosts;
    // Plain http, so that calls to the API go through HTTP_PROXY as well.
    hosts.api_base = "http://api.example.test";
    return std::make_shared<net::NetServices>(hosts);
}

// Each call builds a new sink with its own state, so nothing carries over between rows.
std::shared_ptr<CommandSink> launcher_sink(bool allow_file_links, state::LauncherState state = {}) {
    return std::make_shared<LauncherSink>(std::make_shared<Shared>(std::move(state)), ActionRunner{}, view::ViewHooks{},
                                          loopback_services(), allow_file_links);
}

// Goes through the JSON writer so that quotes or backslashes in a link are escaped.
std::string link_args(std::string_view link) {
    return json::to_text(json::Value(json::Object{{"link", json::Value(std::string(link))}}));
}

struct ProbeCase {
    const char* name;
    std::string_view link;
    // Passed on as allow_file_links when the sink is made.
    bool file_hook;
    std::string_view expected;
};

class ProbeCommand : public ::testing::TestWithParam<ProbeCase> {
protected:
    // Constructed before the test body runs, so the proxy variables are already set when the body
    // makes its sink.
    ProxyHost proxy;
};

TEST_P(ProbeCommand, AnswersThroughTheChannel) {
    const ProbeCase& c = GetParam();
    EXPECT_EQ(ask(launcher_sink(c.file_hook), link_args(c.link)), c.expected) << c.link;
    // Traffic is expected exactly when the row expects the download answer. Git links and refusals
    // must be decided from the link alone, without a request.
    EXPECT_EQ(!proxy.host.requests().empty(), c.expected == download) << c.link;
}

INSTANTIATE_TEST_SUITE_P(
    Links, ProbeCommand,
    ::testing::Values(ProbeCase{"dot_git_on_any_host", "https://example.org/team/world.git/", false, git},
                      ProbeCase{"forge_owner_and_name", "https://github.com/owner/repo", false, git},
                      ProbeCase{"forge_tree_path", "https://gitlab.com/owner/repo/tree/main", false, git},
                      ProbeCase{"forge_src_path", "https://codeberg.org/owner/repo/src/branch/main", false, git},
                      ProbeCase{"forge_host_in_capitals", "HTTPS://GitHub.COM/owner/repo/", false, git},
                      ProbeCase{"download_file", "http://example.org/builds/game.zip", false, download},
                      ProbeCase{"forge_release_page", "http://github.com/owner/repo/releases/tag/latest", false, download},
                      ProbeCase{"ftp", "ftp://example.org/team/world.git", false, web},
                      ProbeCase{"ssh_host_read_as_an_option", "ssh://-oProxyCommand=touch%20x/a/b.git", false, web},
                      ProbeCase{"localhost", "http://localhost/team/world.git", false, local},
                      ProbeCase{"private_address", "http://10.0.0.1/team/world.git", false, local},
                      ProbeCase{"file_link_without_the_hook", "file:///srv/repos/game.git", false, web},
                      ProbeCase{"file_link_with_the_hook", "file:///srv/repos/game.git", true, git},
                      ProbeCase{"hook_keeps_private_hosts_refused", "http://10.0.0.1/team/world.git", true, local}),
    kv_test::RowName{});

TEST(ProbeCommandOffer, CarriesThisPCsCardMakerOnceThePCIsProbed) {
    ProxyHost proxy;
    // The length is given explicitly for the four signature bytes that open a zip file; zero bytes
    // fill the body up to 64.
    const std::string zip = std::string("PK\x03\x04", 4) + std::string(60, '\0');
    proxy.host.script("http://builds.example.test/Game.zip", {kv_test::Reply{200, {}, zip}});
    const std::string args = link_args("http://builds.example.test/Game.zip");

    state::LauncherState unprobed;
    // The holder exists but its optional is empty: the state before the PC has been probed. The
    // offer still arrives, with a null vendor.
    unprobed.pc = std::make_shared<Guarded<std::optional<records::PcProfile>>>();
    EXPECT_THAT(ask(launcher_sink(false, std::move(unprobed)), args),
                ::testing::EndsWith(R"("chosen":0,"decision":"only","vendor":null})"));

    state::LauncherState probed;
    records::PcProfile pc;
    pc.gpus.push_back({"NVIDIA GeForce RTX 4070", records::GpuVendorKind::NVIDIA, 12.0});
    pc.os_build = 19045;
    // The same holder, now filled. The profile's one graphics card is what turns the vendor from
    // null into "nvidia".
    probed.pc = std::make_shared<Guarded<std::optional<records::PcProfile>>>(pc);
    const std::string answer = ask(launcher_sink(false, std::move(probed)), args);
    // The name is the file name without .zip, and no version is found in it. Only the two ends of
    // the answer are compared, so fields in between may change without failing this test.
    EXPECT_THAT(answer,
                ::testing::StartsWith(R"(ok:{"kind":"download","name":"Game","version":null,)"
                                      R"("host":"builds.example.test","link":"http://builds.example.test/Game.zip",)"));
    EXPECT_THAT(answer, ::testing::EndsWith(R"("chosen":0,"decision":"only","vendor":"nvidia"})"));
}

// With no link key the command fails while reading its arguments, before any link is judged.
TEST(ProbeCommandText, RefusalIsTranslatedAndAMissingLinkIsAnArgumentError) {
    ProxyHost proxy;
    const std::shared_ptr<CommandSink> sink = launcher_sink(false);
    EXPECT_EQ(ask(sink, "{}"),
              "error:invalid args `link` for command `probe_link`: command probe_link missing required key link");
    // The language is set for the whole process, not for this sink. The answer is therefore taken
    // while German is active, and the language is put back before the comparison so that later
    // tests get their English sentences.
    i18n::resolve_language(std::string("de"), {});
    const std::string refused = ask(sink, link_args("ftp://example.org/a.git"));
    i18n::resolve_language(std::nullopt, {});
    EXPECT_EQ(refused, "error:Nur http- und https-Links können heruntergeladen werden.");
}

// With the launcher's sink this same link answers as Git at once. Here the command still counts as
// handled, which ask checks, and only its answer is an error.
TEST(ProbeCommandText, ASinkWithoutTheLauncherStateSaysChecksAreNotAvailable) {
    EXPECT_EQ(ask(std::make_shared<UnavailableCommandSink>(), link_args("https://github.com/owner/repo")),
              "error:Link checks are not available yet.");
}

}  // namespace
}  // namespace kelvoranth::app
