// The page's queue actions on a bulk run: moving and removing waiting
// entries, and stopping the run.
#include <gtest/gtest.h>

#include "actions/dispatch/dispatch_bench.h"

namespace kelvoranth::actions {
namespace {

using testing_support::ActBench;

constexpr std::string_view not_waiting = "ERROR: It is not waiting in the queue.";

// A busy run: "cur/rent" running, then a, b, c waiting.
state::BulkRun busy_run() {
    // The total covers the running entry, the three waiting ones and those done: 1 + 3 + 0 = 4.
    state::BulkRun run;
    run.current = state::BulkCurrent{{"cur/rent", false, BulkKind::install}, 1};
    for (const char* repo : {"a/a", "b/b", "c/c"}) run.queue.push_back({repo, false, BulkKind::install});
    run.total = 4;
    run.done = 0;
    return run;
}

// Puts the queue in one line to compare, such as a/a b/b c/c /4. An emptied queue leaves a space
// before the slash, which the stop_busy_keeps_current row expects.
std::string order(const state::LauncherState& s) {
    if (!s.bulk) return "no run";
    std::string out;
    for (const auto& entry : s.bulk->queue) out += (out.empty() ? "" : " ") + entry.repo;
    return out + " /" + std::to_string(s.bulk->total);
}

struct QueueCase {
    const char* name;
    std::string message;
    bool with_run;
    std::string answer;
    std::string after;  // waiting repos in order, then "/" and the total
};

class QueueActions : public ::testing::TestWithParam<QueueCase> {};

TEST_P(QueueActions, ChangeTheQueueExactly) {
    const QueueCase& c = GetParam();
    ActBench bench;
    // Without a run s.bulk stays empty, and the same messages must still get an answer.
    if (c.with_run) bench.with_state([](state::LauncherState& s) { s.bulk = busy_run(); });
    EXPECT_EQ(bench.act(c.message), c.answer);
    bench.with_state([&](const state::LauncherState& s) { EXPECT_EQ(order(s), c.after); });
}

// Moving the first entry up or the last one down succeeds and changes nothing. Taking an entry out
// lowers the total too, from 4 to 3 for b/b, while stop_bulk empties the queue and leaves the
// total at 4. The running project cur/rent does not count as waiting, so it can be neither moved
// nor removed.
INSTANTIATE_TEST_SUITE_P(
    Table, QueueActions,
    ::testing::Values(
        QueueCase{"up_middle", R"({"type":"move_queued","repo":"b/b","up":true})", true, "null", "b/b a/a c/c /4"},
        QueueCase{"down_middle", R"({"type":"move_queued","repo":"b/b","up":false})", true, "null", "a/a c/c b/b /4"},
        QueueCase{"up_first_stays", R"({"type":"move_queued","repo":"a/a","up":true})", true, "null", "a/a b/b c/c /4"},
        QueueCase{"down_last_stays", R"({"type":"move_queued","repo":"c/c","up":false})", true, "null", "a/a b/b c/c /4"},
        QueueCase{"key_ignores_case", R"({"type":"move_queued","repo":"C/C","up":true})", true, "null", "a/a c/c b/b /4"},
        QueueCase{"move_current", R"({"type":"move_queued","repo":"cur/rent","up":true})", true,
                  std::string(not_waiting), "a/a b/b c/c /4"},
        QueueCase{"move_without_run", R"({"type":"move_queued","repo":"a/a","up":true})", false,
                  std::string(not_waiting), "no run"},
        QueueCase{"unqueue_middle", R"({"type":"unqueue","repo":"b/b"})", true, "null", "a/a c/c /3"},
        QueueCase{"unqueue_current", R"({"type":"unqueue","repo":"cur/rent"})", true, std::string(not_waiting),
                  "a/a b/b c/c /4"},
        QueueCase{"unqueue_unknown", R"({"type":"unqueue","repo":"x/x"})", true, std::string(not_waiting),
                  "a/a b/b c/c /4"},
        QueueCase{"unqueue_without_run", R"({"type":"unqueue","repo":"a/a"})", false, std::string(not_waiting), "no run"},
        QueueCase{"stop_busy_keeps_current", R"({"type":"stop_bulk"})", true, "null", " /4"},
        QueueCase{"stop_without_run", R"({"type":"stop_bulk"})", false, "null", "no run"}),
    [](const ::testing::TestParamInfo<QueueCase>& row) { return std::string(row.param.name); });

TEST(StopBulk, BusyRunKeepsItsCurrentProjectIdleRunGoes) {
    ActBench bench;
    bench.with_state([](state::LauncherState& s) { s.bulk = busy_run(); });
    // The first stop clears what waits but leaves the run in place, since its current project is
    // still working.
    EXPECT_EQ(bench.act(R"({"type":"stop_bulk"})"), "null");
    bench.with_state([](state::LauncherState& s) {
        // The run is tested before its current entry, because reading through an empty s.bulk
        // would be undefined; on failure the ASSERT leaves the lambda before the lines that use
        // both.
        ASSERT_TRUE(s.bulk && s.bulk->current);
        EXPECT_EQ(s.bulk->current->entry.repo, "cur/rent");
        s.bulk->current.reset();  // its job ended: the run is idle now
    });
    EXPECT_EQ(bench.act(R"({"type":"stop_bulk"})"), "null");
    // With no current project left to finish, the second stop removes the run itself.
    bench.with_state([](const state::LauncherState& s) { EXPECT_FALSE(s.bulk); });
}

}  // namespace
}  // namespace kelvoranth::actions
