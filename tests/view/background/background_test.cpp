// The background starters: the periodic project checks run when they are due.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "platform/clock.h"
#include "state/state_bench.h"
#include "view/background/background_tasks.h"

namespace kelvoranth::background {
namespace {

using state::LauncherState;
using state::ProjectList;
using state::testing_support::project_of;
using state::testing_support::StateBench;
using namespace std::chrono_literals;

// Runs two background starters on a bench-made launcher state: the update check of one project,
// which answers from its own thread, and the periodic project checks, which depend on the time.
// The update tests watch the shared update_checks map, where an entry is first marked as checking
// and later replaced by the answer. The periodic test puts StepClock in place of the platform
// clock, so steady time stands still at a chosen point, and then compares both the returned flag
// and the stored time of the last check.
class StepClock : public platform::Clock {
public:
    [[nodiscard]] std::chrono::system_clock::time_point system_now() const override { return {}; }
    [[nodiscard]] std::chrono::steady_clock::time_point steady_now() const override { return now; }
    void sleep_for(std::chrono::nanoseconds) const override {}
    // Starts far above zero so that a case can subtract 5000 s from it and still get a plausible
    // earlier time.
    std::chrono::steady_clock::time_point now{std::chrono::hours(1000)};
};

TEST(UpdateCheck, WithoutACheckNothingIsMarked) {
    StateBench bench;
    LauncherState state = bench.load();
    auto update = start_update_check(state, bench.changed(), project_of("a/b"));
    ASSERT_FALSE(update);
    EXPECT_EQ(update.error(), update_check_unavailable);
    EXPECT_TRUE((*state.update_checks->lock())->empty());  // no check marked running
}

// The check runs on its own thread through the job engine's one seam: the
// entry is marked while it runs, a second start leaves it alone, and the
// answer replaces the entry with the mark cleared.
TEST(UpdateCheck, RunsOnceAtATimeAndStoresTheAnswer) {
    StateBench bench;
    auto gate = std::make_shared<state::testing_support::Gate>();
    auto calls = std::make_shared<std::atomic<int>>(0);
    bench.set_follow_ups(jobs::FollowUps{[gate, calls](const records::Project& project, const jobs::JobServices&) {
        ++*calls;
        gate->wait();
        jobs::UpdateCheck found;
        found.checking = true;  // the starter clears it whatever the check says
        found.latest = project.repo + "@new";
        return found;
    }});
    LauncherState state = bench.load();
    ASSERT_TRUE(start_update_check(state, bench.changed(), project_of("a/b")));
    // Also reports success although no second check begins; the call count of 1 at the end proves
    // that.
    ASSERT_TRUE(start_update_check(state, bench.changed(), project_of("a/b")));
    EXPECT_TRUE((*state.update_checks->lock())->at("a/b").checking);
    gate->open();

    std::optional<jobs::UpdateCheck> stored;
    // Polls because the answer comes from another thread: at most 10000 rounds of 1 ms, ending
    // early once the mark is cleared. The entry exists since the first start, so at() finds it.
    for (int i = 0; i < 10000 && !(stored && !stored->checking); ++i) {
        std::this_thread::sleep_for(1ms);
        stored = (*state.update_checks->lock())->at("a/b");
    }
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->checking);
    EXPECT_EQ(stored->latest, "a/b@new");
    EXPECT_EQ(calls->load(), 1);
}

struct DueCase {
    const char* name;
    std::optional<std::chrono::seconds> last_run;  // before now; negative: the clock went back
    ProjectList::Status list;
    std::chrono::seconds since_start;
    bool runs;
};

TEST(PeriodicProjectChecks, RunWhenDue) {
    const DueCase cases[] = {
        {"900 s after the last run", 900s, ProjectList::Status::Loaded, 5000s, false},
        {"901 s after the last run", 901s, ProjectList::Status::Loaded, 5000s, true},
        {"clock went back", -5000s, ProjectList::Status::Loaded, 5000s, false},
        {"list loading, 10 s after start", std::nullopt, ProjectList::Status::Loading, 10s, false},
        {"list loading, 11 s after start", std::nullopt, ProjectList::Status::Loading, 11s, true},
        {"list failed, at once", std::nullopt, ProjectList::Status::Failed, 0s, true},
        {"list loaded, at once", std::nullopt, ProjectList::Status::Loaded, 0s, true},
    };
    for (const DueCase& c : cases) {
        StepClock clock;
        const platform::ClockOverride use_clock{clock};
        StateBench bench;
        LauncherState state = bench.load();
        state.started_at = clock.now - c.since_start;
        (*state.project_list->lock())->status = c.list;
        // A negative last_run lands in the future: -5000 s gives now + 5000 s, which must not
        // count as due.
        if (c.last_run) state.projects_checked_at = clock.now - *c.last_run;
        const auto before = state.projects_checked_at;

        EXPECT_EQ(periodic_project_checks(state, bench.changed()), c.runs) << c.name;
        // A run stamps the current time; a skipped one leaves the old value, or none, untouched.
        EXPECT_EQ(state.projects_checked_at, c.runs ? std::optional(clock.now) : before) << c.name;
    }
}

}  // namespace
}  // namespace kelvoranth::background
