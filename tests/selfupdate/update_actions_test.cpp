// The update actions through the dispatcher on a real launcher state, and the
// `updater` keys of the view: what the page sends and reads.
#include <gtest/gtest.h>

#include "actions/dispatch.h"
#include "json/document.h"
#include "json/writer.h"
#include "state/state_bench.h"
#include "update_sites.h"
#include "view/updater_view.h"

namespace kelvoranth::selfupdate {
namespace {

using testing::UpdateSites;
using kv_test::Reply;
namespace fs = std::filesystem;

// The tests serve these texts as the release files. They are 16 and 17 bytes long, so a complete
// download of both counts 33 bytes.
const std::string program_bytes = "the new launcher";
const std::string module_bytes = "its window module";

// Sizes and digests are worked out from the same two constants the tests serve as files, so a
// download checked against this manifest matches. A test that wants a mismatch has to serve other
// bytes under the same asset name.
std::string manifest_for(std::string_view tag) {
    return R"({"tag_name":")" + std::string(tag) + R"(","assets":[)" +
           testing::manifest_asset_json(program_asset, program_bytes) + "," +
           testing::manifest_asset_json(window_module_asset, module_bytes) + "]}";
}

// Turns an outcome into one line of text so a test can compare it with a plain string. The error
// is tried first, then the window request; what remains must hold a JSON value, or std::get throws
// and the test fails. A request kind added later would read as "exit" here until it gets its own
// line.
std::string describe(const answers::ActionOutcome& outcome) {
    if (const auto* error = std::get_if<answers::ActionError>(&outcome)) return "refused: " + error->sentence;
    if (auto request = answers::window_request(outcome)) {
        if (std::holds_alternative<answers::OpenUpdater>(*request)) return "open updater";
        if (std::holds_alternative<answers::ShowMain>(*request)) return "show main";
        return "exit";
    }
    return json::write_compact(std::get<json::Value>(outcome));
}

// Writes the whole view as JSON, so a test that compares it also pins the key names, their order
// and the nulls.
std::string updater_keys(const view::UpdaterView& view) { return json::write_compact(view); }

// Joins the scripted web host of UpdateSites to a launcher state loaded by the bench, so an action
// runs through the same dispatcher call the tests make with `run`.
class UpdateActions : public UpdateSites {
protected:
    state::testing_support::StateBench bench;
    state::LauncherState state = bench.load();
    std::vector<std::string> opened;
    // Built after `opened`, which its `open` writes to through `this`. The replacement records the
    // target and reports success, so no folder window opens during a test.
    actions::DispatchServices dispatch = [this] {
        actions::DispatchServices seams;
        seams.open = [this](std::string_view target) -> std::expected<void, std::string> {
            opened.emplace_back(target);
            return {};
        };
        return seams;
    }();

    void SetUp() override {
        // The updater borrows the fixture's services: the deleter does nothing because `services`
        // still owns the object, and a normal deleter would free it twice.
        state.self_update =
            std::make_unique<Updater>(std::shared_ptr<net::NetServices>(services.get(), [](net::NetServices*) {}));
    }
    void TearDown() override { bench.finish(state); }

