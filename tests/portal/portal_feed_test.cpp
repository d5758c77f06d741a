// The project list fetched from the TLS loopback host standing in for the
// portal and the tracker: the fetch itself over bad answers, and the list as
// the state built by `LauncherState::load` shows it through `build_view`.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "launcher/state/launcher_state.h"
#include "net/portal/portal.h"
#include "platform/env.h"
#include "support/file_text.h"
#include "support/loopback_http.h"
#include "support/row_name.h"
#include "support/temp_dir.h"
#include "view/background/background_tasks.h"
#include "view/view.h"

namespace kelvoranth::net::portal {
namespace {

using kv_test::LoopbackHttp;
using kv_test::Reply;
using ::testing::ElementsAre;
using ::testing::MatchesRegex;
using ::testing::StartsWith;

// Runs the feed fetch against loopback TLS hosts that answer from scripts, and checks both the
// result and the requests the hosts received. The earlier tests call `fetch_portal_list` directly;
// the later ones load a `LauncherState`, wait until its shared list leaves `Loading`, and read it
// through `build_view`. The portal is asked first and the tracker only after the portal has
// failed, so a test's outcome depends on what both hosts were told to say. Scripts must be in
// place before the fetch begins, and loading the state already begins it.
constexpr std::string_view portal_path = "/api/launcher";
constexpr std::string_view tracker_path = "/data/tracker.json";

// Two usable entries (the second scores higher), an archived live one and
// one whose repository names a marker.
constexpr std::string_view tracker_feed = R"({"efforts": [
  {"repo": "alpha/slow", "name": "Slow One", "bench": {"fps": 20}},
  {"repo": "beta/fast", "name": "Fast One", "bench": {"fps": 30, "render": 0.5}, "verification": "wendrift"},
  {"repo": "gamma/old", "stats": {"archived": true}},
  {"repo": "delta/Rom-Dump"}
], "generated": "today"})";

Reply json_reply(std::string body) { return Reply{200, {{"Content-Type", "application/json"}}, std::move(body)}; }

// A held answer, released only when its host is destroyed (it then answers 503).
Reply held_503() { return Reply{503, {}, {}, std::chrono::minutes(5)}; }

// Keeps the order of `host.requests()`, so an `ElementsAre` check on the result also fails on a
// repeated or additional request.
std::vector<std::string> paths_asked(const LoopbackHttp& host) {
    std::vector<std::string> paths;
    for (const kv_test::Request& request : host.requests()) paths.push_back(request.path);
    return paths;
}

// The portal and the tracker on hosts of their own, so either can be cut off
// alone; the agent trusts both test authorities.
class PortalFeedTest : public ::testing::Test {
protected:
    // Held by pointer so that a test can destroy this host while a fetch is waiting on it, which
    // releases a held answer. The tracker lives as long as the fixture.
    std::unique_ptr<LoopbackHttp> portal = std::make_unique<LoopbackHttp>(kv_test::Tls{});
    LoopbackHttp tracker{kv_test::Tls{}};
    kelvoranth::testing::TempDir temp;

    // The agent takes a single authorities file, but one fetch may talk to both hosts, so the two
    // certificates are joined in one file. The portal is dereferenced here, so this must be called
    // before a test resets it.
    [[nodiscard]] std::shared_ptr<PortalFeed> feed() const {
        const std::filesystem::path both = temp.path() / "authorities.pem";
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before an agent can read it.
        std::ofstream(both)
            << kv_test::read_text(portal->trusted_authorities()) << kv_test::read_text(tracker.trusted_authorities());
        auto made = std::make_shared<PortalFeed>();
        made->hosts.portal = portal->host();
        made->hosts.tracker = tracker.host();
        made->agent.trusted_authorities = both;
        return made;
    }
};

