// The cargo build's decisions against a fake cargo: the metadata's failure
// sentences, which package build is asked for, when the build runs again
// without --locked, and what a workspace build records or refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cargo_fixture.h"
#include "install/cargo_build.h"
#include "platform/child_process.h"
#include "records/rust_install.h"
#include "support/row_name.h"
#include "support/temp_dir.h"

namespace kelvoranth::install {
namespace {

using namespace cargo_testing;

struct MetadataFailure {
    std::string name;
    std::string script;  // the fake cargo's body; empty: no program at all
    std::string error;   // "{cargo}" stands for the fake's path
};

class ReadCargoMetadata : public ::testing::TestWithParam<MetadataFailure> {};

// The program is a small shell script written for the row, so its exit code and output are known
// exactly.
TEST_P(ReadCargoMetadata, FailsWithCargosOwnWordsOrOneSentence) {
    const MetadataFailure& row = GetParam();
    testing::TempDir dir;
    const fs::path cargo = dir.path() / "cargo";
    // With no script nothing is written, and the path handed over below names a program that does
    // not exist. That is how the row for a missing cargo gets its os error 2.
    if (!row.script.empty()) write_program(cargo, row.script);
    records::ToolState state;
    // The cargo to run comes from the tool state, so the fake is put there and a real cargo on
    // this machine plays no part.
    state.replace_tools(records::FoundTools{std::nullopt, cargo, true}, [] {});

    const auto metadata = read_cargo_metadata(state, dir.path());
    // Must stop the test on a success, because error() may only be called when there is no value.
    ASSERT_FALSE(metadata);
    std::string expected = row.error;
    if (const auto at = expected.find("{cargo}"); at != std::string::npos) expected.replace(at, 7, cargo.string());
    EXPECT_EQ(metadata.error(), expected);
}

// The shell's printf turns \377 into the byte FF, which is never valid UTF-8, so the message shows
// the replacement character, the bytes EF BF BD. That row also prints {} to standard output, which
// is ignored because the exit code is 101. In the signal row the shell kills itself and leaves no
// exit code at all. The output that is not JSON comes with a success, so there the reader's own
// sentence is the reason.
INSTANTIATE_TEST_SUITE_P(
    Runs, ReadCargoMetadata,
    ::testing::Values(
        // Cargo's words are the reason, also when it said none.
        MetadataFailure{"silent_failure", "exit 3\n", ""},
        MetadataFailure{"only_white_space_on_standard_error", "printf ' \\n\\t\\n' >&2; exit 101\n", ""},
        MetadataFailure{"ended_by_a_signal", "kill -9 $$\n", ""},
        MetadataFailure{"cargo_words_trimmed_and_repaired",
                        "echo '{}'; printf '  error: could not find `Cargo.toml` in \\377\\n\\n' >&2; exit 101\n",
                        "error: could not find `Cargo.toml` in \xEF\xBF\xBD"},
        MetadataFailure{"output_not_json", "echo 'warning: not json'\n",
                        "Could not read Cargo metadata: expected value at line 1 column 1"},
        MetadataFailure{"cargo_missing", "", "Could not run Cargo metadata: No such file or directory (os error 2)"}),
    kv_test::RowName{});

// The package and its only binary share one name, so -p quastel is enough unless something else
// asks for the binary.
constexpr std::string_view runtime_metadata =
    R"({"packages":[{"id":"quastel 0.1.0","name":"quastel","features":{},
        "targets":[{"kind":["bin"],"name":"quastel"}]}],"workspace_default_members":["quastel 0.1.0"]})";
// The binary is called quastel-app, unlike its package, so the build has to name it with --bin.
// The second package has only a library and cannot be the program.
constexpr std::string_view named_runtime_metadata =
    R"({"packages":[{"id":"quastel 0.1.0","name":"quastel","targets":[{"kind":["bin"],"name":"quastel-app"}]},
        {"id":"loader 0.1.0","name":"quastel-loader","targets":[{"kind":["lib"],"name":"loader"}]}],
        "workspace_default_members":["quastel 0.1.0"]})";
// Has no package called quastel, so the build takes the whole workspace and learns the program
// from cargo's messages.
constexpr std::string_view workspace_metadata =
    R"({"packages":[{"id":"hello 0.1.0","name":"hello","targets":[{"kind":["bin"],"name":"hello"}]}],
        "workspace_default_members":["hello 0.1.0"]})";

class FakeBuild : public ::testing::Test {
protected:
    // Writes a manifest without members and no Cargo.lock; a test that needs either adds it before
    // build().
    void SetUp() override {
        fs::create_directories(cargo_.clone());
        write_text(cargo_.clone() / "Cargo.toml", "[workspace]\n");
    }

