// The toolchain repair against fake rustc, cargo and rustup: the plan that
// rustup's complaint picks, the log it leaves, and each way it can end.
#include "install/toolchain_repair.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "install/fake_rust_tools.h"
#include "support/row_name.h"

namespace kelvoranth::install {
namespace {

using fakes::FakeRustTools;
using fakes::log_of;

// Built the same way as the probe's answer, since a successful repair returns the report of the
// rustc it asked afterwards.
const std::string rustc_report = std::string(fakes::rustc_report_output) + "\n" + std::string(fakes::rustc_report_error);
const std::string host_toolchain = "stable-x86_64-unknown-linux-gnu";

// rustup's calls other than the "--version" probes that find it.
std::vector<std::string> repair_commands(const FakeRustTools& fake) {
    // The entries carry no working folder, so they can be compared with plain command lines.
    // Leaving out the version probes makes an empty list mean that the repair itself ran nothing.
    std::vector<std::string> commands;
    for (const std::string& call : fake.calls_of("rustup", ""))
        if (!call.starts_with("rustup --version")) commands.push_back(call);
    return commands;
}

// Only the start of the sentence, because what follows can hold the free space of the drive the
// test runs on, which differs between machines.
std::string full_drive_start(const FakeRustTools& fake) {
    return "The drive with Rust's folder (" + fake.rustup_home().string() +
           ") is full: rustup could not unpack the Rust toolchain this project needs";
}

TEST(ToolchainRepair, InstallsAMissingToolchainAndLogsEachStep) {
    const FakeRustTools fake;
    const std::string complaint = "error: toolchain '" + host_toolchain + "' is not installed";
    // Makes the fake rustc fail with this text. A successful install lifts the failure, so the
    // probe after the repair gets the normal report.
    fake.set_state("rustc-error", complaint + "\n");
    const JobTools tools = fake.job_tools();

    const RepairOutcome outcome = repair_rust_toolchain(tools, fake.project());

    ASSERT_TRUE(outcome.has_value()) << outcome.error();
    EXPECT_EQ(*outcome, rustc_report);
    // The toolchain is merely absent, so it is installed directly with no uninstall before it,
    // under the full name from the complaint, host included.
    EXPECT_EQ(repair_commands(fake), std::vector<std::string>{"rustup toolchain install " + host_toolchain});
    // The complaint is logged without its final line break. The closing line appears only once a
    // second probe has succeeded.
    EXPECT_EQ(log_of(tools),
              (std::vector<std::string>{"== Repairing the Rust toolchain", "rustc did not answer: " + complaint,
                                        "installing " + host_toolchain, "The Rust toolchain answers again."}));
    const std::vector<std::string> calls = fake.calls();
    // calls() is used here because its entries end with the working folder, which the list from
    // repair_commands leaves out. The install has to run in the project.
    const auto install = std::find_if(calls.begin(), calls.end(),
                                      [](const std::string& call) { return call.starts_with("rustup toolchain"); });
    ASSERT_NE(install, calls.end());
    EXPECT_TRUE(install->ends_with(" in " + fake.project().string())) << *install;
}

// A damaged toolchain is first handed to rustup to uninstall. When that fails, the repair deletes
// the toolchain's folder itself and goes on to install, so a failed uninstall does not end the
// repair.
TEST(ToolchainRepair, RemovesTheDamagedFolderWhenRustupCannotUninstallIt) {
    const FakeRustTools fake;
    const std::string complaint = "error: missing manifest in toolchain '" + host_toolchain + "'";
    fake.set_state("rustc-error", complaint + "\n");
    fake.set_state("uninstall-fails", "");
    const fs::path damaged = fake.rustup_home() / "toolchains" / host_toolchain;
    // A file inside makes the folder non-empty, so deleting it has to take its contents along.
    fakes::write_text(damaged / "lib" / "librustc_driver.so", "half");
    // A second toolchain beside the damaged one shows that the deletion takes only the folder of
    // the named toolchain and not the whole toolchains folder.
    const fs::path neighbour = fake.rustup_home() / "toolchains" / "nightly-x86_64-unknown-linux-gnu";
    fs::create_directories(neighbour);
    const JobTools tools = fake.job_tools();

    const RepairOutcome outcome = repair_rust_toolchain(tools, fake.project());

    ASSERT_TRUE(outcome.has_value()) << outcome.error();
    EXPECT_EQ(*outcome, rustc_report);
    // Both commands run even though the first fails; the folder is removed between them, as the
    // log below shows.
    EXPECT_EQ(repair_commands(fake), (std::vector<std::string>{"rustup toolchain uninstall " + host_toolchain,
                                                               "rustup toolchain install " + host_toolchain}));
    // The install found the folder gone.
    EXPECT_EQ(log_of(tools),
              (std::vector<std::string>{"== Repairing the Rust toolchain", "rustc did not answer: " + complaint,
                                        "error: could not remove '" + host_toolchain + "': Directory not empty",
                                        "Removing the damaged toolchain folder " + damaged.string(),
                                        "installing " + host_toolchain, "The Rust toolchain answers again."}));
    EXPECT_FALSE(fs::exists(damaged));
    EXPECT_TRUE(fs::exists(neighbour));
}

struct PlanCase {
    std::string name;
    std::string complaint;
    // The exact commands in order, without the version probes. The rustup calls succeed in these
    // rows, so each one ends with rustc answering.
    std::vector<std::string> commands;
};

class ToolchainRepairPlan : public ::testing::TestWithParam<PlanCase> {};

// Feeds one complaint through the whole repair: the complaint is classified, the plan is run, and
// rustc is probed again for the report.
TEST_P(ToolchainRepairPlan, RunsTheCommandsTheComplaintCallsFor) {
    const FakeRustTools fake;
    fake.set_state("rustc-error", GetParam().complaint);
    const JobTools tools = fake.job_tools();
    const RepairOutcome outcome = repair_rust_toolchain(tools, fake.project());
    ASSERT_TRUE(outcome.has_value()) << outcome.error();
    EXPECT_EQ(*outcome, rustc_report);
    EXPECT_EQ(repair_commands(fake), GetParam().commands);
}

// A broken toolchain is uninstalled and then installed under the same name, or as stable when the
// text names none. Without a default, or with a complaint that is not recognised, stable is made
// the default. The name needs checking because it is used both as an argument to rustup and as a
// folder to delete: '../../home' under toolchains would point outside rustup's folder, and
// '--force' would be read as an option. Both rows fall back to the default plan.
INSTANTIATE_TEST_SUITE_P(
    Complaints, ToolchainRepairPlan,
    ::testing::Values(PlanCase{"missing manifest without a name",
                               "error: missing manifest in toolchain\n",
                               {"rustup toolchain uninstall stable", "rustup toolchain install stable"}},
                      PlanCase{"a component missing from a toolchain",
                               "error: 'cargo' is not installed for the toolchain '1.80.0-x86_64-unknown-linux-gnu'\n",
                               {"rustup toolchain uninstall 1.80.0-x86_64-unknown-linux-gnu",
                                "rustup toolchain install 1.80.0-x86_64-unknown-linux-gnu"}},
                      PlanCase{"no default toolchain",
                               "error: rustup could not choose a version of rustc to run\n",
                               {"rustup default stable"}},
                      PlanCase{"an unknown complaint", "error: something odd happened\n", {"rustup default stable"}},
                      // The name is the project's to choose: one that climbs out of the
                      // toolchains folder or reads as an option is not used.
                      PlanCase{"a name that leaves the toolchains folder",
                               "error: missing manifest in toolchain '../../home'\n",
                               {"rustup default stable"}},
                      PlanCase{"a name that reads as an option",
                               "error: toolchain '--force' is not installed\n",
                               {"rustup default stable"}}),
    kv_test::RowName{});

// The outcome has three forms: a report when rustc answers after the repair, an empty value when
// there was nothing to try, and an error text when the repair failed. Without rustup it is the
// empty value, which callers must tell apart from success, and not even rustc's complaint is
// logged.
TEST(ToolchainRepair, TriesNothingWithoutRustup) {
    const FakeRustTools fake(FakeRustTools::Tools::without_rustup);
    fake.set_state("rustc-error", "error: toolchain 'stable' is not installed\n");
    const JobTools tools = fake.job_tools();
    const RepairOutcome outcome = repair_rust_toolchain(tools, fake.project());
    ASSERT_TRUE(outcome.has_value()) << outcome.error();
    EXPECT_EQ(*outcome, std::nullopt);
    EXPECT_TRUE(log_of(tools).empty());
}

// The disk check comes before any plan is chosen. Otherwise this unknown complaint would lead to
// "rustup default stable", which would need still more space.
TEST(ToolchainRepair, ReportsAFullDriveInsteadOfRepairing) {
    const FakeRustTools fake;
    const std::string complaint = "error: failed to unpack toolchain: No space left on device (os error 28)";
    fake.set_state("rustc-error", complaint + "\n");
    const JobTools tools = fake.job_tools();
    const RepairOutcome outcome = repair_rust_toolchain(tools, fake.project());
    ASSERT_FALSE(outcome.has_value());
    EXPECT_TRUE(outcome.error().starts_with(full_drive_start(fake))) << outcome.error();
    // The heading "== Repairing the Rust toolchain" is missing because no repair was begun; only
    // the complaint is logged.
    EXPECT_EQ(log_of(tools), std::vector<std::string>{"rustc did not answer: " + complaint});
    EXPECT_TRUE(repair_commands(fake).empty());
}

struct FailedRepairCase {
    std::string name;
    std::string complaint;
    std::string expected;
};

class ToolchainRepairThatDidNotHelp : public ::testing::TestWithParam<FailedRepairCase> {};

// Here the rustup commands succeed but rustc goes on failing, so the second probe decides. The
// error then quotes the complaint and gives commands for the player to run by hand.
TEST_P(ToolchainRepairThatDidNotHelp, TellsWhatToRunByHand) {
    const FakeRustTools fake;
    fake.set_state("rustc-error", GetParam().complaint + "\n");
    // Keeps the fake rustc's error in place after an install, which would otherwise clear it.
    fake.set_state("install-keeps-error", "");
    const JobTools tools = fake.job_tools();
    const RepairOutcome outcome = repair_rust_toolchain(tools, fake.project());
    ASSERT_FALSE(outcome.has_value());
    EXPECT_EQ(outcome.error(), GetParam().expected);
    EXPECT_NE(log_of(tools).back(), "The Rust toolchain answers again.");
}

// The advice follows the plan that was tried. An install plan names its toolchain in both
// commands. The default plan knows no name, so the sentence says only "Rust's toolchain" and
// suggests uninstalling stable and making it the default again.
INSTANTIATE_TEST_SUITE_P(
    Plans, ToolchainRepairThatDidNotHelp,
    ::testing::Values(
        FailedRepairCase{"install", "error: toolchain 'beta-x86_64-unknown-linux-gnu' is not installed",
                         "Rust's toolchain beta-x86_64-unknown-linux-gnu is damaged and the repair did not work: error: "
                         "toolchain 'beta-x86_64-unknown-linux-gnu' is not installed. Run `rustup toolchain uninstall "
                         "beta-x86_64-unknown-linux-gnu` and then `rustup toolchain install "
                         "beta-x86_64-unknown-linux-gnu` in a terminal, or reinstall Rust from https://rustup.rs, then "
                         "press Install again."},
        FailedRepairCase{"set default", "error: no default is configured",
                         "Rust's toolchain is damaged and the repair did not work: error: no default is configured. Run "
                         "`rustup toolchain uninstall stable` and then `rustup default stable` in a terminal, or "
                         "reinstall Rust from https://rustup.rs, then press Install again."}),
    kv_test::RowName{});

struct FailedCommandCase {
    std::string name;
    // What the fake rustup prints when its install fails; it then ends with exit code 1.
    std::string install_output;
    bool is_full_drive;
};

class ToolchainRepairCommandFails : public ::testing::TestWithParam<FailedCommandCase> {};

// A failed command ends the repair at once, and its own failure is reported instead of rustc's old
// complaint.
TEST_P(ToolchainRepairCommandFails, StopsWithoutProbingAgain) {
    const FakeRustTools fake;
    fake.set_state("rustc-error", "error: toolchain 'stable' is not installed\n");
    fake.set_state("install-output", GetParam().install_output);
    const JobTools tools = fake.job_tools();
    const RepairOutcome outcome = repair_rust_toolchain(tools, fake.project());
    ASSERT_FALSE(outcome.has_value());
    // A full drive gets the sentence about Rust's folder, since the exit code alone would not tell
    // the player what to do.
    if (GetParam().is_full_drive) {
        EXPECT_TRUE(outcome.error().starts_with(full_drive_start(fake))) << outcome.error();
    } else {
        EXPECT_EQ(outcome.error(), "Rust: \"rustup\" ended with exit code: 1");
    }
    // The one call is the probe that started the repair; a second would mean that rustc was asked
    // again after the failed install.
    EXPECT_EQ(fake.calls_of("rustc", "").size(), 1U);
}

// In the first row the disk error is followed by "rolling back changes", so looking only at the
// last line of the output would miss it.
INSTANTIATE_TEST_SUITE_P(
    Outputs, ToolchainRepairCommandFails,
    ::testing::Values(FailedCommandCase{"full drive",
                                        "info: downloading component 'rustc'\n"
                                        "error: could not write: No space left on device (os error 28)\n"
                                        "info: rolling back changes\n",
                                        true},
                      FailedCommandCase{"other failure", "error: could not download file\n", false}),
    kv_test::RowName{});

// rustup's words when its download server cannot be reached.
const std::string download_refused =
    "info: syncing channel updates for 1.62.1-x86_64-unknown-linux-gnu\n"
    "error: could not download file from 'https://static.rust-lang.org/dist/channel-rust-1.62.1.toml.sha256' to "
    "'/h/.rustup/tmp/x_file': error downloading file: error sending request for url "
    "(https://static.rust-lang.org/dist/channel-rust-1.62.1.toml.sha256): client error (Connect): tcp connect error: "
    "Connection refused (os error 111)\n";

// Where the project's toolchain file lies: nowhere, as rust-toolchain.toml in the project, or as
// rust-toolchain in the folder above it.
enum class ToolchainFile { none, toml_in_project, older_name_above };

struct OfflineRepairCase {
    std::string name;
    std::string complaint;
    ToolchainFile file;
    std::vector<std::string> commands;
    std::string expected;
    // GoogleTest finds this through argument-dependent lookup and prints the row's name in a
    // failure instead of the bytes of the struct.
    friend void PrintTo(const OfflineRepairCase& row, std::ostream* os) { *os << row.name; }
};

class ToolchainRepairOffline : public ::testing::TestWithParam<OfflineRepairCase> {};

// When the download fails for want of a network, the error names the Rust version and the file
// that asks for it instead of passing on rustup's exit code. The commands are compared too,
// because the same sentence can come from a failed install or from the first probe alone.
TEST_P(ToolchainRepairOffline, SaysWhichRustIsMissingAndThatItNeedsTheInternet) {
    const OfflineRepairCase& row = GetParam();
    const FakeRustTools fake;
    fake.set_state("rustc-error", row.complaint);
    // Set for every row, though it matters only where the repair gets as far as an install.
    fake.set_state("install-output", download_refused);
    if (row.file == ToolchainFile::toml_in_project)
        fakes::write_text(fake.project() / "rust-toolchain.toml", "[toolchain]\nchannel = \"1.62.1\"\n");
    // Put beside the project's folder and not in it, so the file is found only by looking upwards,
    // as rustup does.
    if (row.file == ToolchainFile::older_name_above)
        fakes::write_text(fake.project().parent_path() / "rust-toolchain", "1.62.1\n");
    const JobTools tools = fake.job_tools();

    const RepairOutcome outcome = repair_rust_toolchain(tools, fake.project());

    ASSERT_FALSE(outcome.has_value());
    EXPECT_EQ(outcome.error(), row.expected);
    EXPECT_EQ(repair_commands(fake), row.commands);
    // rustup's own words stay in the log below the sentence.
    const std::vector<std::string> log = log_of(tools);
    // Looks for part of a line and not for the whole text, so only the network cause itself has to
    // have reached the log.
    EXPECT_TRUE(std::ranges::any_of(log, [](const std::string& line) {
        return line.find("tcp connect error: Connection refused") != std::string::npos;
    }));
}

// Shared by the two rows with a rust-toolchain.toml: the player reads the same sentence whether
// the repair ran the install or rustc's proxy had already tried it.
const std::string pinned_offline =
    "This project asks for Rust 1.62.1 (its rust-toolchain.toml), which is not installed, and installing it needs "
    "the internet: connect this PC, then press Install again.";

// The version is shown without its host, so 1.62.1-x86_64-unknown-linux-gnu becomes Rust 1.62.1,
// and a dated nightly keeps its date. The file is named as it is called on disk; with no such file
// the sentence starts with the version alone. In the damaged row the uninstall has already
// succeeded when the download fails, so "not installed" is then true. The last row's complaint is
// not of the "not installed" kind: the version comes from its syncing line or the project's file,
// and the list of commands stays empty.
INSTANTIATE_TEST_SUITE_P(
    Downloads, ToolchainRepairOffline,
    ::testing::Values(
        OfflineRepairCase{"the project pins a toolchain that is not installed",
                          "error: toolchain '1.62.1-x86_64-unknown-linux-gnu' is not installed\n",
                          ToolchainFile::toml_in_project,
                          {"rustup toolchain install 1.62.1-x86_64-unknown-linux-gnu"},
                          pinned_offline},
        OfflineRepairCase{"the older file name in a folder above",
                          "error: toolchain '1.62.1-x86_64-unknown-linux-gnu' is not installed\n",
                          ToolchainFile::older_name_above,
                          {"rustup toolchain install 1.62.1-x86_64-unknown-linux-gnu"},
                          "This project asks for Rust 1.62.1 (its rust-toolchain), which is not installed, and "
                          "installing it needs the internet: connect this PC, then press Install again."},
        OfflineRepairCase{"no toolchain file: the toolchain is named alone",
                          "error: toolchain '1.62.1-x86_64-unknown-linux-gnu' is not installed\n",
                          ToolchainFile::none,
                          {"rustup toolchain install 1.62.1-x86_64-unknown-linux-gnu"},
                          "Rust 1.62.1 is not installed, and installing it needs the internet: connect this PC, then "
                          "press Install again."},
        OfflineRepairCase{"a damaged toolchain removed and not downloaded again",
                          "error: missing manifest in toolchain 'nightly-2024-05-01-x86_64-unknown-linux-gnu'\n",
                          ToolchainFile::none,
                          {"rustup toolchain uninstall nightly-2024-05-01-x86_64-unknown-linux-gnu",
                           "rustup toolchain install nightly-2024-05-01-x86_64-unknown-linux-gnu"},
                          "Rust nightly-2024-05-01 is not installed, and installing it needs the internet: connect "
                          "this PC, then press Install again."},
        // rustc's proxy already tried the download: the repair tries nothing.
        OfflineRepairCase{"rustc installing the pinned toolchain itself",
                          download_refused,
                          ToolchainFile::toml_in_project,
                          {},
                          pinned_offline}),
    kv_test::RowName{});

}  // namespace
}  // namespace kelvoranth::install
