// Saving while play threads update the shared play statistics: the copy is
// taken under the store's lock, the text after it; the store's numbers are
// never changed by a save, and every written file reads back.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "launcher/settings/settings.h"
#include "launcher/temp_folder.h"
#include "platform/clock.h"

namespace kelvoranth::settings {
namespace {

TEST(SettingsThreads, SavingWhilePlayThreadsUpdateTheStore) {
    testing::TempFolder temp;
    Saved saved;
    std::mutex state_lock;          // stands for the launcher state's lock
    std::mutex settings_text_lock;  // the lock over the last written text
    std::string last_written;

    constexpr int players = 4;
    constexpr int readings = 3000;
    std::atomic<int> running{players};
    std::atomic<int> saves_done{0};
    std::vector<std::thread> threads;
    for (int p = 0; p < players; ++p) {
        // Play threads hold their own handle and take only the store's lock.
        threads.emplace_back([store = saved.play_stats, key = "owner/game-" + std::to_string(p), &running, &saves_done] {
            for (int i = 0; i < readings; ++i) {
                // Halfway, let some saves pass, so saves and updates surely overlap.
                if (i == readings / 2)
                    while (saves_done.load() < 10) std::this_thread::yield();
                auto guard = store.lock();
                ASSERT_TRUE(guard);
                auto& record = (**guard)[key];
                if (!record.started) record.started = platform::clock().steady_now();
                const double fps = 30.0 + i % 40;
                ++record.samples;
                record.mean_fps = record.mean_fps + (fps - record.mean_fps) / static_cast<double>(record.samples);
                record.latest_fps = fps;
                record.readings.emplace_back(static_cast<double>(i), fps);
                if (i % 500 == 499) {
                    records::SessionRecord session;
                    session.len = static_cast<std::uint64_t>(i);
                    play_stats::append_session(record, std::move(session));
                    record = play_stats::clone_record(record, platform::clock().steady_now());
                }
            }
            running.fetch_sub(1);
        });
    }

    int saves = 0;
    while (running.load() > 0) {
        const std::lock_guard<std::mutex> state(state_lock);
        const std::lock_guard<std::mutex> text(settings_text_lock);
        save_settings_in(temp.path(), saved, last_written);
        ++saves;
        saves_done.store(saves);
    }
    for (auto& t : threads) t.join();
    EXPECT_GE(saves, 10);
    {
        // The save after the last update holds every reading.
        const std::lock_guard<std::mutex> state(state_lock);
        const std::lock_guard<std::mutex> text(settings_text_lock);
        save_settings_in(temp.path(), saved, last_written);
    }

    const Saved loaded = load_settings_in(temp.path());
    auto copy = loaded.play_stats.snapshot();
    ASSERT_TRUE(copy);
    for (int p = 0; p < players; ++p) {
        const auto it = copy->find("owner/game-" + std::to_string(p));
        ASSERT_NE(it, copy->end());
        EXPECT_EQ(it->second.samples, static_cast<std::uint64_t>(readings));
        EXPECT_EQ(it->second.sessions.size(), 6U);
        EXPECT_TRUE(it->second.readings.empty());
    }
}

}  // namespace
}  // namespace kelvoranth::settings