// A failure gives an empty list, just like a loaded list without projects. The tests therefore
// print `failure_of` beside this result to tell the two apart.
std::vector<std::string> repos_of(const PortalResult& result) {
    std::vector<std::string> repos;
    if (const auto* loaded = std::get_if<PortalLoaded>(&result))
        for (const records::Project& project : loaded->projects) repos.push_back(project.repo);
    return repos;
}

// A loaded result gives a fixed text without a line break, so a test that looks for the two-line
// failure stops there when the fetch unexpectedly succeeds.
std::string failure_of(const PortalResult& result) {
    const auto* failed = std::get_if<PortalFailed>(&result);
    return failed != nullptr ? failed->text : "(loaded)";
}

// An empty `efforts` array is a full answer: the result is `PortalLoaded` with no projects, and it
// must not send the fetch on to the tracker.
TEST_F(PortalFeedTest, AsksWithTheProductAgentAndStopsAtTheFirstAnswer) {
    portal->script(std::string(portal_path), {json_reply(R"({"efforts": []})")});
    const PortalResult result = fetch_portal_list(*feed());
    ASSERT_TRUE(std::holds_alternative<PortalLoaded>(result)) << failure_of(result);
    EXPECT_TRUE(std::get<PortalLoaded>(result).projects.empty());
    // This has to stop the test on a wrong count, because the next lines index the first request.
    ASSERT_EQ(portal->requests().size(), 1u);
    EXPECT_EQ(portal->requests()[0].method, "GET");
    EXPECT_EQ(portal->requests()[0].headers.at("user-agent"), "Kelvoranth/2.2.1");
    EXPECT_TRUE(tracker.requests().empty());
}

TEST_F(PortalFeedTest, TheTrackerAnswersWhenThePortalFailsAndNoFailureRemains) {
    portal->script(std::string(portal_path), {Reply{503}});
    tracker.script(std::string(tracker_path), {json_reply(std::string(tracker_feed))});
    const PortalResult result = fetch_portal_list(*feed());
    // Two of the four entries remain, with 30 fps ahead of 20 although the feed lists them the
    // other way round. "gamma/old" is archived and not taken down, and "delta/Rom-Dump" matches a
    // marker once its case and hyphen are ignored.
    EXPECT_THAT(repos_of(result), ElementsAre("beta/fast", "alpha/slow")) << failure_of(result);
    EXPECT_THAT(paths_asked(tracker), ElementsAre(std::string(tracker_path)));
}

// A body the portal sends with status 200, and the pattern that the whole first line of the
// failure must match.
struct BadAnswer {
    std::string name;
    std::string body;
    std::string first_line;  // a regular expression
};

class BadPortalAnswers : public PortalFeedTest, public ::testing::WithParamInterface<BadAnswer> {};

// A good status with an unusable body counts as a failure of the portal, so the tracker is asked
// next. Nothing is scripted on the tracker, and the 404 it gives for that makes the second line,
// which shows that it was asked.
TEST_P(BadPortalAnswers, GiveThePortalsSentenceAndTheTrackerIsAsked) {
    portal->script(std::string(portal_path), {json_reply(GetParam().body)});
    const std::string text = failure_of(fetch_portal_list(*feed()));
    const std::size_t line_end = text.find('\n');
    // Without a line break, `line_end + 1` below would wrap round to 0 and the comparison would
    // take in the whole text.
    ASSERT_NE(line_end, std::string::npos) << text;
    EXPECT_THAT(text.substr(0, line_end), MatchesRegex(GetParam().first_line));
    EXPECT_EQ(text.substr(line_end + 1), "Wendrift could not be reached: the server answered with HTTP status 404.");
}

// The start of a pattern rather than of plain text. It holds no special characters itself; each
// row adds the parser's message with its full stop escaped.
const std::string unreadable = R"(Brannimore sent something unreadable: Failed to read JSON: )";

