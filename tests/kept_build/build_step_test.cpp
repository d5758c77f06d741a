// A build cut short at each point of an install or update, laid out on real
// folders as the job leaves them, then set right by the next job: the
// program in place is a complete build, the kept build is what its record
// says, the note is gone and one line tells what happened.
#include "launcher/kept_build/build_step.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>

#include "records/rust_install.h"
#include "support/file_text.h"
#include "support/row_name.h"
#include "support/temp_dir.h"

namespace kelvoranth::kept_build {
namespace {

using kv_test::read_text;
using kv_test::write_text;

// What cargo had done to the build folder when the job was stopped.
enum class Cargo {
    not_started,    // the old program untouched
    replaced,       // a new program written over the old one's name
    between,        // the old name removed, the new program not yet there
    new_program,    // the new program under another name, recorded as installed
    first_program,  // a first install's program, no old one before it
};

struct StoppedCase {
    std::string name;
    std::string_view step;
    bool update;
    bool kept;
    Cargo cargo;
    std::optional<std::string> program_text;  // at the installed program's place afterwards; none: no file
    std::optional<std::string> built_from;    // the build folder's record afterwards
    std::optional<std::string> kept_info;     // previous_build_info afterwards
    std::string line_part;
    bool older_kept = false;  // an earlier update's build kept before this job began
};

class StoppedBuild : public ::testing::TestWithParam<StoppedCase> {
protected:
    testing::TempDir temp;
    fs::path data = temp.path() / "data";
    KeptPlace place = kept_place_in(data, "owner_game");
    fs::path build = data / "target" / "owner_game";
    fs::path program = build / "release" / "quastel";

