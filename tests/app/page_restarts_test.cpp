// How often a window loads its page again after the page's process ended, on
// a clock the test moves: the rule's count within its time, then refusals
// until the oldest reload has aged out.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "app/page_restarts.h"

namespace kelvoranth::app {
namespace {

using std::chrono::seconds;

struct Ending {
    seconds at;
    bool reloads;
};

TEST(PageRestarts, AllowThreeWithinAMinuteThenWaitForTheOldestToAgeOut) {
    const std::vector<Ending> endings{
        {seconds(0), true},
        {seconds(1), true},
        {seconds(2), true},
        // A page that ends its process at once stops being reloaded...
        {seconds(3), false},
        {seconds(59), false},
        // ...until a minute has passed since the oldest reload counted.
        {seconds(60), true},
        {seconds(61), true},
        {seconds(61), false},
        {seconds(62), true},
        // A quiet stretch clears them all.
        {seconds(600), true},
        {seconds(601), true},
        {seconds(602), true},
        {seconds(603), false},
    };
    PageRestarts restarts;
    const std::chrono::steady_clock::time_point start{};
    for (const Ending& ending : endings)
        EXPECT_EQ(restarts.allow(start + ending.at), ending.reloads) << "at " << ending.at.count() << " s";
    EXPECT_EQ(restarts.recent(), 3);
}

TEST(PageRestarts, TheRuleSetsTheCountAndTheTime) {
    PageRestarts none(PageRestartRule{0, std::chrono::minutes(1)});
    EXPECT_FALSE(none.allow(std::chrono::steady_clock::time_point{}));
    PageRestarts one_an_hour(PageRestartRule{1, std::chrono::hours(1)});
    const std::chrono::steady_clock::time_point start{};
    EXPECT_TRUE(one_an_hour.allow(start));
    EXPECT_FALSE(one_an_hour.allow(start + std::chrono::minutes(59)));
    EXPECT_TRUE(one_an_hour.allow(start + std::chrono::minutes(60)));
}

}  // namespace
}  // namespace kelvoranth::app
