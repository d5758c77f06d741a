// Installing the build tools: the decisions with the PC's answers and the
// program runs given by the test, then the tools-install task on this
// machine, where there is no package manager, against fake Rust tools.
#include "install/build_tools_install.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "install/fake_rust_tools.h"

namespace kelvoranth::install {
namespace {

using fakes::FakeRustTools;
using Found = records::FoundTools;

// The values are Git, Cargo and the C++ build tools, in that order. A path that is not set means
// the tool is missing, so a plain Found{} lacks all three.
const Found everything{fs::path("git"), fs::path("cargo"), true};
const Found no_cpp{fs::path("git"), fs::path("cargo"), false};
const Found no_git_no_cpp{std::nullopt, fs::path("cargo"), false};
// A missing Cargo alone does not put Rust in the plan: with rustup present it is left out and a
// repair is tried instead.
const Found no_cargo{fs::path("git"), std::nullopt, true};

// A PC that answers from the test's lists (the last answer repeats) and a
// runner that records each command and answers in turn.
struct ScriptedPc {
    // Has no default answer. next() takes the front of the deque, which is undefined on an empty
    // one, so a test fills this before install().
    std::deque<Found> discoveries;
    bool rustup = false;
    // Starts with one answer, an empty list, which stands for no part missing. An empty deque
    // would leave next() nothing to return.
    std::deque<std::vector<std::string>> msvc_parts{{}};
    std::optional<platform::InstallerCommand> installer;
    platform::SetupResult setup_result = 0U;
    bool tools_arrive = true;
    bool has_package_manager = true;
    bool winget = true;
    // A default outcome holds a value and so counts as a success; failures are made with failed().
    std::deque<runner::RunOutcome> run_results{runner::RunOutcome{}};

    // These four record what the install asked for, so a test can also check that something was
    // not asked.
    std::vector<std::string> runs;
    int repairs = 0;
    int winget_probes = 0;
    int setups = 0;

    // Copies the front answer before dropping it, and drops it only while another is left: {a, b}
    // answers a, b, b, b. A test therefore lists only the answers that change.
    template <class T>
    static T next(std::deque<T>& answers) {
        T answer = answers.front();
        if (answers.size() > 1) answers.pop_front();
        return answer;
    }

    // The functions hold a pointer to this object, so it must stay alive and in place while the
    // system is used. They read the fields when called, except has_package_manager, which is
    // copied here and must be set before.
    ToolsInstallSystem system() {
        ToolsInstallSystem system;
        system.discover = [this] { return next(discoveries); };
        system.rustup_present = [this] { return rustup; };
        system.repair_rust = [this]() -> std::expected<void, std::string> {
            ++repairs;
            return {};
        };
        system.missing_msvc_parts = [this] { return next(msvc_parts); };
        system.installer_command = [this] { return installer; };
        // The command itself is dropped here; the tests see it through the job's log.
        system.run_setup_elevated = [this](const platform::InstallerCommand&) {
            ++setups;
            return setup_result;
        };
        system.wait_for_build_tools = [this] { return tools_arrive; };
        system.has_package_manager = has_package_manager;
        system.winget_runs = [this] {
            ++winget_probes;
            return winget;
        };
        system.run_logged = [this](const platform::Command& command) {
            // Joins the program and its arguments with single spaces and no quotes, so the
            // recorded line does not show where an argument that holds spaces begins or ends.
            std::string line = command.program.string();
            for (const std::string& arg : command.args) line += " " + arg;
            runs.push_back(line);
            return next(run_results);
        };
        return system;
    }
};

const std::string git_install =
    "winget install --id Git.Git --exact --source winget --accept-package-agreements --accept-source-agreements --silent";
const std::string rust_install =
    "winget install --id Rustlang.Rustup --exact --source winget --accept-package-agreements "
    "--accept-source-agreements --silent";
// Here winget gets --override in place of --silent: the options after it are meant for the Visual
// Studio installer, not for winget.
const std::string cpp_install =
    "winget install --id Microsoft.VisualStudio.2022.BuildTools --exact --source winget --accept-package-agreements "
    "--accept-source-agreements --override --wait --passive --norestart --add "
    "Microsoft.VisualStudio.Workload.VCTools --add Microsoft.VisualStudio.Component.VC.Tools.x86.x64 "
    "--includeRecommended";

// The failure carries only this text, so an exit code such as 1618 has to be read out of it.
runner::RunOutcome failed(std::string text) { return std::unexpected(std::move(text)); }

class BuildToolsPlan : public ::testing::Test {
protected:
    // Turns both results into one string, so a failed comparison prints the reason. Each call
    // builds a new system, but the answers left in pc, the counters and the log carry over from an
    // earlier call in the same test.
    std::string install() {
        const auto outcome = install_build_tools(tools_, pc.system());
        return outcome ? "(success)" : outcome.error();
    }
    std::vector<std::string> log() const { return fakes::log_of(tools_); }

