// The bytes of settings.json: the default and the full record against golden
// files, the round trip, and the values the writer must never put out.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "launcher/full_record.h"
#include "launcher/settings/settings.h"
#include "launcher/temp_folder.h"
#include "platform/clock.h"

namespace kelvoranth::settings {
namespace {

using kelvoranth::testing::fixture;

TEST(SettingsText, DefaultRecordGivesTheFortyThreeKeyFile) {
    const auto text = write_settings_text(Saved{});
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, fixture("default.json"));
}

TEST(SettingsText, FullRecordWritesEveryOmissionRule) {
    const auto text = write_settings_text(testing::full_record());
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, fixture("full.json"));
}

TEST(SettingsText, WrittenFilesReadBackToTheRecordWritten) {
    for (const Saved& record : {Saved{}, testing::full_record()}) {
        const auto text = write_settings_text(record);
        ASSERT_TRUE(text);
        const auto read = read_settings_text(*text);
        ASSERT_TRUE(read) << read.error().text();
        EXPECT_EQ(*read, record);
        // The read record writes the same bytes again, so a load followed by a
        // save changes nothing on disk.
        EXPECT_EQ(write_settings_text(*read), text);
    }
}

// A float that is not finite has no readable form in a field that refuses
// null; it must not reach the file, or the next start loses every setting.
TEST(SettingsText, FloatsThatAreNotFiniteKeepTheirLastGoodValue) {
    Saved saved = testing::full_record();
    saved.render_scale = std::numeric_limits<float>::infinity();
    saved.project_launch["ab"].graphics->render_scale = std::nanf("");
    {
        auto stats = saved.play_stats.lock();
        ASSERT_TRUE(stats);
        auto& record = (**stats)["owner/a"];
        record.mean_fps = std::numeric_limits<double>::quiet_NaN();
        record.without_exact_60.mean = -std::numeric_limits<double>::infinity();
        record.sessions.front().fps->avg = std::numeric_limits<double>::infinity();
    }
    const auto text = write_settings_text(saved);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, fixture("full.json"));
}

TEST(SettingsText, OptionalFloatsThatAreNotFiniteWriteNullAndReadBackAbsent) {
    Saved saved;
    saved.spec_ram_gb = std::numeric_limits<double>::quiet_NaN();
    saved.spec_vram_gb = std::numeric_limits<double>::infinity();
    const auto text = write_settings_text(saved);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, fixture("default.json"));
}

// Invalid UTF-8 in a text field would make the whole file unreadable at the
// next start; the save replaces the stray bytes and goes on.
TEST(SettingsText, TextThatIsNotUtf8IsRepairedSoTheFileStaysReadable) {
    Saved saved;
    saved.game_dir = "/games/\xFF\xC3";
    const auto text = write_settings_text(saved);
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("\"game_dir\": \"/games/\xEF\xBF\xBD\xEF\xBF\xBD\""), std::string::npos);
    const auto read = read_settings_text(*text);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->game_dir, "/games/\xEF\xBF\xBD\xEF\xBF\xBD");
}

class FixedClock : public platform::Clock {
public:
    std::chrono::system_clock::time_point system_now() const override { return {}; }
    std::chrono::steady_clock::time_point steady_now() const override { return steady; }
    void sleep_for(std::chrono::nanoseconds) const override {}
    std::chrono::steady_clock::time_point steady{std::chrono::hours(10)};
};

// A save while a game runs holds the play time up to that save; the store
// keeps its own numbers until the run ends.
TEST(SettingsText, RunningSessionIsFoldedIntoTheWrittenCopyOnly) {
    FixedClock clock;
    const platform::ClockOverride use(clock);
    Saved saved;
    play_stats::Record running;
    running.total_ms = 1000;
    running.session_ms = 500;
    running.started = clock.steady - std::chrono::milliseconds(2500) - std::chrono::microseconds(900);
    saved.play_stats = play_stats::PlayStatsStore(play_stats::RecordMap{{"p", running}});

    const auto first = write_settings_text(saved);
    clock.steady += std::chrono::minutes(1);
    const auto second = write_settings_text(saved);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->find("\"total_ms\": 3500,\n      \"session_ms\": 3000,"), std::string::npos) << *first;
    EXPECT_NE(second->find("\"total_ms\": 63500,\n      \"session_ms\": 63000,"), std::string::npos);
    EXPECT_EQ(second->find("started"), std::string::npos);

    auto store = saved.play_stats.lock();
    ASSERT_TRUE(store);
    EXPECT_EQ((**store)["p"].total_ms, 1000U);
    EXPECT_TRUE((**store)["p"].started);
}

TEST(SettingsText, BrokenPlayStatsStoreFailsTheWriteInsteadOfWritingHalfAnUpdate) {
    Saved saved;
    try {
        auto store = saved.play_stats.lock();
        ASSERT_TRUE(store);
        (**store)["p"].total_ms = 5;
        throw std::runtime_error("a play thread failed midway");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(write_settings_text(saved));
}

TEST(SettingsText, CopiesOfTheRecordShareOnePlayStatsStore) {
    Saved saved;
    const Saved copy = saved;  // NOLINT(performance-unnecessary-copy-initialization)
    {
        auto store = saved.play_stats.lock();
        ASSERT_TRUE(store);
        (**store)["p"].total_ms = 7;
    }
    EXPECT_TRUE(copy.play_stats.shares_with(saved.play_stats));
    EXPECT_EQ(write_settings_text(copy), write_settings_text(saved));
}

}  // namespace
}  // namespace kelvoranth::settings