// In "second_value" the first object takes 15 characters and a space follows, so the second one
// starts at column 17. The three rows that are valid JSON but have no `efforts` array share one
// sentence. "past_the_cap" is valid JSON as well, since trailing spaces are allowed, and fails
// only because it is 15 bytes longer than the cap.
INSTANTIATE_TEST_SUITE_P(
    Bodies, BadPortalAnswers,
    ::testing::Values(
        BadAnswer{"not_json", "<html>", unreadable + R"(expected value at line 1 column 1\.)"},
        BadAnswer{"second_value", R"({"efforts": []} {"efforts": []})",
                  unreadable + R"(trailing characters at line 1 column 17\.)"},
        BadAnswer{"empty_body", "", unreadable + R"(EOF while parsing a value at line 1 column 0\.)"},
        BadAnswer{"bare_array", R"([{"repo": "a/b"}])", "Brannimore's list has no projects\\."},
        BadAnswer{"efforts_not_an_array", R"({"efforts": {"repo": "a/b"}})", "Brannimore's list has no projects\\."},
        BadAnswer{"no_efforts", R"({"projects": []})", "Brannimore's list has no projects\\."},
        BadAnswer{"past_the_cap", R"({"efforts": []})" + std::string(feed_body_cap, ' '),
                  "Brannimore sent something unreadable: the answer is longer than 16777216 bytes\\."}),
    kv_test::RowName{});

// The counterpart of "past_the_cap": the limit is inclusive. The padding is white space after the
// object, which JSON allows, so only the length is put to the test.
TEST_F(PortalFeedTest, ABodyOfExactlyTheCapIsRead) {
    std::string body = R"({"efforts": [{"repo": "a/b"}]})";
    body.resize(feed_body_cap, ' ');
    portal->script(std::string(portal_path), {json_reply(body)});
    const PortalResult result = fetch_portal_list(*feed());
    EXPECT_THAT(repos_of(result), ElementsAre("a/b")) << failure_of(result);
}

// Host names looked up before the sources are asked: a name that stands for
// nothing fails with the words the HTTP client itself gives for it, a name
// that resolves ("localhost", which the client maps to the loopback host) is
// asked as before, and either source may be the one that resolves.
constexpr std::string_view portal_nowhere = "brannimore.invalid";
// Names ending in ".invalid" are reserved and never registered, so these lookups fail without
// relying on any particular network.
constexpr std::string_view tracker_nowhere = "wendrift.invalid";

// The sentence the client gives when it is sent to `host` itself.
std::string client_words_for(std::string_view host, std::string_view path) {
    // The words for a failed lookup come from the HTTP client and the system below it, so they are
    // fetched at run time instead of being written into the table.
    http::Request request;
    request.url = "https://" + std::string(host) + std::string(path);
    // The product's own agent is enough here, without the test authorities: the request ends at
    // the name lookup, before any certificate is checked.
    const auto answer = http::fetch(PortalFeed::feed_agent(), request);
    return answer ? "(answered)" : answer.error();
}

// One combination of names that resolve or not, with the repositories and the failure lines it
// must give. `repos` is empty exactly in the rows where both sources fail.
struct NameCase {
    std::string name;
    bool portal_resolves;
    bool tracker_resolves;
    int portal_status;  // the portal's answer when its name resolves
    std::vector<std::string> repos;
    // The failure's first line: "lookup" for the portal's lookup failure,
    // else the line itself; empty when not looked at.
    std::string first_line;
    bool failure_names_tracker;  // its last line is the tracker's lookup failure
    // Whether the loopback tracker received a request, not whether the fetch turned to the
    // tracker. In "neither_resolves" that attempt ends at the name, so this is false.
    bool tracker_asked;
};

