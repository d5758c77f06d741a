// The cargo build with the machine's real cargo on tiny projects without
// dependencies, built offline into each test's own folder: the runtime
// package in both profiles, a plain workspace, a stale lock file, and a
// build that must wait for another.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cargo_fixture.h"
#include "install/cargo_build.h"
#include "launcher/jobs/job_steps.h"
#include "platform/utf8_text.h"
#include "records/rust_install.h"
#include "support/temp_dir.h"

namespace kelvoranth::install {
namespace {

using namespace cargo_testing;

// A folder for one test: the clone, the build folder, the launcher's data.
class RealBuild : public ::testing::Test {
protected:
    // With no cargo given, job_tools runs the tool discovery. A skip in SetUp also keeps the test
    // body from running, so the tests may rely on a cargo being there.
    void SetUp() override {
        tools_ = job_tools(dir_.path() / "data", std::nullopt);
        const auto found = tools_.state->cached_tools();
        if (!found || !found->cargo_program) GTEST_SKIP() << "cargo is not installed";
    }

    fs::path copy(std::string_view fixture) const { return copy_fixture(fixture, clone()); }
    [[nodiscard]] fs::path clone() const { return dir_.path() / "clone"; }
    [[nodiscard]] fs::path build_folder() const { return dir_.path() / "target"; }
    [[nodiscard]] std::string record_text() const { return read_text(records::rust_install_path(build_folder())); }

    // Takes the tools as a parameter so that one test can build for several jobs. The clone and
    // the build folder stay the same, so a later build in a test finds what an earlier one left.
    std::expected<void, std::string> build(const JobTools& tools, bool diagnostics = false) const {
        records::Project project;
        project.repo = "maker/game";
        return cargo_build_project(tools, project, clone(), build_folder(), false, diagnostics);
    }