    // The runtime's workspace: its manifest names the member its metadata lists.
    void runtime_workspace(std::string_view metadata) const {
        write_text(cargo_.clone() / "Cargo.toml", "[workspace]\nmembers = [\"quastel\"]\n");
        cargo_.set("metadata.json", metadata);
    }

    // Sets only the project's repo and leaves the rest at its defaults, so the differences between
    // the tests come from the clone and the fake cargo.
    std::expected<void, std::string> build(const JobTools& tools) const {
        records::Project project;
        project.repo = "maker/game";
        return cargo_build_project(tools, project, cargo_.clone(), cargo_.build_folder(), false, false);
    }

    // The line the fake writes to the job's log for a build. The tail holds what differs between
    // the tests and must start with a space.
    [[nodiscard]] std::string build_line(std::string_view tail) const {
        return "fake cargo build --profile release --target-dir " + cargo_.build_folder().string() + std::string(tail);
    }

    [[nodiscard]] std::string record_text() const {
        return read_text(records::rust_install_path(cargo_.build_folder()));
    }

    FakeCargo cargo_;
};

// The package name alone would lead to the wrong file, so the name of the binary has to come from
// the metadata.
TEST_F(FakeBuild, ARuntimeBinaryOfAnotherNameIsAskedForAndRecordedEvenForRelease) {
    runtime_workspace(named_runtime_metadata);
    // Tells the fake which file its build makes; without it the build fails, as
    // AMissingProgramIsNamed shows.
    cargo_.set("program", (cargo_.build_folder() / "release" / "quastel-app").string());
    const JobTools tools = cargo_.job_tools();
    const auto built = build(tools);
    // The text after << is only evaluated when the assertion fails, so error() is not called on a
    // success.
    ASSERT_TRUE(built) << built.error();
    EXPECT_EQ(lines_starting(log_of(tools), "fake cargo"),
              std::vector<std::string>{build_line(" -p quastel --bin quastel-app")})
        << "no --locked without a Cargo.lock";
    // The path is recorded relative to the build folder, with the profile's folder in front.
    EXPECT_EQ(record_text(), R"({"executable":"release/quastel-app","quastel":true})");
}

// The same metadata without the script gives only -p quastel, as the stale lock test shows; here
// --bin quastel is added.
TEST_F(FakeBuild, APlayScriptInTheReadmeAsksForTheRuntimeBinary) {
    write_text(cargo_.clone() / "README.md",
               "Build it:\n\n    cargo build --release --bin quastel\n\n"
               "Then play:\n\n    pwsh ./scripts/play-3070.ps1\n");
    write_text(cargo_.clone() / "scripts" / "play-3070.ps1", "# play\n");
    // A lock file in the clone is what brings --locked into the command.
    write_text(cargo_.clone() / "Cargo.lock", "version = 4\n");
    runtime_workspace(runtime_metadata);
    cargo_.set("program", (cargo_.build_folder() / "release" / "quastel").string());
    const JobTools tools = cargo_.job_tools();
    ASSERT_TRUE(build(tools));
    EXPECT_EQ(lines_starting(log_of(tools), "fake cargo"),
              std::vector<std::string>{build_line(" --locked -p quastel --bin quastel")});
}

// No program is set, so cargo ends without an error but leaves no file. The build must look for
// the file itself and not rely on the exit code.
TEST_F(FakeBuild, AMissingProgramIsNamed) {
    runtime_workspace(runtime_metadata);
    const auto built = build(cargo_.job_tools());
    ASSERT_FALSE(built);
    EXPECT_EQ(built.error(), "the build made no " + (cargo_.build_folder() / "release" / "quastel").string());
}

// Only the lines of the build's own run may decide about a retry. The job's log can already hold
// the same message from earlier, and searching all of it would start a second, pointless build.
TEST_F(FakeBuild, AStaleLockMessageLoggedBeforeTheBuildDoesNotMakeItRunAgain) {
    write_text(cargo_.clone() / "Cargo.lock", "version = 4\n");
    runtime_workspace(runtime_metadata);
    // A compile error, which running without --locked would not cure.
    cargo_.set("fail", "error[E0308]: mismatched types\n");
    const JobTools tools = cargo_.job_tools();
    ASSERT_TRUE(jobs::append_job_line(*tools.target.job,
                                      "error: cannot update the lock file because --locked was passed to prevent this"));
    const auto built = build(tools);
    ASSERT_FALSE(built);
    EXPECT_EQ(built.error(), platform::program_debug_text(cargo_.cargo()) + " ended with exit code: 101");
    EXPECT_EQ(lines_starting(log_of(tools), "fake cargo").size(), 1U);
    EXPECT_TRUE(lines_starting(log_of(tools), "The project's Cargo.lock").empty());
}