// Brings its own pair of hosts, set up for the name "localhost", because these feeds must reach
// them through a name that is looked up.
class PortalNamesLookedUpFirst : public PortalFeedTest, public ::testing::WithParamInterface<NameCase> {
protected:
    // Keeps the proxy settings of the machine out of these tests. With a proxy in force no name is
    // looked up ahead, and the rows that expect a lookup failure would get the proxy's failure
    // instead. Both spellings are covered because either may be set.
    platform::EnvOverride no_proxy{{{"ALL_PROXY", std::nullopt},
                                    {"all_proxy", std::nullopt},
                                    {"HTTPS_PROXY", std::nullopt},
                                    {"https_proxy", std::nullopt},
                                    {"HTTP_PROXY", std::nullopt},
                                    {"http_proxy", std::nullopt}}};
    std::unique_ptr<LoopbackHttp> named_portal = std::make_unique<LoopbackHttp>(kv_test::Tls{{"localhost"}});
    LoopbackHttp named_tracker{kv_test::Tls{{"localhost"}}};

    // A source that resolves gets "localhost" with its host's port, the other one a name that
    // stands for nothing. Both authorities are trusted in each case, so the names alone decide who
    // can be reached.
    [[nodiscard]] std::shared_ptr<PortalFeed> named_feed(bool portal_resolves, bool tracker_resolves) const {
        const std::filesystem::path both = temp.path() / "named-authorities.pem";
        std::ofstream(both) << kv_test::read_text(named_portal->trusted_authorities())
                            << kv_test::read_text(named_tracker.trusted_authorities());
        auto made = std::make_shared<PortalFeed>();
        made->hosts.portal =
            portal_resolves ? "localhost:" + std::to_string(named_portal->port()) : std::string(portal_nowhere);
        made->hosts.tracker =
            tracker_resolves ? "localhost:" + std::to_string(named_tracker.port()) : std::string(tracker_nowhere);
        made->agent.trusted_authorities = both;
        return made;
    }
};

TEST_P(PortalNamesLookedUpFirst, FailWithTheClientsWordsOrAskTheSourceThatResolves) {
    const NameCase& row = GetParam();
    // "portal/only" does not occur in the tracker's feed, so the repositories in the result tell
    // which source answered. For any other status the body stays empty.
    named_portal->script(std::string(portal_path),
                         {row.portal_status == 200 ? json_reply(R"({"efforts": [{"repo": "portal/only"}]})")
                                                   : Reply{row.portal_status}});
    // Scripted in each row, even where the feed does not lead here, so that an unexpected request
    // would bring in the tracker's rows and show up in the result.
    named_tracker.script(std::string(tracker_path), {json_reply(std::string(tracker_feed))});
    const PortalResult result = fetch_portal_list(*named_feed(row.portal_resolves, row.tracker_resolves));

    EXPECT_THAT(repos_of(result), ::testing::ElementsAreArray(row.repos)) << failure_of(result);
    const std::string text = failure_of(result);
    if (row.first_line == "lookup") {
        // The full stop and line break belong to the expected start: they prove that the client's
        // words end there and that the tracker's line follows.
        EXPECT_THAT(text, StartsWith("Brannimore could not be reached: " + client_words_for(portal_nowhere, portal_path) +
                                     ".\n"));
    } else if (!row.first_line.empty()) {
        EXPECT_THAT(text, StartsWith(row.first_line + "\n"));
    }
    if (row.failure_names_tracker) {
        EXPECT_THAT(text, ::testing::EndsWith("\nWendrift could not be reached: " +
                                              client_words_for(tracker_nowhere, tracker_path) + "."));
    }
    EXPECT_EQ(named_tracker.requests().size(), row.tracker_asked ? 1u : 0u);
}

// The portal's failure disappears from the result as soon as the tracker answers, as in
// "only_the_tracker_resolves". In "the_portal_resolves_but_fails" both lines stay, a status for
// the portal and a lookup failure for the tracker. Where the portal's name does not resolve, its
// status of 200 has no effect.
INSTANTIATE_TEST_SUITE_P(
    Names, PortalNamesLookedUpFirst,
    ::testing::Values(
        NameCase{"neither_resolves", false, false, 200, {}, "lookup", true, false},
        NameCase{"only_the_tracker_resolves", false, true, 200, {"beta/fast", "alpha/slow"}, "", false, true},
        NameCase{"the_portal_resolves_and_answers", true, false, 200, {"portal/only"}, "", false, false},
        NameCase{"the_portal_resolves_but_fails",
                 true,
                 false,
                 503,
                 {},
                 "Brannimore could not be reached: the server answered with HTTP status 503.",
                 true,
                 false},
        NameCase{"both_resolve_and_the_portal_fails", true, true, 503, {"beta/fast", "alpha/slow"}, "", false, true}),
    kv_test::RowName{});

