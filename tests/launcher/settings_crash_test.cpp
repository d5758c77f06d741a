// Saving survives being killed at any moment and a second process saving at
// once: settings.json is always one whole text, old or new, never torn or mixed.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "launcher/settings/settings.h"
#include "launcher/temp_folder.h"
#include "platform/clock.h"

namespace kelvoranth::settings {
namespace {

using testing::read_file;
using testing::TempFolder;

// A long text makes the file work (write, flush, rename) most of each save,
// so the kills land mid-write.
Saved big_record(const std::string& tag) {
    Saved saved;
    saved.game_dir = tag;
    saved.extra_env = std::string(2'000'000, tag.back());
    for (int i = 0; i < 20; ++i) {
        records::Project p;
        p.name = tag + " project " + std::to_string(i);
        p.repo = "owner/" + tag + std::to_string(i);
        saved.custom.push_back(std::move(p));
    }
    return saved;
}

[[noreturn]] void save_forever(const std::filesystem::path& folder, const Saved& first, const Saved& second) {
    std::string last;
    for (unsigned n = 0;; ++n) save_settings_in(folder, n % 2 == 0 ? first : second, last);
}

pid_t spawn_saver(const std::filesystem::path& folder, const Saved& first, const Saved& second) {
    const pid_t pid = ::fork();
    if (pid == 0) save_forever(folder, first, second);
    return pid;
}

void kill_and_reap(pid_t pid) {
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

std::string text_of(const Saved& saved) { return *write_settings_text(saved); }

bool is_temporary(const std::filesystem::path& file) {
    return file.filename().native().starts_with("settings.json.tmp-");
}

int temporaries_in(const std::filesystem::path& folder) {
    int count = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (is_temporary(entry.path())) ++count;
    return count;
}

// Waits until the saver has a temporary file open (it is writing), or gives up.
void wait_until_writing(const std::filesystem::path& folder, int already_left) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (temporaries_in(folder) <= already_left && std::chrono::steady_clock::now() < until) {
    }
}

// Half the kills land at random moments, half while a temporary file is being
// written, flushed or renamed: the moment a plain rewrite would tear the file.
TEST(SettingsCrash, KilledSaverAlwaysLeavesAWholeOldOrNewFile) {
    TempFolder temp;
    const Saved first = big_record("first");
    const Saved second = big_record("second");
    const std::set<std::string> whole{text_of(first), text_of(second)};
    std::mt19937 random(20240601);
    std::uniform_int_distribution<int> delay_us(0, 120000);
    std::uniform_int_distribution<int> short_delay_us(0, 2000);
    // An old file is there from the start, so every kill is checked, however
    // slowly a loaded machine lets a saver reach its first rename.
    std::string last_written;
    save_settings_in(temp.path(), first, last_written);
    for (int round = 0; round < 40; ++round) {
        const int left_before = temporaries_in(temp.path());
        const pid_t pid = spawn_saver(temp.path(), first, second);
        ASSERT_GT(pid, 0);
        if (round % 2 == 0) {
            platform::clock().sleep_for(std::chrono::microseconds(delay_us(random)));
        } else {
            wait_until_writing(temp.path(), left_before);
            platform::clock().sleep_for(std::chrono::microseconds(short_delay_us(random)));
        }
        kill_and_reap(pid);
        const std::string text = read_file(temp.path() / "settings.json");
        ASSERT_EQ(whole.count(text), 1U) << "round " << round << ": " << text.size() << " bytes";
        ASSERT_TRUE(read_settings_text(text));
    }
    // Each kill that landed mid-save left its own temporary file behind.
    EXPECT_GT(temporaries_in(temp.path()), 0);
}

TEST(SettingsCrash, TwoProcessesSavingAtOnceNeverMixTheirTexts) {
    TempFolder temp;
    const Saved a1 = big_record("window-a");
    const Saved a2 = big_record("window-b");
    const Saved b1 = big_record("command-c");
    const Saved b2 = big_record("command-d");
    const std::set<std::string> whole{text_of(a1), text_of(a2), text_of(b1), text_of(b2)};
    const pid_t window = spawn_saver(temp.path(), a1, a2);
    const pid_t command = spawn_saver(temp.path(), b1, b2);
    ASSERT_GT(window, 0);
    ASSERT_GT(command, 0);

    const auto file = temp.path() / "settings.json";
    std::set<std::string> seen;
    // Read for a while and until both savers have shown up: on a loaded
    // machine the two may take long to get going. The minute is only there
    // so a saver that never writes ends the test.
    const auto start = std::chrono::steady_clock::now();
    const auto enough = [&] {
        const auto now = std::chrono::steady_clock::now();
        return (seen.size() >= 2 && now - start >= std::chrono::milliseconds(1500)) ||
               now - start >= std::chrono::minutes(1);
    };
    while (!enough()) {
        if (!std::filesystem::exists(file)) continue;
        std::string text = read_file(file);
        if (whole.count(text) != 1U) {
            kill_and_reap(window);
            kill_and_reap(command);
            FAIL() << "a torn or mixed file of " << text.size() << " bytes";
        }
        seen.insert(std::move(text));
    }
    kill_and_reap(window);
    kill_and_reap(command);
    EXPECT_GE(seen.size(), 2U);
}

}  // namespace
}  // namespace kelvoranth::settings
