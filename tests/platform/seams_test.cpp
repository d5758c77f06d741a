/*
 * Exercises the scoped replacements for the environment and the clock: while an override object
 * lives, env_var() or clock() answers from it, and its end brings back what was there before. The
 * inner blocks set those lifetimes, so the checks after each closing brace test the restoring.
 */
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/env.h"

namespace kelvoranth::platform {
namespace {

TEST(EnvOverride, InnerLayersWinAndUnsetHidesTheRealValue) {
    // Without a real PATH the checks for a hidden one would pass with nothing to hide.
    ASSERT_TRUE(env_var("PATH").has_value());
    {
        EnvOverride outer(EnvValues{{"KELVORANTH_TEST_A", "outer"}, {"PATH", std::nullopt}});
        EXPECT_EQ(env_var("KELVORANTH_TEST_A"), "outer");
        EXPECT_EQ(env_var("PATH"), std::nullopt);
        {
            EnvOverride inner(EnvValues{{"KELVORANTH_TEST_A", ""}});
            EXPECT_EQ(env_var("KELVORANTH_TEST_A"), "");  // empty is set, not absent
            // The inner layer does not mention PATH, so the outer layer's unset decides and the
            // real value stays hidden.
            EXPECT_EQ(env_var("PATH"), std::nullopt);
        }
        EXPECT_EQ(env_var("KELVORANTH_TEST_A"), "outer");
        EXPECT_EQ(env_var("kelvoranth_test_a"), std::nullopt);  // names compare exactly
    }
    EXPECT_EQ(env_var("KELVORANTH_TEST_A"), std::nullopt);
    EXPECT_TRUE(env_var("PATH").has_value());
}

class FixedClock final : public Clock {
public:
    std::chrono::system_clock::time_point system_now() const override {
        return std::chrono::system_clock::time_point{};
    }
    std::chrono::steady_clock::time_point steady_now() const override { return steady_; }
    void sleep_for(std::chrono::nanoseconds duration) const override { steady_ += duration; }

private:
    // Mutable because sleep_for() is const in the interface yet has to move the time on.
    mutable std::chrono::steady_clock::time_point steady_{};
};

TEST(ClockOverride, SleepsAdvanceTheReplacementInsteadOfWaiting) {
    FixedClock fixed;
    {
        ClockOverride installed(fixed);
        const auto start = clock().steady_now();
        clock().sleep_for(std::chrono::hours(1));
        EXPECT_EQ(clock().steady_now() - start, std::chrono::hours(1));
        EXPECT_EQ(clock().system_now(), std::chrono::system_clock::time_point{});
    }
    // The replacement reports the epoch, so any other time comes from the restored clock.
    EXPECT_NE(clock().system_now(), std::chrono::system_clock::time_point{});
}

}  // namespace
}  // namespace kelvoranth::platform
