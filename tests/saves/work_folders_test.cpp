// What save jobs leave aside when they are killed, and who removes it: work
// of a process that has ended goes (also when its id now names another
// process), work of a process that runs stays, and a profile that was whole
// under its name but not yet active becomes the active one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/child_process.h"
#include "platform/process_identity.h"
#include "saves/save_trees.h"
#include "support/file_text.h"
#include "support/row_name.h"
#include "support/temp_dir.h"

namespace kelvoranth::saves {
namespace {

using kv_test::read_text;
using kv_test::write_text;

// The id of a process that has ended and been reaped.
pid_t ended_process() {
    platform::Command command;
    command.program = "true";
    auto child =
        platform::start_child(command, {platform::ChildStream::null_device, platform::ChildStream::null_device});
    if (!child) return 0;
    platform::reap_child(child->pid);
    return child->pid;
}

std::uint64_t own_start() {
    const auto self = platform::process_identity(::getpid());
    return self ? self->start_ticks : 0;
}

enum class Maker { ended, id_taken_since, running, running_before_start_times };

std::string stamp_of(Maker maker, std::string_view tail) {
    switch (maker) {
        case Maker::ended: return std::to_string(ended_process()) + "-5-" + std::string(tail);
        case Maker::id_taken_since:
            return std::to_string(::getpid()) + "-" + std::to_string(own_start() + 1) + "-" + std::string(tail);
        case Maker::running:
            return std::to_string(::getpid()) + "-" + std::to_string(own_start()) + "-" + std::string(tail);
        case Maker::running_before_start_times: return std::to_string(::getpid()) + "-" + std::string(tail);
    }
    return {};
}

struct WorkCase {
    std::string name;
    Maker maker;
    bool removed;
    friend void PrintTo(const WorkCase& c, std::ostream* os) { *os << c.name; }
};

class DeadWork : public ::testing::TestWithParam<WorkCase> {};

TEST_P(DeadWork, GoesOnlyWhenItsMakerHasEnded) {
    const WorkCase& row = GetParam();
    kelvoranth::testing::TempDir temp;
    const fs::path data = temp.path();
    const fs::path checkpoints = data / "checkpoints";
    const fs::path build = data / "data" / "owner_game";
    const fs::path shared = temp.path() / "shared";

    const fs::path pending = checkpoints / (".pending-" + stamp_of(row.maker, "1"));
    const fs::path import = checkpoints / (".import-" + stamp_of(row.maker, "2"));
    const fs::path profile = build / (".profile-" + stamp_of(row.maker, "3"));
    const fs::path shared_profile = shared / (".profile-" + stamp_of(row.maker, "4"));
    for (const fs::path& work : {pending, import, profile, shared_profile}) write_text(work / "half", "copied");
    // A link among them goes as a link: what it leads to stays.
    write_text(temp.path() / "outside" / "keep", "outside");
    fs::create_directory_symlink(temp.path() / "outside", checkpoints / (".import-" + stamp_of(row.maker, "5")));
    const fs::path finished = checkpoints / "Checkpoint - Boss";
    write_text(finished / "slot", "whole");

    clear_dead_save_work(data, shared);

    for (const fs::path& work : {pending, import, profile, shared_profile})
        EXPECT_EQ(!fs::exists(work), row.removed) << work.filename();
    EXPECT_EQ(read_text(temp.path() / "outside" / "keep"), "outside");
    EXPECT_EQ(read_text(finished / "slot"), "whole") << "a finished checkpoint is never work";
}

INSTANTIATE_TEST_SUITE_P(
    Makers, DeadWork,
    ::testing::Values(WorkCase{"maker_ended", Maker::ended, true},
                      WorkCase{"its_id_names_another_process_now", Maker::id_taken_since, true},
                      WorkCase{"maker_runs", Maker::running, false},
                      WorkCase{"maker_of_an_older_name_runs", Maker::running_before_start_times, false}),
    kv_test::RowName{});

// A profile switch killed between its renames: the profile was whole under
// its name, so its note makes it active; one killed before its profile got
// the name leaves the old choice, the profile and the note gone.
TEST(DeadProfileWork, AWholeProfileBecomesActiveAndAHalfOneGoes) {
    kelvoranth::testing::TempDir temp;
    const fs::path workspace = temp.path() / "owner_game";
    write_text(workspace / "active-save", "100");
    write_text(workspace / "profiles" / "100" / "7952987A" / "saves" / "slot", "old");

    const std::string named = stamp_of(Maker::ended, "200");
    write_text(workspace / "profiles" / "200" / "7952987A" / "saves" / "slot", "copy");
    write_text(workspace / (".active-save-" + named), "200");
    clear_dead_profile_work(workspace);
    EXPECT_EQ(read_text(workspace / "active-save"), "200");
    EXPECT_FALSE(fs::exists(workspace / (".active-save-" + named)));

    const std::string unnamed = stamp_of(Maker::ended, "300");
    write_text(workspace / (".profile-" + unnamed) / "7952987A" / "saves" / "slot", "half");
    write_text(workspace / (".active-save-" + unnamed), "300");
    clear_dead_profile_work(workspace);
    EXPECT_EQ(read_text(workspace / "active-save"), "200");
    EXPECT_FALSE(fs::exists(workspace / (".active-save-" + unnamed)));
    EXPECT_FALSE(fs::exists(workspace / (".profile-" + unnamed)));
    EXPECT_FALSE(fs::exists(workspace / "profiles" / "300"));

    // A note whose profile is not there (planted, or its profile deleted) only goes.
    const std::string orphan = stamp_of(Maker::ended, "400");
    write_text(workspace / (".active-save-" + orphan), "400");
    clear_dead_profile_work(workspace);
    EXPECT_EQ(read_text(workspace / "active-save"), "200");
    EXPECT_FALSE(fs::exists(workspace / (".active-save-" + orphan)));
}

}  // namespace
}  // namespace kelvoranth::saves
