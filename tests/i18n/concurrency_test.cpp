// The catalogue tables are built exactly once, however many threads ask for the first translation.
#include <gtest/gtest.h>

#include <barrier>
#include <string>
#include <thread>
#include <vector>

#include "i18n/i18n.h"
#include "i18n/tables_impl.h"

namespace kelvoranth::i18n {
namespace {

TEST(FirstUse, ConcurrentCallersShareOneBuildOfTheTables) {
    ASSERT_EQ(detail::translations_build_count(), 0U) << "nothing in this binary may translate before this test";
    resolve_language(std::string{"de"}, {});

    constexpr int thread_count = 16;
    std::barrier start{thread_count};
    std::vector<std::string> results(thread_count);
    std::vector<std::thread> threads;
    for (int i = 0; i < thread_count; ++i) {
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            // Half of them change the language meanwhile: a translation reads it once, whole.
            if (i % 2 == 0) resolve_language(std::string{"de"}, {});
            results[static_cast<std::size_t>(i)] =
                translate("Could not save the checkpoint: The selected save is empty or missing");
        });
    }
    for (std::thread& thread : threads) thread.join();

    EXPECT_EQ(detail::translations_build_count(), 1U);
    for (const std::string& result : results) EXPECT_EQ(result, results.front());
    EXPECT_EQ(results.front().find("The selected save"), std::string::npos) << results.front();
    resolve_language(std::nullopt, {});
}

}  // namespace
}  // namespace kelvoranth::i18n