TEST_F(FakeBuild, AStaleLockRunsTheSameBuildOnceMoreWithoutLocked) {
    write_text(cargo_.clone() / "Cargo.lock", "version = 4\n");
    runtime_workspace(runtime_metadata);
    // This failure strikes only while --locked is passed, so the second run gets through.
    cargo_.set("fail-locked",
               "error: cannot update the lock file /x/Cargo.lock because --locked was passed to "
               "prevent this\nhelp: remove the --locked flag\n");
    cargo_.set("program", (cargo_.build_folder() / "release" / "quastel").string());
    const JobTools tools = cargo_.job_tools();
    const auto built = build(tools);
    ASSERT_TRUE(built) << built.error();
    const std::vector<std::string> log = log_of(tools);
    // The two commands differ only in --locked: the package choice must survive the retry.
    EXPECT_EQ(lines_starting(log, "fake cargo"),
              (std::vector<std::string>{build_line(" --locked -p quastel"), build_line(" -p quastel")}));
    // Counts the exact line, so the notice must appear once and not once for each run.
    EXPECT_EQ(std::ranges::count(log,
                                 "The project's Cargo.lock is out of date with its Cargo.toml (its maker did not "
                                 "update it), so the build runs again without --locked."),
              1);
}

// Without the runtime the metadata runs beside the build; its failure is
// still the build's, in its own words.
TEST_F(FakeBuild, AWorkspaceFailsWithTheMetadatasWordsWhenItCannotBeRead) {
    cargo_.set("metadata.json", "warning: not json");
    cargo_.set("program", (cargo_.build_folder() / "release" / "hello").string());
    const auto built = build(cargo_.job_tools());
    ASSERT_FALSE(built);
    EXPECT_EQ(built.error(), "Could not read Cargo metadata: expected value at line 1 column 1");
}

struct ChoiceCase {
    std::string name;
    std::vector<std::string> executables;  // "{build}" stands for the build folder
    // Read as the record when succeeds is true and as the error when it is false.
    std::string outcome;                   // the record's text, or the error
    bool succeeds = true;
};

// Uses WithParamInterface because FakeBuild already derives from Test; TestWithParam would bring
// in a second Test base.
class WorkspaceProgram : public FakeBuild, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(WorkspaceProgram, IsRecordedBelowTheBuildFolderOrRefused) {
    cargo_.set("metadata.json", workspace_metadata);
    std::string artifacts;
    // Takes a copy, because the row is const and the placeholder is replaced in place.
    for (std::string executable : GetParam().executables) {
        // The 7 is the length of {build}. The folder's path is only known once the test runs, so
        // the table cannot hold it.
        if (const auto at = executable.find("{build}"); at != std::string::npos)
            executable.replace(at, 7, cargo_.build_folder().string());
        // One JSON object on each line, as cargo prints them. The package id has to be the one in
        // workspace_metadata for the artifact to belong to the workspace.
        artifacts += R"({"reason":"compiler-artifact","package_id":"hello 0.1.0","target":{"name":"hello"},)"
                     R"("executable":")" +
                     executable + "\"}\n";
    }
    cargo_.set("artifacts", artifacts);
    // No program is set in this test, so it makes the build folder itself.
    fs::create_directories(cargo_.build_folder());
    const JobTools tools = cargo_.job_tools();
    const auto built = build(tools);
    if (GetParam().succeeds) {
        ASSERT_TRUE(built) << built.error();
        EXPECT_EQ(record_text(), GetParam().outcome);
    } else {
        ASSERT_FALSE(built);
        EXPECT_EQ(built.error(), GetParam().outcome);
    }
    // Holds for the refused row too: the program is judged after one full build, and a refusal
    // does not start another.
    EXPECT_EQ(lines_starting(log_of(tools), "fake cargo"),
              std::vector<std::string>{build_line(" --workspace --message-format=json-render-diagnostics")});
}

// With hello2 reported first and hello second, hello is recorded, so the choice does not hang on
// the order in which cargo finishes. A build without any program is still a success and records
// null. A path outside is refused, since the record holds paths relative to the build folder.
INSTANTIATE_TEST_SUITE_P(Artifacts, WorkspaceProgram,
                         ::testing::Values(ChoiceCase{"below_the_build_folder",
                                                      {"{build}/release/hello"},
                                                      R"({"executable":"release/hello","quastel":false})"},
                                           ChoiceCase{"smaller_path_wins",
                                                      {"{build}/release/hello2", "{build}/release/hello"},
                                                      R"({"executable":"release/hello","quastel":false})"},
                                           ChoiceCase{"no_program_built", {}, R"({"executable":null,"quastel":false})"},
                                           ChoiceCase{"outside_the_build_folder",
                                                      {"/elsewhere/release/hello"},
                                                      "Cargo reported an executable outside the install folder",
                                                      false}),
                         kv_test::RowName{});

}  // namespace
}  // namespace kelvoranth::install
