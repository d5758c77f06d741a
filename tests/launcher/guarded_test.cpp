// Guarded<T>: a holder that fails while holding the lock marks the value broken.

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

#include "base/guarded.h"

namespace kelvoranth {
namespace {

TEST(Guarded, HolderThatFailsMarksTheValueBroken) {
    Guarded<int> value(1);
    {
        auto guard = value.lock();
        ASSERT_TRUE(guard);
        **guard = 2;
    }
    try {
        auto guard = value.lock();
        ASSERT_TRUE(guard);
        **guard = 3;
        throw std::runtime_error("failed midway");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(value.is_broken());
    const auto later = value.lock();
    ASSERT_FALSE(later);
    EXPECT_NE(later.error().message.find("internal error"), std::string::npos);
}

// Unwinding that began before the lock was taken (a lock taken in a
// destructor during unwinding) says nothing about this holder.
TEST(Guarded, LockTakenDuringEarlierUnwindingIsNotBrokenByIt) {
    Guarded<int> value(0);
    struct TouchOnUnwind {
        Guarded<int>& value;
        ~TouchOnUnwind() {
            auto guard = value.lock();
            if (guard) **guard = 5;
        }
    };
    try {
        const TouchOnUnwind touch{value};
        throw std::runtime_error("elsewhere");
    } catch (const std::runtime_error&) {
    }
    auto guard = value.lock();
    ASSERT_TRUE(guard);
    EXPECT_EQ(**guard, 5);
    auto moved = std::move(*guard);
    EXPECT_EQ(*moved, 5);
}

}  // namespace
}  // namespace kelvoranth
