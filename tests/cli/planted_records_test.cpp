// Records, locks and progress files of the data folder with something else
// planted at their places, as a game or a build script running as the
// player could: the next changing command over the real program neither
// follows, waits on nor obeys it, says so, and touches nothing outside.
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "program_home.h"
#include "support/row_name.h"

namespace kv_cli_test {
namespace {

using ::testing::HasSubstr;

const fs::path the_program = KV_PROGRAM;

enum class Trap { outside_link, dangling_link, fifo, folder, huge };

struct PlantedCase {
    std::string name;
    std::string_view place;  // in the data folder
    Trap trap;
};

class PlantedRecord : public ::testing::TestWithParam<PlantedCase> {
protected:
    ProgramHome home;
    fs::path outside = home.home() / "outside.txt";
    fs::path never_made = home.home() / "made-through-a-link.txt";

    void plant(const fs::path& at, Trap trap) {
        fs::create_directories(at.parent_path());
        switch (trap) {
            case Trap::outside_link: fs::create_symlink(outside, at); break;
            case Trap::dangling_link: fs::create_symlink(never_made, at); break;
            case Trap::fifo: ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); break;
            case Trap::folder: fs::create_directories(at / "inside"); break;
            case Trap::huge:
                // 300 MB without writing them: only its size is looked at.
                write_bytes(at, "");
                fs::resize_file(at, std::uintmax_t{300} << 20);
                break;
        }
    }
};

TEST_P(PlantedRecord, TheNextCommandRefusesItAndTouchesNothingOutside) {
    const PlantedCase& c = GetParam();
    home.write_settings(R"({"agent_access":true,"developer_mode":true,"notice_accepted":2})");
    write_bytes(outside, "the player's own file");
    const fs::path at = home.folder() / c.place;
    plant(at, c.trap);

    // The run's own time limit is the watchdog: it ends only a hang.
    const Outcome set = home.run(the_program, {"cli", "set", "verbose_builds", "true"});
    EXPECT_EQ(set.code, 0) << set.out << set.err;
    EXPECT_EQ(read_bytes(outside), "the player's own file");
    EXPECT_FALSE(fs::exists(fs::symlink_status(never_made)));
    EXPECT_THAT(read_bytes(home.settings_file()), HasSubstr(R"("verbose_builds": true)"));
    if (c.trap != Trap::huge && c.place != "command-progress.txt.part") {
        // Set aside, said, and out of the next command's way.
        EXPECT_THAT(set.err, HasSubstr("set aside")) << set.err;
        EXPECT_FALSE(fs::exists(fs::symlink_status(at)) && !fs::is_regular_file(fs::symlink_status(at)));
    }
    const Outcome again = home.run(the_program, {"cli", "set", "verbose_builds", "false"});
    EXPECT_EQ(again.code, 0) << again.out << again.err;
    EXPECT_EQ(read_bytes(outside), "the player's own file");
}

std::vector<PlantedCase> planted_cases() {
    const std::pair<std::string_view, std::string_view> places[] = {{"command_lock", "command.lock"},
                                                                    {"window_lock", "window.lock"},
                                                                    {"progress", "command-progress.txt"},
                                                                    {"progress_part", "command-progress.txt.part"}};
    const std::pair<std::string_view, Trap> traps[] = {{"link_outside", Trap::outside_link},
                                                       {"dangling_link", Trap::dangling_link},
                                                       {"fifo", Trap::fifo},
                                                       {"folder", Trap::folder},
                                                       {"huge", Trap::huge}};
    std::vector<PlantedCase> cases;
    for (const auto& [place_name, place] : places)
        for (const auto& [trap_name, trap] : traps)
            cases.push_back({std::string(place_name) + "_" + std::string(trap_name), place, trap});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Places, PlantedRecord, ::testing::ValuesIn(planted_cases()), kv_test::RowName{});

// A FIFO where the settings are is no settings file: read as none without a
// word, the player would lose every setting silently.
TEST(PlantedSettings, AFifoForSettingsIsSaidAndNeverWaitedOn) {
    ProgramHome home;
    fs::create_directories(home.folder());
    ASSERT_EQ(::mkfifo(home.settings_file().c_str(), 0644), 0);
    for (const std::vector<std::string>& args : {std::vector<std::string>{"cli", "settings"},
                                                 std::vector<std::string>{"cli", "set", "verbose_builds", "true"}}) {
        const Outcome shown = home.run(the_program, args);
        EXPECT_THAT(shown.err, HasSubstr("settings.json is not a regular file; it is not read"))
            << shown.out << shown.err;
    }
    EXPECT_TRUE(fs::is_fifo(home.settings_file())) << "left as it is";
}

}  // namespace
}  // namespace kv_cli_test