    // The job's own steps up to the kill.
    void lay_out(const StoppedCase& c) {
        if (c.older_kept) {
            write_text(program, "older build");
            write_text(build / "built-from.txt", "older-commit");
            ASSERT_TRUE(keep_previous_build(place, program, build));
            fs::remove(program);
        }
        if (c.update) {
            write_text(program, "old build");
            write_text(program.parent_path() / "D3D12" / "core.dll", "old d3d");
            write_text(build / "built-from.txt", "old-commit");
        }
        auto noted = records::TextPath::from_path(records::installed_program_path(build));
        ASSERT_TRUE(noted);
        fs::create_directories(build);
        // The note tells of a keep only once it is done.
        ASSERT_TRUE(write_build_step(build, BuildStepNote{std::string(c.step), c.update, *noted, "new-commit",
                                                          c.kept && c.step != step_keeping}));
        if (c.kept) {
            ASSERT_TRUE(keep_previous_build(place, program, build));
        }
        switch (c.cargo) {
            case Cargo::not_started: break;
            case Cargo::replaced:
                fs::remove(program);
                write_text(program, "new build");
                break;
            case Cargo::between: fs::remove(program); break;
            case Cargo::new_program:
                write_text(build / "release" / "game", "new build");
                ASSERT_TRUE(records::write_rust_install(
                    build, records::RustInstall{records::TextPath::from_path("release/game").value(), false}));
                break;
            case Cargo::first_program: write_text(program, "new build"); break;
        }
    }
};

TEST_P(StoppedBuild, TheNextJobLeavesACompleteBuildAndATrueKeptOne) {
    const StoppedCase& c = GetParam();
    lay_out(c);

    const auto line = finish_interrupted_build(place, build);
    ASSERT_TRUE(line) << line.error();
    ASSERT_TRUE(*line);
    EXPECT_NE((*line)->find(c.line_part), std::string::npos) << **line;
    EXPECT_EQ((*line)->find('\n'), std::string::npos);

    const fs::path installed = records::installed_program_path(build);
    EXPECT_EQ(fs::is_regular_file(installed) ? std::optional(read_text(installed)) : std::nullopt, c.program_text);
    EXPECT_EQ(fs::exists(build / "built-from.txt") ? std::optional(read_text(build / "built-from.txt")) : std::nullopt,
              c.built_from);
    EXPECT_EQ(previous_build_info(place), c.kept_info);
    if (c.kept_info) {
        EXPECT_EQ(read_text(place.folder / "quastel"), *c.kept_info == "older-commit" ? "older build" : "old build");
    }
    if (c.update && c.program_text == "old build") {
        EXPECT_EQ(read_text(program.parent_path() / "D3D12" / "core.dll"), "old d3d");
    }
    EXPECT_FALSE(fs::exists(build_step_path(build)));
    EXPECT_EQ(finish_interrupted_build(place, build), (std::expected<std::optional<std::string>, std::string>{}))
        << "a second job finds nothing left to do";
}

INSTANTIATE_TEST_SUITE_P(
    Kills, StoppedBuild,
    ::testing::Values(
        StoppedCase{"update_before_cargo", step_building, true, true, Cargo::not_started, "old build", "old-commit",
                    "old-commit", "the old build is still in place"},
        StoppedCase{"update_while_cargo_wrote_the_program", step_building, true, true, Cargo::replaced, "old build",
                    "old-commit", "old-commit", "the old build is back in place"},
        StoppedCase{"update_between_cargo_removing_and_writing", step_building, true, true, Cargo::between, "old build",
                    "old-commit", "old-commit", "the old build is back in place"},
        StoppedCase{"update_after_cargo_recorded_a_new_program", step_building, true, true, Cargo::new_program,
                    "new build", "new-commit", "old-commit", "now recorded as installed"},
        StoppedCase{"update_after_the_build_before_its_records", step_built, true, true, Cargo::replaced, "new build",
                    "new-commit", "old-commit", "now recorded as installed"},
        StoppedCase{"update_of_the_same_source_keeping_nothing", step_building, true, false, Cargo::not_started,
                    "old build", "old-commit", std::nullopt, "the old build is still in place"},
        StoppedCase{"update_keeping_nothing_and_losing_the_program", step_building, true, false, Cargo::between,
                    std::nullopt, "old-commit", std::nullopt, "no old build was kept to put back"},
        StoppedCase{"update_of_the_same_source_beside_an_older_kept_build", step_building, true, false, Cargo::replaced,
                    "new build", "old-commit", "older-commit", "the old build is still in place", true},
        StoppedCase{"update_keeping_nothing_beside_an_older_kept_build_losing_the_program", step_building, true, false,
                    Cargo::between, std::nullopt, "old-commit", "older-commit", "no old build was kept to put back",
                    true},
        StoppedCase{"update_stopped_before_its_keep", step_keeping, true, false, Cargo::not_started, "old build",
                    "old-commit", std::nullopt, "the build in place is unchanged", true},
        StoppedCase{"update_stopped_after_its_keep_before_noting_it", step_keeping, true, true, Cargo::not_started,
                    "old build", "old-commit", std::nullopt, "the build in place is unchanged", true},
        StoppedCase{"install_while_cargo_wrote_the_program", step_building, false, false, Cargo::first_program,
                    std::nullopt, std::nullopt, std::nullopt, "nothing of it counts as installed"},
        StoppedCase{"install_after_the_build_before_its_records", step_built, false, false, Cargo::first_program,
                    "new build", "new-commit", std::nullopt, "last install of this project"}),
    kv_test::RowName{});

class BuildStepNoteFile : public ::testing::Test {
protected:
    testing::TempDir temp;
    fs::path build = temp.path() / "target" / "owner_game";
    KeptPlace place = kept_place_in(temp.path(), "owner_game");
    void SetUp() override { fs::create_directories(build); }
};

TEST_F(BuildStepNoteFile, ReadsBackWhatWasWrittenAndClearsOnce) {
    const BuildStepNote note{"built", true, records::TextPath::from_path(build / "release" / "game").value(), "abc"};
    ASSERT_TRUE(write_build_step(build, note));
    EXPECT_EQ(read_build_step(build), note);
    ASSERT_TRUE(clear_build_step(build));
    EXPECT_EQ(read_build_step(build), std::nullopt);
    EXPECT_TRUE(clear_build_step(build)) << "no note is nothing to clear";
}

// An older launcher's build folder has no note; a torn or foreign one tells
// nothing; it is set aside with a line, not read again by every job.
TEST_F(BuildStepNoteFile, NoNoteOrAnUnreadableOneChangesNothing) {
    write_text(build / "release" / "quastel", "the build");
    write_text(build / "built-from.txt", "abc");
    EXPECT_EQ(finish_interrupted_build(place, build), (std::expected<std::optional<std::string>, std::string>{}));
    write_text(build_step_path(build), "{\"step\":\"buil");
    const auto torn = finish_interrupted_build(place, build);
    ASSERT_TRUE(torn && *torn);
    EXPECT_NE((*torn)->find("does not hold a record Kelvoranth wrote; it was set aside as"), std::string::npos)
        << **torn;
    EXPECT_FALSE(fs::exists(build_step_path(build)));
    EXPECT_EQ(read_text(build / "release" / "quastel"), "the build");
    EXPECT_EQ(read_text(build / "built-from.txt"), "abc");
}

// Another window's job still builds: its note is no cut-short build until
// its lock ends with it.
TEST_F(BuildStepNoteFile, ANoteWhoseJobStillRunsIsLeftAlone) {
    write_text(build / "release" / "quastel", "half written by cargo");
    const BuildStepNote note{"building", false, records::TextPath::from_path(build / "release" / "quastel").value(),
                             "abc"};
    ASSERT_TRUE(write_build_step(build, note));
    auto running = claim_build_folder(build);
    ASSERT_TRUE(running && *running);
    const auto second = claim_build_folder(build);
    ASSERT_TRUE(second);
    EXPECT_FALSE(*second) << "a second job may not take the folder";
    EXPECT_EQ(finish_interrupted_build(place, build), (std::expected<std::optional<std::string>, std::string>{}));
    EXPECT_EQ(read_build_step(build), note);
    EXPECT_EQ(read_text(build / "release" / "quastel"), "half written by cargo");

    running->reset();
    const auto finished = finish_interrupted_build(place, build);
    ASSERT_TRUE(finished && *finished);
    EXPECT_FALSE(fs::exists(build / "release" / "quastel"));
}

// Killed in the moment cargo had removed the old program and not yet written
// the new one: the next start puts the kept one back before anything asks
// whether the project is installed, and the next job still tells of it.
TEST_F(BuildStepNoteFile, StartUpPutsBackAProgramCargoHadJustRemoved) {
    const fs::path program = build / "release" / "quastel";
    write_text(program, "old build");
    write_text(build / "built-from.txt", "old-commit");
    ASSERT_TRUE(write_build_step(
        build, BuildStepNote{"building", true, records::TextPath::from_path(program).value(), "new-commit", true}));
    ASSERT_TRUE(keep_previous_build(place, program, build));
    fs::remove(program);

    {
        auto running = claim_build_folder(build);
        ASSERT_TRUE(running && *running);
        return_missing_programs(temp.path());
        EXPECT_FALSE(fs::exists(program)) << "a job still running is left alone";
    }
    return_missing_programs(temp.path());
    EXPECT_EQ(read_text(program), "old build");
    ASSERT_TRUE(read_build_step(build));

    const auto line = finish_interrupted_build(place, build);
    ASSERT_TRUE(line && *line);
    EXPECT_NE((*line)->find("the old build is still in place"), std::string::npos) << **line;
    EXPECT_EQ(previous_build_info(place), "old-commit");
}

// After a good update the kept folder holds the replaced build: what of it
// stayed in place goes, but never the new program.
TEST_F(BuildStepNoteFile, AGoodBuildLetsGoOfTheReplacedFilesKeptAside) {
    const fs::path old_program = build / "release" / "old-name";
    write_text(old_program, "old build");
    write_text(build / "release" / "D3D12" / "core.dll", "old d3d");
    ASSERT_TRUE(keep_previous_build(place, old_program, build));
    const fs::path new_program = build / "release" / "new-name";
    write_text(new_program, "new build");

    ASSERT_TRUE(drop_replaced_build(place, new_program));
    EXPECT_FALSE(fs::exists(old_program));
    EXPECT_FALSE(fs::exists(build / "release" / "D3D12"));
    EXPECT_EQ(read_text(new_program), "new build");
    EXPECT_EQ(read_text(place.folder / "old-name"), "old build");
    EXPECT_EQ(read_text(place.folder / "D3D12" / "core.dll"), "old d3d");

    // The program a build replaced under the same name is the new one.
    write_text(old_program, "old build");
    ASSERT_TRUE(keep_previous_build(place, old_program, build));
    fs::remove(old_program);
    write_text(old_program, "rebuilt");
    ASSERT_TRUE(drop_replaced_build(place, old_program));
    EXPECT_EQ(read_text(old_program), "rebuilt");
}

// A note planted by the project's build script (which runs in the build
// folder) names a program to remove: one outside the build folder, reached
// by climbing out of it or through a link in it, is never removed; the note
// is set aside, the job says so, and nothing is done on its word.
TEST_F(BuildStepNoteFile, APlantedNoteNamingAFileOutsideIsSetAsideNeverObeyed) {
    const fs::path outside = temp.path() / "outside" / "quastel";
    write_text(outside, "the player's file");
    fs::create_symlink(outside.parent_path(), build / "release");
    const std::pair<std::string_view, fs::path> programs[] = {
        {"absolute", outside},
        {"climbing out", build / ".." / ".." / "outside" / "quastel"},
        {"under a release link", build / "release" / "quastel"},
    };
    for (const auto& [name, program] : programs) {
        SCOPED_TRACE(name);
        write_text(
            build_step_path(build),
            *json::store_compact(BuildStepNote{"building", false, records::TextPath::from_path(program).value(), ""}));
        const auto line = finish_interrupted_build(place, build);
        ASSERT_TRUE(line) << line.error();
        ASSERT_TRUE(*line);
        EXPECT_NE((*line)->find("does not hold a record Kelvoranth wrote; it was set aside as"), std::string::npos)
            << **line;
        EXPECT_EQ(read_text(outside), "the player's file");
        EXPECT_FALSE(fs::exists(build_step_path(build)));
    }
}

// Nor is a note that is no file: a FIFO is never waited on, a link to a
// file outside never read, and each goes aside.
TEST_F(BuildStepNoteFile, ANoteThatIsNoFileIsSetAsideWithoutWaiting) {
    const fs::path outside = temp.path() / "outside.json";
    write_text(outside, "{}");
    ASSERT_EQ(::mkfifo(build_step_path(build).c_str(), 0644), 0);
    auto line = finish_interrupted_build(place, build);
    ASSERT_TRUE(line && *line);
    EXPECT_NE((*line)->find("is not a regular file; it was set aside"), std::string::npos) << **line;
    fs::create_symlink(outside, build_step_path(build));
    line = finish_interrupted_build(place, build);
    ASSERT_TRUE(line && *line);
    EXPECT_NE((*line)->find("is a symbolic link"), std::string::npos) << **line;
    EXPECT_EQ(read_text(outside), "{}");
    EXPECT_FALSE(fs::exists(fs::symlink_status(build_step_path(build))));
}

}  // namespace
}  // namespace kelvoranth::kept_build