    ScriptedPc pc;

private:
    testing::TempDir data_;
    JobTools tools_{runner::RunTarget{jobs::make_job(), jobs::ChangeSignal{}, nullptr, {}},
                    std::make_shared<records::ToolState>(), false, nullptr, std::nullopt};
};

// The order is fixed as Git, C++ build tools, Rust, and the install runs its commands in that
// order. With rustup present Rust drops out, although Cargo is missing.
TEST(BuildToolsPlanItems, FollowWhatIsMissingInTheirOrder) {
    const auto labels = [](const Found& found, bool rustup) {
        std::vector<std::string> out;
        for (const ToolInstallStep& step : build_tools_plan(found, rustup)) out.push_back(step.label);
        return out;
    };
    EXPECT_EQ(labels(everything, false), std::vector<std::string>{});
    // The extra parentheses keep the macro from splitting the braces at their commas.
    EXPECT_EQ(labels(Found{}, false), (std::vector<std::string>{"Git", "C++ build tools", "Rust"}));
    EXPECT_EQ(labels(Found{}, true), (std::vector<std::string>{"Git", "C++ build tools"}));
    EXPECT_EQ(labels(no_cargo, false), std::vector<std::string>{"Rust"});
}

TEST_F(BuildToolsPlan, AllPresentStartsNothingAndLogsNothing) {
    pc.discoveries = {everything};
    EXPECT_EQ(install(), "(success)");
    EXPECT_TRUE(pc.runs.empty());
    EXPECT_EQ(pc.winget_probes, 0);
    EXPECT_TRUE(log().empty());
}

// The change goes through the Visual Studio Installer alone, so winget is not even probed.
TEST_F(BuildToolsPlan, VisualStudioModifiedWith3010WithoutAnyWinget) {
    pc.discoveries = {no_cpp, everything};
    // The first answer supplies the parts named in the log; the empty one is there for a second
    // look, after the change.
    pc.msvc_parts = {{"the MSVC x64 libraries", "a Windows SDK"}, {}};
    pc.installer = platform::InstallerCommand{"vs_installer.exe", "modify --add VC"};
    // 3010 is the Windows Installer's code for a success that needs a restart, so it must not
    // count as a failure.
    pc.setup_result = 3010U;
    EXPECT_EQ(install(), "(success)");
    EXPECT_EQ(pc.winget_probes, 0);
    EXPECT_TRUE(pc.runs.empty());
    EXPECT_EQ(log(), (std::vector<std::string>{
                         "The C++ build tools are missing: the MSVC x64 libraries, a Windows SDK.",
                         "== Installing C++ build tools (this can take a while)",
                         "Visual Studio is installed without the C++ libraries or the Windows SDK; adding them: "
                         "vs_installer.exe modify --add VC"}));
}

// With only the C++ tools missing, a cancelled change ends the install: no winget command follows,
// and the user gets the code with its meaning.
TEST_F(BuildToolsPlan, VisualStudioCancelled1602FailsWithTheReason) {
    pc.discoveries = {no_cpp};
    pc.msvc_parts = {{"a Windows SDK"}};
    pc.installer = platform::InstallerCommand{"vs_installer.exe", "modify"};
    pc.setup_result = 1602U;
    EXPECT_EQ(install(),
              "The Visual Studio Installer could not add the C++ build tools (code 1602): the change was cancelled, or "
              "Windows' permission prompt was declined. Press Fix and verify again and choose Yes when Windows asks.");
    EXPECT_EQ(log().back(), "The Visual Studio Installer ended with code 1602.");
    EXPECT_TRUE(pc.runs.empty());
}

TEST_F(BuildToolsPlan, AFailedModifyIsDroppedWhenGitIsMissingTooAndWingetInstallsBoth) {
    // The first three looks find Git and the C++ tools missing, and every look from the fourth on
    // finds everything.
    pc.discoveries = {no_git_no_cpp, no_git_no_cpp, no_git_no_cpp, everything};
    pc.msvc_parts = {{"a Windows SDK"}, {"a Windows SDK"}, {}};
    pc.installer = platform::InstallerCommand{"vs_installer.exe", "modify"};
    // The result is unsigned, so the negative code wraps round: 4294967296 - 1073720687 =
    // 3221246609. Both setups return it, and the install still succeeds.
    pc.setup_result = static_cast<std::uint32_t>(-1073720687);
    EXPECT_EQ(install(), "(success)");
    EXPECT_EQ(pc.runs, (std::vector<std::string>{git_install, cpp_install}));
    EXPECT_EQ(pc.setups, 2) << "the installer runs again after the winget install of the C++ build tools";
}

TEST_F(BuildToolsPlan, AlreadyInstalledGitIsDoneAndTheNextItemFollows) {
    // The single answer repeats, so Git and Cargo look missing even after both commands. The
    // success here rests on the commands, not on a last look.
    pc.discoveries = {Found{std::nullopt, std::nullopt, true}};
    // This code is taken as already installed: Git is not tried again and the plan goes on to
    // Rust.
    pc.run_results = {failed("winget ended with exit code: 0x8a15002b"), runner::RunOutcome{}};
    EXPECT_EQ(install(), "(success)");
    EXPECT_EQ(pc.runs, (std::vector<std::string>{git_install, rust_install}));
    EXPECT_EQ(log(), (std::vector<std::string>{"== Installing Git (this can take a while)",
                                               "Git is already installed; checking it.",
                                               "== Installing Rust (this can take a while)"}));
}

// An unknown code is worth one retry after a source update. The second attempt is judged by its
// own code, so 1618 gives the sentence about a running installation and not the one about the
// first failure.
TEST_F(BuildToolsPlan, AnUnknownFailureThen1618IsTheBusySentence) {
    pc.discoveries = {Found{std::nullopt, fs::path("cargo"), true}};
    pc.run_results = {failed("winget ended with exit code: 7"), runner::RunOutcome{},
                      failed("winget ended with exit code: 1618")};
    EXPECT_EQ(install(),
              "Git: another installation is running, or Windows needs a restart first (winget ended with exit code: "
              "1618). Let it finish (or restart Windows), then press Install again.");
    EXPECT_EQ(pc.runs, (std::vector<std::string>{git_install, "winget source update", git_install}));
    // Kept in a variable because log() returns a new vector on each call, and find and end must
    // refer to the same one.
    const std::vector<std::string> lines = log();
    EXPECT_NE(std::ranges::find(lines, "Git: winget failed (winget ended with exit code: 7); retrying once."),
              lines.end());
}

TEST_F(BuildToolsPlan, TwoUnknownFailuresForRustAskForAnInstallByHand) {
    pc.discoveries = {no_cargo};
    // In order: the first install, the source update, the source reset and the second install. The
    // reset is run because the update failed too; in the test above the update succeeds and no
    // reset follows.
    pc.run_results = {failed("winget ended with exit code: 7"), failed("winget ended with exit code: 1"),
                      runner::RunOutcome{}, failed("winget ended with exit code: 9")};
    EXPECT_EQ(install(),
              "Rust: winget ended with exit code: 9. Install Rust by hand from https://rustup.rs and press Fix again.");
    EXPECT_EQ(pc.runs, (std::vector<std::string>{rust_install, "winget source update", "winget source reset --force",
                                                 rust_install}));
}

TEST_F(BuildToolsPlan, WithoutWingetOrAPackageManagerNothingIsInstalled) {
    pc.discoveries = {no_cargo};
    // A package manager is expected here but winget does not run. The sentence then names all
    // three tools, although only Rust is missing.
    pc.winget = false;
    EXPECT_EQ(install(),
              "winget (the Windows package manager) is not on this PC. Install them by hand: git-scm.com, rustup.rs "
              "and the Visual Studio Build Tools (Desktop development with C++).");
    // The second half uses the same pc. Without a package manager the sentence lists the labels of
    // the plan instead of the fixed text.
    pc.has_package_manager = false;
    pc.discoveries = {Found{}};
    // Keeps Rust out of the plan, so only Git and the C++ build tools are named.
    pc.rustup = true;
    EXPECT_EQ(install(),
              "Installing Git, C++ build tools is not available on this system: install them by hand, then press "
              "Install missing tools again.");
    EXPECT_TRUE(pc.runs.empty());
}

// Cargo is missing but rustup is there, so the plan is empty. Asking for a package manager first
// would end in an error here, and the repair would not get its second try.
TEST_F(BuildToolsPlan, AnEmptyPlanAsksNoPackageManagerSoTheFinalRepairRuns) {
    pc.discoveries = {no_cargo};
    pc.rustup = true;
    pc.has_package_manager = false;
    pc.winget = false;
    EXPECT_EQ(install(), "(success)");
    EXPECT_EQ(pc.repairs, 2);
    EXPECT_EQ(pc.winget_probes, 0);
}

TEST(ToolsInstallTask, WithoutAPackageManagerTheJobEndsNotInstalled) {
    const FakeRustTools fake(FakeRustTools::Tools::none);
    const JobTools tools = fake.job_tools();
    (*tools.target.job->lock())->running = true;
    run_tools_install(tools, system_tools_install(tools));
    // Copies the job while the temporary lock is held, so the checks below read the copy without
    // holding it.
    const jobs::Job job = **tools.target.job->lock();
    EXPECT_FALSE(job.running);
    EXPECT_TRUE(job.failed);
    EXPECT_EQ(job.stage, "Tools not installed (see the log)");
    // The stage stays short, and the full reason must be the last line of the log. It names Rust
    // alone, so the look has to find Git and the C++ build tools.
    EXPECT_EQ(job.log.back(),
              "ERROR: Installing Rust is not available on this system: install them by hand, then press Install "
              "missing tools again.");
    EXPECT_TRUE(tools.target.changed.take());
}

TEST(ToolsInstallTask, RustupWithoutCargoIsRepairedForRealAndStillMissingIsTold) {
    const FakeRustTools fake;
    // Only Cargo goes; rustup stays, so the plan is empty and the lack of a package manager does
    // not matter.
    fs::remove(fake.bin() / "cargo");
    const JobTools tools = fake.job_tools();
    (*tools.target.job->lock())->running = true;
    run_tools_install(tools, system_tools_install(tools));
    const jobs::Job job = **tools.target.job->lock();
    EXPECT_TRUE(job.failed);
    // The install step reports no error in this case, so the task's own look afterwards has to
    // notice that Rust is still missing. That is why the stage differs from the one in the test
    // above.
    EXPECT_EQ(job.stage, "Still missing: Rust. A restart of Windows can help.");
    // The probe of each repair asks rustc; rustup answers as present.
    EXPECT_EQ(fake.calls_of("rustc", "-vV").size(), 2U);
}

}  // namespace
}  // namespace kelvoranth::install
