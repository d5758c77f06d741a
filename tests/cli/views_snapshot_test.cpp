// The snapshot value over a real launcher state: how long it waits for the
// project list and the system probe (with a clock that never really sleeps),
// and that a printed snapshot under a home folder named after its user holds
// neither the user, the proxy password nor a token from the extra environment.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "cli/change_waiter.h"
#include "cli/views.h"
#include "json/json.h"
#include "launcher/jobs/services.h"
#include "platform/clock.h"
#include "platform/env.h"
#include "privacy/privacy.h"
#include "state/state_bench.h"
#include "support/row_name.h"
#include "support/temp_dir.h"

namespace kelvoranth::cli {
namespace {

namespace fs = std::filesystem;
using ListStatus = state::ProjectList::Status;
using state::testing_support::project_of;

// Counts the waits and runs `on_sleep` at each, instead of sleeping.
class CountingClock : public platform::Clock {
public:
    std::function<void(int sleeps)> on_sleep;
    mutable int sleeps = 0;

    std::chrono::system_clock::time_point system_now() const override { return std::chrono::system_clock::now(); }
    std::chrono::steady_clock::time_point steady_now() const override { return std::chrono::steady_clock::now(); }
    void sleep_for(std::chrono::nanoseconds duration) const override {
        EXPECT_EQ(duration, std::chrono::milliseconds(250));
        ++sleeps;
        if (on_sleep) on_sleep(sleeps);
    }
};

void set_list(state::LauncherState& state, ListStatus status) {
    auto held = *state.project_list->lock();
    held->status = status;
    if (status == ListStatus::Loaded) held->items = {project_of("owner/name")};
    if (status == ListStatus::Failed) held->error = "The project list is not available yet.";
}

void set_probed(state::LauncherState& state) { **state.pc->lock() = records::PcProfile{}; }

std::string list_status(const json::Value& snapshot) { return *snapshot.find("list")->find("status")->if_string(); }

struct WaitCase {
    std::string name;
    ListStatus start;
    bool wait_for_system;
    int list_arrives_after;    // sleeps; 0: never changes
    int system_answers_after;  // sleeps; 0: never
    int expected_sleeps;
    std::string expected_status;
    bool expected_system;
};

class CliSnapshotWaits : public ::testing::TestWithParam<WaitCase> {};

TEST_P(CliSnapshotWaits, RebuildsUntilTheListAndWhenAskedTheProbeHaveArrived) {
    const WaitCase& row = GetParam();
    state::testing_support::StateBench bench;
    state::LauncherState state = bench.load();
    view::ViewMemory memory;
    set_list(state, row.start);

    CountingClock clock;
    clock.on_sleep = [&](int sleeps) {
        if (sleeps == row.list_arrives_after) set_list(state, ListStatus::Loaded);
        if (sleeps == row.system_answers_after) set_probed(state);
    };
    const platform::ClockOverride use_clock(clock);

    const json::Value snapshot = cli_snapshot(state, memory, row.wait_for_system);
    EXPECT_EQ(clock.sleeps, row.expected_sleeps);
    EXPECT_EQ(list_status(snapshot), row.expected_status);
    EXPECT_EQ(!snapshot.find("system")->is_null(), row.expected_system);
    bench.finish(state);
}

INSTANTIATE_TEST_SUITE_P(
    Waits, CliSnapshotWaits,
    ::testing::Values(
        WaitCase{"ready list returns at once", ListStatus::Loaded, false, 0, 0, 0, "ready", false},
        WaitCase{"failed list returns at once", ListStatus::Failed, false, 0, 0, 0, "error", false},
        WaitCase{"list arriving on the third build", ListStatus::Loading, false, 2, 0, 2, "ready", false},
        WaitCase{"list never arriving gives up after 80 builds", ListStatus::Loading, false, 0, 0, 79, "loading", false},
        WaitCase{"waiting flag on a loading list too", ListStatus::Loading, true, 0, 0, 79, "loading", false},
        WaitCase{"probe answering on the fifth build", ListStatus::Loaded, true, 0, 4, 4, "ready", true},
        WaitCase{"probe never answering is waited 77 builds", ListStatus::Loaded, true, 0, 0, 76, "ready", false},
        WaitCase{"list late and probe after it", ListStatus::Loading, true, 3, 6, 6, "ready", true},
        WaitCase{"a failed list still waits for the probe", ListStatus::Failed, true, 0, 1, 1, "error", true}),
    kv_test::RowName{});

TEST(CliSnapshot, ProbeAnsweredBeforeTheFirstBuild) {
    state::testing_support::StateBench bench;
    state::LauncherState state = bench.load();
    view::ViewMemory memory;
    set_list(state, ListStatus::Loaded);
    set_probed(state);
    CountingClock clock;
    const platform::ClockOverride use_clock(clock);
    EXPECT_FALSE(cli_snapshot(state, memory, true).find("system")->is_null());
    EXPECT_EQ(clock.sleeps, 0);
    bench.finish(state);
}

// A pause cut short by a change counts only the time it waited: the list that
// never arrives is waited for as long, however often the state changes.
TEST(CliSnapshot, PausesCutShortByChangesKeepTheWholeWait) {
    state::testing_support::StateBench bench;
    state::LauncherState state = bench.load();
    view::ViewMemory memory;
    set_list(state, ListStatus::Loading);
    int pauses = 0;
    const ChangePause woken_halfway = [&](std::chrono::milliseconds limit) -> std::chrono::nanoseconds {
        ++pauses;
        return limit / 2;
    };
    EXPECT_EQ(list_status(cli_snapshot(state, memory, false, {}, woken_halfway)), "loading");
    EXPECT_EQ(pauses, 2 * 79);

    // The list arriving during a pause ends the wait at the next build.
    pauses = 0;
    const ChangePause list_arrives = [&](std::chrono::milliseconds) -> std::chrono::nanoseconds {
        if (++pauses == 3) set_list(state, ListStatus::Loaded);
        return std::chrono::milliseconds(1);
    };
    EXPECT_EQ(list_status(cli_snapshot(state, memory, false, {}, list_arrives)), "ready");
    EXPECT_EQ(pauses, 3);
    bench.finish(state);
}

// The waiter the command line pauses on: a change noted before the wait ends
// it at once, one noted while it waits wakes it, and with none it times out.
TEST(ChangeWaiter, WakesOnAChangeItHasNotSeen) {
    ChangeWaiter waiter;
    EXPECT_FALSE(waiter.wait_for_change(std::chrono::milliseconds(1)));
    waiter.note_change();
    EXPECT_TRUE(waiter.wait_for_change(std::chrono::hours(1)));
    EXPECT_FALSE(waiter.wait_for_change(std::chrono::milliseconds(1))) << "a change was seen twice";

    std::thread noter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        waiter.note_change();
    });
    EXPECT_TRUE(waiter.wait_for_change(std::chrono::minutes(2)));
    noter.join();
}

