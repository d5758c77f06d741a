// Taking over the older settings file: the first save after a load from
// data/app.ron writes settings.json with every value carried over, and the
// older file is never changed; later starts read settings.json.

#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <array>
#include <filesystem>
#include <set>
#include <string>

#include "launcher/settings/legacy.h"
#include "launcher/settings/settings.h"
#include "launcher/temp_folder.h"
#include "platform/env.h"

namespace kelvoranth::settings {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::TempFolder;
using testing::write_file;

std::string legacy_fixture(std::string_view name) { return read_file(fs::path(KV_FIXTURES_DIR) / "legacy" / name); }

std::string sha256_hex(const fs::path& file) {
    const std::string bytes = read_file(file);
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    EXPECT_EQ(EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_sha256(), nullptr), 1);
    std::string hex;
    for (unsigned int i = 0; i < size; ++i) {
        constexpr char digits[] = "0123456789abcdef";
        hex += digits[digest[i] >> 4];
        hex += digits[digest[i] & 0xF];
    }
    return hex;
}

std::set<std::string> files_under(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        names.insert(fs::relative(entry.path(), folder).generic_string());
    }
    return names;
}

TEST(LegacyMigration, FirstSaveWritesTheOldValuesAndLeavesTheOlderFileAlone) {
    TempFolder temp;
    const platform::EnvOverride env({{"APPDATA", temp.path().native()}});
    const fs::path folder = temp.path() / "Kelvoranth";
    const fs::path old_file = folder / "data" / "app.ron";
    write_file(old_file, legacy_fixture("full.ron"));
    const std::string digest_before = sha256_hex(old_file);

    const Saved loaded = load_settings();
    ASSERT_FALSE(loaded == Saved{}) << "the older file yielded no record";
    std::string last_written;
    save_settings(loaded, last_written);

    EXPECT_EQ(read_file(folder / "settings.json"), legacy_fixture("migrated.json"));
    EXPECT_EQ(last_written, read_file(folder / "settings.json"));
    EXPECT_EQ(sha256_hex(old_file), digest_before);
    // Nothing else appears: no temporary file left, no copy kept aside.
    EXPECT_EQ(files_under(folder), (std::set<std::string>{"data", "data/app.ron", "settings.json"}));

    // The next start reads settings.json, which holds the same record.
    const Saved reloaded = load_settings();
    EXPECT_TRUE(reloaded == loaded);
    EXPECT_EQ(write_settings_text(reloaded).value(), write_settings_text(loaded).value());
    EXPECT_EQ(sha256_hex(old_file), digest_before);
}

TEST(LegacyMigration, OlderFileIsIgnoredOnceSettingsJsonReads) {
    TempFolder temp;
    write_file(temp.path() / "app.ron", legacy_fixture("full.ron"));
    std::string last_written;
    save_settings_in(temp.path(), load_settings_in(temp.path()), last_written);

    // A change made after the migration survives the next start.
    Saved changed = load_settings_in(temp.path());
    changed.game_dir = "/games/quastel";
    save_settings_in(temp.path(), changed, last_written);
    EXPECT_EQ(load_settings_in(temp.path()).game_dir, "/games/quastel");
}

// Values the older file may hold but settings.json cannot (an infinity or
// NaN where the settings reader wants a number) must not make the written
// file unreadable, or the next start would lose every setting.
TEST(LegacyMigration, ValuesWithoutAWrittenFormStillGiveAReadableFile) {
    TempFolder temp;
    write_file(temp.path() / "app.ron", R"~({"app": r#"(
        render_scale: inf, spec_ram_gb: Some(NaN), spec_vram_gb: Some(-inf), game_dir: "g",
        project_launch: {"o/a": (graphics: Some((series_s: true, render_scale: NaN, fix_8gb: true,
                                                 bright_shadows: true, fullscreen: true)))},
        custom: [(name: "A", repo: "o/a", gpu: [], fps: Some(inf), verified: false, summary: "", custom: true)],
        play_stats: {"o/a": (total_ms: 1, session_ms: 1, samples: 1, mean_fps: inf, latest_fps: Some(NaN),
                             without_exact_60: (samples: 1, mean: -inf),
                             sessions: [(fps: Some((n: 1, t0: 0, t1: 1, avg: NaN, med: inf, p5: 1, p1: 1, bands: [])))])},
    )"#})~");
    const Saved loaded = load_settings_in(temp.path());
    ASSERT_EQ(loaded.game_dir, "g") << "the older file yielded no record";
    std::string last_written;
    save_settings_in(temp.path(), loaded, last_written);

    const auto reread = read_settings_text(read_file(temp.path() / "settings.json"));
    ASSERT_TRUE(reread) << reread.error().message;
    EXPECT_EQ(reread->game_dir, "g");
    EXPECT_EQ(reread->render_scale.value(), 0.0F);
    EXPECT_EQ(reread->spec_ram_gb, std::nullopt);
    EXPECT_EQ(reread->custom.at(0).fps, std::nullopt);
    EXPECT_EQ(reread->project_launch.at("o/a").graphics->render_scale.value(), 0.0F);
    const auto stats = reread->play_stats.snapshot();
    ASSERT_TRUE(stats);
    const auto& record = stats->at("o/a");
    EXPECT_EQ(record.mean_fps.value(), 0.0);
    EXPECT_EQ(record.without_exact_60.mean.value(), 0.0);
    EXPECT_EQ(record.sessions.at(0).fps->avg.value(), 0.0);
    EXPECT_EQ(record.sessions.at(0).fps->p5.value(), 1.0);
}

}  // namespace
}  // namespace kelvoranth::settings