    // Declared first, so it is constructed before the other members and destroyed after them: the
    // offline environment is in force for the tool discovery and for the builds.
    OfflineCargo offline_;
    testing::TempDir dir_;
    JobTools tools_;
};

// Counted by equality with whole log lines, so any change of this wording in the build has to be
// made here too.
constexpr std::string_view diagnostics_note =
    "Developer mode: diagnostics build (--profile diag --features diagnostics).";

TEST_F(RealBuild, RuntimeReleaseDropsTheStaleRecordAndDiagRecordsItsProgram) {
    copy("runtime_workspace");
    fs::create_directories(build_folder());
    // Puts a record in place before the release build. Without it, the later check that no record
    // exists would also pass if the build never removed one.
    ASSERT_TRUE(records::write_rust_install(build_folder(), records::RustInstall{std::nullopt, false}));

    const auto released = build(tools_);
    ASSERT_TRUE(released) << released.error();
    EXPECT_TRUE(fs::is_regular_file(build_folder() / "release" / "quastel"));
    EXPECT_FALSE(fs::exists(records::rust_install_path(build_folder())))
        << "the runtime's release program needs no record";
    EXPECT_EQ(std::ranges::count(log_of(tools_), diagnostics_note), 0);

    // A fresh job starts with its own log, so the count of one note below belongs to the
    // diagnostics build alone.
    const JobTools developer = job_tools(dir_.path() / "data", std::nullopt);
    const auto diagnosed = build(developer, true);
    ASSERT_TRUE(diagnosed) << diagnosed.error();
    // The recorded path is relative to the build folder, hence "diag/quastel" for the file checked
    // on the next line.
    EXPECT_EQ(record_text(), R"({"executable":"diag/quastel","quastel":true})");
    EXPECT_TRUE(fs::is_regular_file(build_folder() / "diag" / "quastel"));
    EXPECT_EQ(std::ranges::count(log_of(developer), diagnostics_note), 1);
}

TEST_F(RealBuild, PlainCrateIsAWorkspaceBuildRecordingItsBinary) {
    copy("plain_crate");
    const auto built = build(tools_);
    ASSERT_TRUE(built) << built.error();
    EXPECT_EQ(record_text(), R"({"executable":"release/hello","quastel":false})");
    // A line beginning with {" would be one of cargo's JSON messages; those serve to find the
    // program and must not show up in the job's log.
    for (const std::string& line : log_of(tools_)) EXPECT_FALSE(line.starts_with("{\"")) << line;
}

TEST_F(RealBuild, AStaleLockFileBuildsAgainWithoutLocked) {
    copy("stale_lock");
    const auto built = build(tools_);
    ASSERT_TRUE(built) << built.error();
    const std::vector<std::string> log = log_of(tools_);
    // Exactly one such line: the build is repeated once. The record checked below shows that the
    // second run went through to the end.
    EXPECT_EQ(std::ranges::count(log,
                                 "The project's Cargo.lock is out of date with its Cargo.toml (its maker did not "
                                 "update it), so the build runs again without --locked."),
              1);
    EXPECT_EQ(record_text(), R"({"executable":"release/stale","quastel":false})");
}

// The real cargo behind a wrapper that notes each start in an events file,
// with rustc beside it as the toolchain probe expects.
fs::path wrapped_cargo(const fs::path& folder, const fs::path& events) {
    // The loop does not stop at a hit, so the last candidate that is a regular file wins. With
    // none, the empty path tells the caller to skip.
    std::optional<fs::path> real;
    for (const auto& candidate : cargo_bin_candidates("cargo"))
        if (candidate && fs::is_regular_file(*candidate)) real = candidate;
    if (!real) return {};
    // The script notes only the first argument, so a build is logged as "cargo build" whatever
    // options follow. `exec` replaces the shell with the real cargo, which keeps its output and
    // exit status as they are.
    write_program(folder / "cargo",
                  "echo \"cargo $1\" >> '" + events.string() + "'\nexec '" + real->string() + "' \"$@\"\n");
    fs::create_symlink(real->parent_path() / "rustc", folder / "rustc");
    return folder / "cargo";
}

TEST_F(RealBuild, ASecondBuildWaitsForTheFirstThenShowsItsOwnStepAgain) {
    copy("plain_crate");
    const fs::path events = dir_.path() / "events";
    const fs::path cargo = wrapped_cargo(dir_.path() / "bin", events);
    if (cargo.empty()) GTEST_SKIP() << "no cargo in the user's Cargo folder";
    // Shares the fixture's build lock. Without the third argument job_tools would make a new
    // mutex, and the second build would have nothing to wait for.
    const JobTools second = job_tools(dir_.path() / "data", cargo, tools_.build_lock);
    // Gives the job a step before the build starts, so that there is one to show again once the
    // wait is over.
    ASSERT_TRUE(jobs::set_job_step(*second.target.job, second.target.changed, "Building the project"));
    static_cast<void>(second.target.changed.take());

    // This test is the first build: it holds the lock until it "returns".
    std::unique_lock first(*tools_.build_lock);
    std::expected<void, std::string> outcome;
    std::atomic<bool> returned{false};
    // The order inside the thread matters: the outcome is stored first, then the flag, then the
    // signal is raised. A build that returns without waiting thus wakes the loop below, which sees
    // the flag and ends instead of parking for good.
    std::thread job_thread([&] {
        outcome = build(second);
        returned = true;
        second.target.changed.raise();
    });

    const std::string waiting = "== Waiting for the other build to finish";
    // The condition is checked before each park, so a waiting line that is already in the log ends
    // the loop at once.
    while (std::ranges::count(log_of(second), waiting) == 0 && !returned) {
        second.target.changed.park();
        static_cast<void>(second.target.changed.take());
    }
    // EXPECT and not ASSERT until the join: an early return would destroy a thread that is still
    // joinable, which ends the whole program.
    EXPECT_FALSE(returned) << "the second build must wait for the lock";
    EXPECT_FALSE(fs::exists(events)) << "no cargo may start while the first build runs";
    // Written while the lock is still held, so this line must come before any start of cargo in
    // the events file.
    write_text(events, "first build returned\n");
    first.unlock();
    // After the join, `outcome` and the log can be read without racing the job's thread.
    job_thread.join();

    ASSERT_TRUE(outcome) << outcome.error();
    const std::vector<std::string> steps = lines_starting(log_of(second), "== ");
    EXPECT_EQ(steps, (std::vector<std::string>{"== Building the project", waiting, "== Building the project"}));
    const std::vector<std::string> starts = platform::output_lines(read_text(events));
    // The marker line plus at least two starts of cargo, one of which must be the build.
    ASSERT_GE(starts.size(), 3U);
    EXPECT_EQ(starts.front(), "first build returned");
    EXPECT_NE(std::ranges::find(starts, "cargo build"), starts.end());
}

// A lock file linked out of the clone refuses the build before cargo
// starts, and nothing is written there; a link that stays inside builds as
// usual.
struct LinkedWrite {
    // Also serves as the name of the test, so it may hold only letters, digits and underscores.
    std::string name;
    // Lays out the clone (and what lies outside it) below the test folder.
    std::function<void(const fs::path& test_folder)> lay_out;
    // The refusal sentence with "{}" for the path it names; empty: it builds.
    std::string refusal;
    std::string named;  // the path the sentence names, relative to the test folder
    // Afterwards, relative to the test folder: a file that must hold
    // `checked_bytes`, else be missing, else (`checked_made`) exist.
    std::string checked;
    std::optional<std::string> checked_bytes;
    bool checked_made = false;
    // GoogleTest finds this overload by the argument's type and prints the row's name in its
    // messages instead of the raw bytes of the struct.
    friend void PrintTo(const LinkedWrite& row, std::ostream* os) { *os << row.name; }
};

// RealBuild already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class LinkedWrites : public RealBuild, public ::testing::WithParamInterface<LinkedWrite> {};

TEST_P(LinkedWrites, LeaveNothingOutsideTheClone) {
    const LinkedWrite& row = GetParam();
    row.lay_out(dir_.path());
    const auto built = build(tools_);
    if (row.refusal.empty()) {
        ASSERT_TRUE(built) << built.error();
    } else {
        ASSERT_FALSE(built) << "the build ran";
        // Resolves links in the path of the test folder itself, and also works when the last part
        // does not exist, as with the missing outside/Cargo.lock.
        const fs::path named = fs::weakly_canonical(dir_.path() / row.named);
        // The sentence comes from the row and is not a compile-time constant, so fmt needs
        // `runtime` to accept it as a format.
        EXPECT_EQ(built.error(), fmt::format(fmt::runtime(row.refusal), named.string()));
        EXPECT_TRUE(log_of(tools_).empty()) << "cargo was started";
    }
    const fs::path checked = dir_.path() / row.checked;
    // symlink_status does not follow links, so even a dangling link at the checked path would
    // count as something made there.
    if (row.checked_bytes)
        EXPECT_EQ(read_text(checked), *row.checked_bytes);
    else
        EXPECT_EQ(fs::exists(fs::symlink_status(checked)), row.checked_made) << checked;
}

// The fixture's own lock file has to go, because create_symlink fails when the name is already
// taken.
void plain_crate_without_lock(const fs::path& folder) {
    copy_fixture("plain_crate", folder);
    fs::remove(folder / "Cargo.lock");
}

constexpr std::string_view lock_refusal =
    "The project's Cargo.lock is a link to a file outside its folder ({}); the build would write there, so it was not "
    "started.";

INSTANTIATE_TEST_SUITE_P(
    Links, LinkedWrites,
    ::testing::Values(
        LinkedWrite{"lock_linked_to_a_missing_file_outside",
                    [](const fs::path& test) {
                        plain_crate_without_lock(test / "clone");
                        // The folder exists and only the file is missing, so a write through the
                        // link would succeed and be noticed by the check afterwards.
                        fs::create_directories(test / "outside");
                        fs::create_symlink(test / "outside" / "Cargo.lock", test / "clone" / "Cargo.lock");
                    },
                    std::string(lock_refusal), "outside/Cargo.lock", "outside/Cargo.lock", std::nullopt, false},
        LinkedWrite{"lock_linked_to_a_file_outside_by_a_relative_link",
                    [](const fs::path& test) {
                        plain_crate_without_lock(test / "clone");
                        write_text(test / "kept.lock", "the player's own file\n");
                        // A relative target is resolved from the folder that holds the link:
                        // "../kept.lock" in clone is kept.lock in the test folder.
                        fs::create_symlink("../kept.lock", test / "clone" / "Cargo.lock");
                    },
                    std::string(lock_refusal), "kept.lock", "kept.lock", "the player's own file\n", false},
        LinkedWrite{"lock_linked_inside_the_clone",
                    [](const fs::path& test) {
                        plain_crate_without_lock(test / "clone");
                        fs::create_directories(test / "clone" / "locks");
                        // The target does not exist yet. The build must create it through the
                        // link, which is why the row expects clone/locks/Cargo.lock to exist
                        // afterwards.
                        fs::create_symlink("locks/Cargo.lock", test / "clone" / "Cargo.lock");
                    },
                    "", "", "clone/locks/Cargo.lock", std::nullopt, true}),
    [](const ::testing::TestParamInfo<LinkedWrite>& row) { return row.param.name; });

}  // namespace
}  // namespace kelvoranth::install