// Behind a proxy the names are the proxy's to look up: nothing is looked up
// ahead, so an unreachable proxy is what both sources fail on.
TEST_F(PortalFeedTest, BehindAProxyNoNameIsLookedUpAhead) {
    // Takes the usual feed for its agent and replaces only the two names, which would both fail if
    // they were looked up here.
    auto made = feed();
    made->hosts.portal = std::string(portal_nowhere);
    made->hosts.tracker = std::string(tracker_nowhere);
    std::string proxy;
    {
        LoopbackHttp gone;  // its port is free again once it is destroyed
        proxy = "http://" + gone.host();
    }
    // Set after the block above has closed the port, and kept alive until the fetch is over, since
    // the fetch must see the proxy.
    const platform::EnvOverride env{{{"ALL_PROXY", proxy}}};
    const std::string text = failure_of(fetch_portal_list(*made));
    EXPECT_THAT(text, StartsWith("Brannimore could not be reached: ")) << text;
    // The first check accepts any reason. This one rules out the lookup failure that these two
    // names would give without a proxy.
    EXPECT_EQ(text.find("Could not resolve host"), std::string::npos) << text;
}

// The state as the window loads it, with the feed pointed at the test hosts.
class PortalStateTest : public PortalFeedTest {
protected:
    jobs::ChangeSignal changed;
    view::ViewMemory memory;
    kelvoranth::testing::TempDir home;
    // Must stay below `home`, whose path it uses, because members are built in the order of their
    // declaration. The variables for Windows and for Linux are both set, so loading works in a
    // fresh directory on either system.
    platform::EnvOverride env{{{"LOCALAPPDATA", (home.path() / "local").native()},
                               {"APPDATA", (home.path() / "roaming").native()},
                               {"XDG_DATA_HOME", (home.path() / "xdg").native()}}};

    // Loading starts the fetch at once, so the hosts must be scripted before this is called, and
    // the portal must still exist because `feed()` reads its address.
    state::LauncherState load() {
        settings::Saved saved;
        saved.defaults_set = true;
        saved.install_dir = (home.path() / "ws").native();
        state::StartServices services;
        // An empty probe keeps the test machine's own data out of the state and cannot raise the
        // change signal that a test looks at.
        services.start_pc_probe = [](const jobs::SharedPc&, const jobs::ChangeSignal&) {};
        services.portal_feed = feed();
        return state::LauncherState::load(changed, std::move(saved), std::move(services));
    }

