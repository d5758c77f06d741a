// The build-tools fix (install, look again, ask git its version) and the
// rebuild of a missing program (the install body again, then the proofs),
// with the install and the tool look replaced by small stand-ins.
#include <gtest/gtest.h>

#include "diagnose/build_tools_fix.h"
#include "diagnose/fix_bench.h"
#include "diagnose/rebuild_program.h"
#include "launcher/jobs/job_run.h"
#include "platform/captured_run.h"
#include "records/release.h"

namespace kelvoranth::diagnose {
namespace {

namespace fs = std::filesystem;

using testing::FixBench;
using testing::write_file;

// Returns the path so that a script can be written right inside a table row. The permissions
// replace the whole mode: the owner may read, write and run the file, and nobody else may do
// anything with it.
fs::path script(const fs::path& file, std::string_view body) {
    write_file(file, "#!/bin/sh\n" + std::string(body) + "\n");
    fs::permissions(file, fs::perms::owner_all);
    return file;
}

// Steps whose install succeeds without doing anything and whose look reports exactly `found`. The
// lambda keeps its own copy of `found`, since the steps are used after this function has returned.
BuildToolsSteps steps_finding(records::FoundTools found) {
    BuildToolsSteps steps;
    steps.install = [](Guarded<jobs::Job>&, const jobs::ChangeSignal&) -> std::expected<void, std::string> { return {}; };
    steps.discover = [found](records::ToolState& state) {
        // The look hands its result over twice, in the tool state and as the return value, so a
        // fix that reads either one sees the same tools.
        state.replace_tools(found, [] {});
        return found;
    };
    return steps;
}

// Asks the git on this machine, so the expected answer is not tied to one version. Gives an empty
// text when git cannot start, and cuts the line feeds and spaces at the end because the fix's
// sentence goes on with a full stop.
std::string git_answer() {
    platform::Command command;
    command.program = "git";
    command.args = {"--version"};
    auto run = platform::run_captured(command);
    if (!run) return "";
    std::string text = run->output;
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

TEST(BuildToolsFix, TheInstallersFailureIsTheAnswer) {
    FixBench bench;
    // The look would report no tools at all. An answer that lists missing tools would therefore
    // show that the fix went on after the failed install.
    BuildToolsSteps steps = steps_finding({});
    steps.install = [](Guarded<jobs::Job>&, const jobs::ChangeSignal&) -> std::expected<void, std::string> {
        return std::unexpected(std::string("The installer stopped."));
    };
    records::ToolState tools;
    const FixResult result = build_tools_fix(*bench.context.job, bench.context.changed, tools, steps);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "The installer stopped.");
}

TEST(BuildToolsFix, CompleteToolsAnswerWithTheVersionGitGives) {
    FixBench bench;
    const std::string prefix = "Git, Rust and the C++ build tools are installed and answer. The installed git is ";
    struct Case {
        std::string name;
        std::optional<fs::path> git;
        std::string version;
    };
    // In every row the tools count as found, so the fix succeeds and only the version part
    // differs. Output of nothing but white space leaves that part empty. A git that exits with an
    // error or cannot start is called just "git", even if it printed a version before failing.
    const std::vector<Case> cases = {
        {"the real git", fs::path("git"), git_answer()},
        {"white space only", script(bench.root / "blank-git", "printf '  \\n\\t'"), ""},
        {"a failing git", script(bench.root / "failing-git", "echo 'git version 9'; exit 1"), "git"},
        {"a git that cannot start", bench.root / "no-such-git", "git"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new state for each row, so no row can be answered from the tools an earlier one
        // stored.
        records::ToolState tools;
        const FixResult result = build_tools_fix(*bench.context.job, bench.context.changed, tools,
                                                 steps_finding({c.git, fs::path("cargo"), true}));
        ASSERT_TRUE(result) << result.error();
        EXPECT_EQ(*result, prefix + c.version + ".");
    }
    // Shows that the first row compared a real version and not two empty texts.
    ASSERT_FALSE(git_answer().empty()) << "git is on this machine";
}

TEST(BuildToolsFix, ToolsStillMissingAreNamedWithTheirPages) {
    FixBench bench;
    records::ToolState tools;
    // The three values stand for git, cargo and whether the C++ build tools are there. Only the
    // missing ones may be named, separated by a comma in the list and by a semicolon between the
    // install hints.
    FixResult result = build_tools_fix(*bench.context.job, bench.context.changed, tools,
                                       steps_finding({std::nullopt, std::nullopt, true}));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(),
              "these tools still do not answer: Git, Rust. Install Git from https://git-scm.com/download/win; Rust "
              "from https://rustup.rs by hand, then press Fix again. A winget install can report success while the "
              "tool does not run.");
    // The opposite case on the same tool state. Git and Rust were missing a moment ago and must
    // not be named again, so the new look has to win over the stored one.
    result = build_tools_fix(*bench.context.job, bench.context.changed, tools,
                             steps_finding({fs::path("git"), fs::path("cargo"), false}));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(),
              "these tools still do not answer: C++ build tools. Install C++ build tools from "
              "https://visualstudio.microsoft.com/visual-cpp-build-tools/ by hand, then press Fix again. A winget "
              "install can report success while the tool does not run.");
}

// Runs the rebuild with the install job's body swapped for a small function, so each test decides
// what the install leaves on disk and what it reports.
class RebuildTest : public ::testing::Test {
protected:
    // The install stand-in writes what `make_program` says and records the
    // update flag it was given.
    void install_with(std::function<std::expected<void, std::string>(const fs::path& build)> make_program) {
        // The table of bodies is shared with the bench, so the rebuild calls what is stored here.
        // A second call replaces the first body, which the failure test uses to go through several
        // installs.
        services_->bodies[static_cast<std::size_t>(jobs::KindId::Install)] =
            [this, make_program](jobs::JobContext& context) -> jobs::Outcome {
            ++installs;
            saw_update = context.update;
            return make_program(context.services->workspace->target_dir(context.project.repo));
        };
    }
    FixBench bench;
    // Must stay below `bench`: members are initialised in the order they are declared, and this
    // one is read from it.
    std::shared_ptr<jobs::JobServices> services_ = bench.services;
    int installs = 0;
    // Starts as true, so that a false afterwards proves the body ran and was told not to update.
    bool saw_update = true;
};

TEST_F(RebuildTest, AProgramThatIsThereNeedsNothing) {
    bench.install_program("game", false);
    install_with([](const fs::path&) -> std::expected<void, std::string> { return {}; });
    const FixResult result = rebuild_missing_program(bench.context);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, "The build and its program are still there.");
    EXPECT_EQ(installs, 0);
    EXPECT_TRUE(bench.log().empty());
    // The stage is still empty, so the look at the program comes before the job is marked as
    // rebuilding.
    EXPECT_EQ(bench.job().stage, "");
}