// A home folder named after its user, with a proxy password and a token in the
// settings; the personal values are made as the command line makes them.
class PrivateSnapshot : public ::testing::Test {
protected:
    testing::TempDir temp;
    fs::path home = temp.path() / "kvtester";
    platform::EnvOverride env{{{"HOME", home.native()},
                               {"USER", "kvtester"},
                               {"LOGNAME", "kvtester"},
                               {"XDG_DATA_HOME", (home / ".local" / "share").native()},
                               {"APPDATA", std::nullopt},
                               {"LOCALAPPDATA", std::nullopt},
                               {"USERPROFILE", std::nullopt},
                               {"HTTPS_PROXY", std::nullopt},
                               {"HTTP_PROXY", std::nullopt},
                               {"ALL_PROXY", std::nullopt},
                               {"https_proxy", std::nullopt},
                               {"http_proxy", std::nullopt},
                               {"all_proxy", std::nullopt}}};

    static constexpr std::string_view password = "Pr0xyPa55w0rd";
    static constexpr std::string_view token = "ghp_T0kenValue4242";

    std::string printed_snapshot(settings::Saved saved, bool json) {
        fs::create_directories(home);
        state::StartServices services;
        services.start_pc_probe = [](const jobs::SharedPc&, const jobs::ChangeSignal&) {};
        state::LauncherState state =
            state::LauncherState::load(jobs::ChangeSignal{}, std::move(saved), std::move(services));
        set_list(state, ListStatus::Loaded);
        view::ViewMemory memory;
        const json::Value snapshot = cli_snapshot(state, memory, false);
        // The machine's own reader takes the real environment; the test's
        // home and user reach it through the environment seam instead.
        privacy::Machine machine = jobs::this_machine();
        machine.variable = [](std::string_view name) { return platform::env_var(name); };
        const std::vector<std::string> personal =
            privacy::redact_personal_values(state.workspace->data_dir(), state::redaction_extra_values(state), machine);

        std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::tmpfile(), &std::fclose);
        print_output(json, snapshot, {}, personal, out.get());
        std::rewind(out.get());
        std::string text;
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, out.get())) > 0;) text.append(buffer, n);
        return text;
    }

    static settings::Saved private_settings() {
        settings::Saved saved;
        saved.defaults_set = true;
        saved.proxy_url = fmt::format("http://kvuser:{}@proxy.invalid:3128", password);
        saved.extra_env = fmt::format("GITHUB_TOKEN={} RUST_LOG=info", token);
        return saved;
    }
};

TEST_F(PrivateSnapshot, PrintedJsonHoldsNoUserPasswordOrToken) {
    const std::string text = printed_snapshot(private_settings(), true);
    EXPECT_EQ(text.find("kvtester"), std::string::npos);
    EXPECT_EQ(text.find(password), std::string::npos);
    EXPECT_EQ(text.find(token), std::string::npos);
    EXPECT_EQ(text.find("kvuser"), std::string::npos);

    auto value = json::parse_text(text);
    ASSERT_TRUE(value);
    const json::Value* settings = value->find("settings");
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(*settings->find("proxy_url"), json::Value("<private>"));
    EXPECT_EQ(*settings->find("extra_env"), json::Value("<private>"));
    // The home folder was there to hide: the workspace lies under it.
    EXPECT_TRUE(settings->find("workspace")->if_string()->starts_with("<private>"));
}

TEST_F(PrivateSnapshot, EmptyProxyAndEnvironmentStayEmpty) {
    settings::Saved saved;
    saved.defaults_set = true;
    auto value = json::parse_text(printed_snapshot(std::move(saved), true));
    ASSERT_TRUE(value);
    EXPECT_EQ(*value->find("settings")->find("proxy_url"), json::Value(""));
    EXPECT_EQ(*value->find("settings")->find("extra_env"), json::Value(""));
}

}  // namespace
}  // namespace kelvoranth::cli