    std::string run(actions::Action action) {
        return describe(actions::run_action(state, std::move(action), dispatch));
    }
    // The state's own signal wakes the wait: the workers raise it.
    void settle(Updater& updater) {
        // This is the bench's signal, not the `changed` member inherited from UpdateSites;
        // wait_for_result parks on that other one and would not be woken by this state's workers.
        const jobs::ChangeSignal& signal = bench.changed();
        // A wake only says that something changed, so the updater is asked again after each one.
        while (updater.has_pending_result()) {
            signal.park();
            (void)signal.take();
            updater.collect_result();
        }
    }
    // What the next snapshot shows, once the worker's result is in.
    view::UpdaterView settled_view() {
        settle(selfupdate::updater_of(state));
        return view::updater_view(selfupdate::updater_of(state));
    }
};

TEST_F(UpdateActions, TheLoadChecksOnlyWithTheNetworkServices) {
    // No network services are set on the bench yet, so this load has to stay idle and send no
    // request.
    state::LauncherState offline = bench.load();
    EXPECT_EQ(view::updater_view(selfupdate::updater_of(offline)).state, "idle");
    EXPECT_TRUE(web.requests().empty());

    script_manifest(manifest_for("v2.2.2"));
    // Services and start hook are both set before the second load, because the load itself begins
    // the check.
    bench.set_net(std::shared_ptr<net::NetServices>(services.get(), [](net::NetServices*) {}));
    bench.set_start_self_update(selfupdate::start_self_update);
    state::LauncherState loaded = bench.load();
    // Read before settle collects anything, so the view still shows the check under way.
    EXPECT_EQ(view::updater_view(selfupdate::updater_of(loaded)).state, "checking");
    settle(selfupdate::updater_of(loaded));
    EXPECT_EQ(view::updater_view(selfupdate::updater_of(loaded)).tag, "v2.2.2");
}

TEST_F(UpdateActions, ACheckAnswersNullAndTheNextSnapshotShowsTheRelease) {
    script_manifest(manifest_for("v2.2.2"));
    EXPECT_EQ(run(actions::CheckUpdate{}), "null");
    EXPECT_EQ(view::updater_view(selfupdate::updater_of(state)).state, "checking");
    const view::UpdaterView shown = settled_view();
    EXPECT_EQ(shown.state, "available");
    EXPECT_EQ(shown.tag, "v2.2.2");
    EXPECT_EQ(shown.releases, "https://" + web.host() + "/corvulan/kelvoranth/releases");
}

TEST_F(UpdateActions, UpdateNowDownloadsTheReleaseAndTheFolderOpens) {
    // Both actions are refused while no release is known and nothing is on disk.
    EXPECT_EQ(run(actions::UpdateNow{}), "refused: No update is ready.");
    EXPECT_EQ(run(actions::Open{"update", std::nullopt}), "refused: No update has been downloaded.");

    script_manifest(manifest_for("v2.2.2"));
    EXPECT_EQ(run(actions::CheckUpdate{}), "null");
    ASSERT_EQ(settled_view().state, "available");
    // The files are scripted before UpdateNow, since its worker may ask for them at once.
    script_file("v2.2.2", program_asset, Reply{200, {}, program_bytes});
    script_file("v2.2.2", window_module_asset, Reply{200, {}, module_bytes});
    EXPECT_EQ(run(actions::UpdateNow{}), "open updater");
    EXPECT_EQ(run(actions::UpdateNow{}), "open updater") << "while downloading: only the window";
    const view::UpdaterView shown = settled_view();
    EXPECT_EQ(shown.state, "downloaded");
    // 16 + 17 = 33 bytes: the count covers both files, and the second UpdateNow has not added to
    // it.
    EXPECT_EQ(shown.got, program_bytes.size() + module_bytes.size());

    EXPECT_EQ(run(actions::Open{"update", std::nullopt}), "null");
    ASSERT_EQ(opened.size(), 1U);
    EXPECT_EQ(fs::path(opened[0]).filename(), "v2.2.2");
    EXPECT_TRUE(fs::is_regular_file(fs::path(opened[0]) / "Kelvoranth"));
    EXPECT_EQ(run(actions::LeaveUpdate{}), "show main");
}

TEST_F(UpdateActions, RestartWaitsForARunningJobAndKeepsItsFailureForTheView) {
    // Nothing is written at these paths; the apply_update set below takes the list without reading
    // a file.
    const DownloadedUpdate files{{"/u/v2.2.2/Kelvoranth", "ab", 2}, {"/u/v2.2.2/kelvoranth-window.so", "cd", 2}};
    // Puts the updater straight into the downloaded state, so no check or download has to run
    // first.
    selfupdate::updater_of(state).set_state(Downloaded{files}, Release{"v2.2.2", {}});
    int applied = 0;
    dispatch.apply_update = [&](const DownloadedUpdate&) -> std::expected<pid_t, std::string> {
        // Counts the attempts, which shows that the refusal for a running job comes before
        // anything is applied.
        ++applied;
        return std::unexpected(std::string("Could not start the new version: permission denied"));
    };

    // The job stays running until bench.finish, which keeps the main slot busy for the refusal
    // below.
    ASSERT_TRUE(actions::start_job(state, bench.changed(), state::testing_support::project_of("a/b"),
                                   state::testing_support::kind_of(jobs::KindId::Play)));
    EXPECT_EQ(run(actions::RestartToUpdate{}), "refused: Wait for the current job to finish first.");
    EXPECT_EQ(applied, 0);
    bench.finish(state);

    EXPECT_EQ(run(actions::RestartToUpdate{}), "refused: Could not start the new version: permission denied");
    EXPECT_EQ(view::updater_view(selfupdate::updater_of(state)).restart_error,
              "Could not start the new version: permission denied");
    // A failed start keeps the downloaded files in the state, so the same action can be tried
    // again, as the last lines do.
    EXPECT_TRUE(std::holds_alternative<Downloaded>(selfupdate::updater_of(state).state()));

    // A process id in place of an error means the new launcher has started, and the answer becomes
    // "exit".
    dispatch.apply_update = [&](const DownloadedUpdate&) -> std::expected<pid_t, std::string> { return 77; };
    EXPECT_EQ(run(actions::RestartToUpdate{}), "exit");
}

TEST_F(UpdateActions, TheUpdaterKeysForALimitSixtyOneSecondsAhead) {
    const std::uint64_t now = static_cast<std::uint64_t>(kelvoranth::testing::ManualClock::start_second);
    // 61 seconds is just over one minute, so the sentence must round up to 2 min. The time goes
    // out in milliseconds: 1700000000 + 61 seconds becomes 1700000061000.
    selfupdate::updater_of(state).set_state(Limited{now + 61}, Release{"v2.2.2", {}});
    EXPECT_EQ(
        updater_keys(view::updater_view(selfupdate::updater_of(state))),
        R"({"state":"failed","tag":"v2.2.2","error":"GitHub is limiting requests from your network right now. )"
        R"(Try again in 2 min, or download the update from the releases page.","restart_error":null,)"
        R"("releases":"https://)" +
            web.host() +
            R"(/corvulan/kelvoranth/releases","self_update":true,"got":0,"total":0,"limited_until":1700000061000})");
}

}  // namespace
}  // namespace kelvoranth::selfupdate