TEST_F(RebuildTest, ASourceBuildMustAnswerVersion) {
    for (const auto& [exit_code, answers] : {std::pair{0, true}, std::pair{1, false}}) {
        SCOPED_TRACE(exit_code);
        // Clears what the first pass built, so both passes start from the same state.
        fs::remove_all(bench.build_dir());
        const fs::path program = bench.install_program("game", false);
        // Only the program file goes. The rest of the installed build stays, which is the damage
        // this fix is meant for.
        fs::remove(program);
        install_with([&, code = exit_code](const fs::path&) -> std::expected<void, std::string> {
            // The script gives the wanted code only when its first argument is exactly --version,
            // and 7 otherwise. In the first pass, success therefore needs a start with that very
            // argument; in the second, exit code 1 must count as no answer.
            script(program, "[ \"$1\" = --version ] && exit " + std::to_string(code) + "; exit 7");
            return {};
        });
        const FixResult result = rebuild_missing_program(bench.context);
        EXPECT_EQ(bench.job().stage, "Rebuilding the missing program");
        EXPECT_FALSE(saw_update) << "the program's record names a file that is gone";
        if (answers) {
            ASSERT_TRUE(result) << result.error();
            EXPECT_EQ(*result, "Rebuilt and checked that " + program.string() + " answers.");
        } else {
            ASSERT_FALSE(result);
            EXPECT_EQ(result.error(), program.string() + " was rebuilt but did not answer --version.");
        }
    }
}

TEST_F(RebuildTest, AReleaseInstallIsNotStarted) {
    const fs::path program = bench.install_program("game", false);
    fs::remove(program);
    // This file appears only if the installed program is run, since the script does nothing but
    // create it.
    const fs::path marker = bench.root / "started";
    install_with([&](const fs::path& build) -> std::expected<void, std::string> {
        script(program, "touch '" + marker.string() + "'");
        // The release record in the build folder sets this case apart from the source build above.
        // With it the rebuild only reports the program as installed and must not start it to ask
        // for a version.
        return release::write_record_file(build, release::Record{"v2", "game.zip", release::InstallKind::zip, {}});
    });
    const FixResult result = rebuild_missing_program(bench.context);
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(*result, "Installed again from its release: " + program.string() + ".");
    EXPECT_FALSE(fs::exists(marker));
}

TEST_F(RebuildTest, FailuresOfTheInstallAndAProgramStillMissing) {
    const fs::path program = bench.install_program("game", false);
    fs::remove(program);
    install_with([](const fs::path&) -> std::expected<void, std::string> {
        return std::unexpected(std::string("cargo could not build it."));
    });
    FixResult result = rebuild_missing_program(bench.context);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "cargo could not build it.");

    // This install claims success but writes nothing. The rebuild must look for the file itself
    // instead of believing the report.
    install_with([](const fs::path&) -> std::expected<void, std::string> { return {}; });
    result = rebuild_missing_program(bench.context);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "The build finished, but its program is not at " + program.string() +
                                  ". Check whether antivirus removed it, then press Fix and verify again.");

    // With no body stored there is nothing to call, so the rebuild has to check for that first and
    // answer with the common "not available" text.
    services_->bodies[static_cast<std::size_t>(jobs::KindId::Install)] = nullptr;
    result = rebuild_missing_program(bench.context);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), jobs::not_available_text);
}

}  // namespace
}  // namespace kelvoranth::diagnose