    // Waits for the fetch thread's store; the bound only keeps a broken
    // fetch from hanging the run.
    static void wait_for_result(state::LauncherState& state) {
        // 6000 rounds of 10 ms give the fetch at least a minute. The lock is held only while the
        // condition is evaluated and is free again during the sleep, so the fetch thread can store
        // its result.
        for (int i = 0; i < 6000; ++i) {
            if ((*state.project_list->lock())->status != state::ProjectList::Status::Loading) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // This ends only the helper. The calling test goes on, and its own checks then fail on a
        // list that is still loading.
        FAIL() << "the fetch never stored a result";
    }

    static std::vector<std::string> row_repos(const view::View& view) {
        std::vector<std::string> repos;
        for (const auto& row : view.list.items) repos.push_back(row.repo);
        return repos;
    }
};

TEST_F(PortalStateTest, ListGoesLoadingThenReadyWithTheTrackersRowsInScoreOrder) {
    portal->script(std::string(portal_path), {held_503()});
    tracker.script(std::string(tracker_path), {json_reply(std::string(tracker_feed))});
    state::LauncherState state = load();
    // The portal's answer is held back, so the fetch cannot finish before this view is built and
    // the loading state is certain to be seen.
    const view::View loading = view::build_view(state, memory);
    EXPECT_EQ(loading.list.status, "loading");
    EXPECT_TRUE(loading.list.items.empty());

    portal.reset();  // the held request now gets its 503
    wait_for_result(state);
    const view::View ready = view::build_view(state, memory);
    EXPECT_EQ(ready.list.status, "ready");
    EXPECT_EQ(ready.list.error, std::nullopt);
    EXPECT_THAT(row_repos(ready), ElementsAre("beta/fast", "alpha/slow"));
    // The probe does nothing here, so the signal shows that the arrival of the list is announced
    // to whoever redraws the window.
    EXPECT_TRUE(changed.take());
}

// The two sources fail in different ways, one by its status and one by its body, so each line can
// be matched to its source. The patterns exclude line breaks within a line, which keeps the text
// to exactly two.
TEST_F(PortalStateTest, BothFailingShowAnErrorOfTwoLinesPortalFirst) {
    portal->script(std::string(portal_path), {Reply{503}});
    tracker.script(std::string(tracker_path), {json_reply("{\"efforts\": nope}")});
    state::LauncherState state = load();
    wait_for_result(state);
    const view::View view = view::build_view(state, memory);
    EXPECT_EQ(view.list.status, "error");
    ASSERT_TRUE(view.list.error);
    EXPECT_THAT(
        *view.list.error,
        MatchesRegex("Brannimore could not be reached: [^\n]+\\.\n"
                     "Wendrift sent something unreadable: Failed to read JSON: [^\n]+ at line 1 column [0-9]+\\."));
}

// An empty list must reach the view as a result: it is ready, without rows and without an error.
TEST_F(PortalStateTest, AnEmptyPortalListIsReadyAndTheTrackerIsNotAsked) {
    portal->script(std::string(portal_path), {json_reply(R"({"efforts": []})")});
    state::LauncherState state = load();
    wait_for_result(state);
    const view::View view = view::build_view(state, memory);
    EXPECT_EQ(view.list.status, "ready");
    EXPECT_TRUE(view.list.items.empty());
    EXPECT_EQ(view.list.error, std::nullopt);
    EXPECT_TRUE(tracker.requests().empty());
}

TEST_F(PortalStateTest, ARefreshDuringASlowFetchShowsLoadingAtOnceAndTheLastResultStays) {
    portal->script(std::string(portal_path), {json_reply(R"({"efforts": [{"repo": "first/list"}]})")});
    state::LauncherState state = load();
    wait_for_result(state);
    ASSERT_EQ(view::build_view(state, memory).list.status, "ready");
    // Set once a list has been loaded. The refresh below must clear it again, so it is checked
    // here first to make that later check mean something.
    ASSERT_TRUE(state.kept_synced);

    // The feed keeps the addresses it was given in `load()`, so new scripts on the same hosts are
    // enough to change what the refresh receives.
    portal->script(std::string(portal_path), {held_503()});
    tracker.script(std::string(tracker_path), {json_reply(R"({"efforts": [{"repo": "second/list"}]})")});
    // Returns while the portal is still holding its answer, so the fetch runs on another thread.
    // The status must already be loading at this point, without waiting for that thread.
    background::start_portal_refresh(state, state.changed);
    EXPECT_FALSE(state.kept_synced);
    EXPECT_EQ(view::build_view(state, memory).list.status, "loading");

    portal.reset();
    wait_for_result(state);
    const view::View view = view::build_view(state, memory);
    // The new list replaces the old one: "first/list" must not remain beside it.
    EXPECT_THAT(row_repos(view), ElementsAre("second/list"));
}

}  // namespace
}  // namespace kelvoranth::net::portal
