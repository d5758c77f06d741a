// The toolchain probe against fake rustc and cargo, and the sentence for a
// drive too full to unpack a toolchain.
#include "install/toolchain_probe.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "install/fake_rust_tools.h"
#include "support/row_name.h"

namespace kelvoranth::install {
namespace {

using fakes::FakeRustTools;

// The probe answers with both streams of rustc -vV, output first and error text after a line
// break, so a probe that kept only one of them would fail the comparison.
const std::string rustc_report = std::string(fakes::rustc_report_output) + "\n" + std::string(fakes::rustc_report_error);

TEST(ToolchainProbe, AnswersWithRustcsWholeReportAndRunsInTheProject) {
    const FakeRustTools fake;
    const records::ToolState state;
    EXPECT_EQ(probe_rust_toolchain(state, fake.project()), rustc_report);
    const std::string in_project = " in " + fake.project().string();
    const std::vector<std::string> calls = fake.calls();
    // Stops the test before the index below: with fewer than two calls, size() - 2 would wrap
    // round, as it is unsigned.
    ASSERT_GE(calls.size(), 2U);
    // Only the last two calls are compared, so calls made earlier to find the tools do not matter.
    // The order does: rustc is asked first, cargo second, both with the project as working folder.
    EXPECT_EQ(calls[calls.size() - 2], "rustc -vV" + in_project);
    EXPECT_EQ(calls.back(), "cargo -V" + in_project);
}

// git found outside PATH puts its folder first on the probe's PATH; a
// system rustc beside it must not answer for the cargo or the rustup that
// PATH led to.
TEST(ToolchainProbe, AsksTheRustcBesideTheFoundCargoOrRustupNotOneInGitsFolder) {
    const FakeRustTools fake;
    const fs::path system_folder = fake.project().parent_path() / "system-bin";
    fs::create_directories(system_folder);
    for (const char* name : {"git", "rustc"}) {
        // This rustc prints a different version from the fake's, so a probe that picked it would
        // return a text other than rustc_report. Both scripts need the execute permission set
        // below, or they could not be started and the wrong choice would go unnoticed.
        kv_test::write_text(system_folder / name, "#!/bin/sh\necho 'rustc 1.63.0 (the system one)'\n");
        fs::permissions(system_folder / name, fs::perms::owner_all);
    }
    // The first round has a cargo found by its bare name, the second has none, so there the right
    // rustc must be found by way of rustup.
    for (const std::optional<fs::path>& cargo : {std::optional<fs::path>("cargo"), std::optional<fs::path>()}) {
        records::ToolState state;
        state.replace_tools(records::FoundTools{system_folder / "git", cargo, true}, [] {});
        EXPECT_EQ(probe_rust_toolchain(state, fake.project()), rustc_report)
            << (cargo ? "beside the cargo found on PATH" : "beside the rustup found on PATH");
    }
    // One call for each round of the loop: the fake's own rustc answered both times.
    EXPECT_EQ(fake.calls_of("rustc", "-vV").size(), 2U);
}

struct ProbeCase {
    std::string name;
    FakeRustTools::Tools tools;
    // An unset error leaves that tool answering normally; a set one is what the fake tool
    // complains with.
    std::optional<std::string> rustc_error;
    std::optional<std::string> cargo_error;
    std::expected<std::string, std::string> expected;
};

class ToolchainProbeOutcome : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(ToolchainProbeOutcome, TellsWhichToolFailedAndHow) {
    const FakeRustTools fake(GetParam().tools);
    if (GetParam().rustc_error) fake.set_state("rustc-error", *GetParam().rustc_error);
    if (GetParam().cargo_error) fake.set_state("cargo-error", *GetParam().cargo_error);
    const records::ToolState state;
    EXPECT_EQ(probe_rust_toolchain(state, fake.project()), GetParam().expected);
}

// A cargo failure counts only when it is rustup's complaint: a missing Cargo.toml still gives
// rustc's report. Error texts come back trimmed, so the two leading spaces and the line breaks at
// the end are gone from the expected values.
INSTANTIATE_TEST_SUITE_P(
    Tools, ToolchainProbeOutcome,
    ::testing::Values(
        ProbeCase{"cargo fails with its own trouble", FakeRustTools::Tools::all, std::nullopt,
                  "error: could not find `Cargo.toml` in the folder\n", rustc_report},
        ProbeCase{"cargo fails with a rustup complaint", FakeRustTools::Tools::all, std::nullopt,
                  "error: toolchain 'nightly-2024-05-01-x86_64-unknown-linux-gnu' is not installed\n\n",
                  std::unexpected("error: toolchain 'nightly-2024-05-01-x86_64-unknown-linux-gnu' is not installed")},
        ProbeCase{"rustc fails", FakeRustTools::Tools::without_rustup, "  error: missing manifest in toolchain 'stable'\n",
                  std::nullopt, std::unexpected("error: missing manifest in toolchain 'stable'")},
        ProbeCase{"no rustc at all", FakeRustTools::Tools::none, std::nullopt, std::nullopt,
                  std::unexpected("could not start rustc: program not found")}),
    kv_test::RowName{});

class RustFolderFull : public ::testing::Test {
protected:
    std::string message_with_free(std::optional<std::uint64_t> free) {
        return rust_folder_full_message([this, free](const fs::path& path) {
            asked.push_back(path);
            return free;
        });
    }
    static std::string with_figure(const fs::path& folder, std::string_view free) {
        return "The drive with Rust's folder (" + folder.string() +
               ") is full: rustup could not unpack the Rust toolchain this project needs, and only " + std::string(free) +
               " is free there. A toolchain takes about 1.5 GB, and the build needs several more. Free at least 5 GB "
               "on that drive, then press Install again.";
    }
    // The same advice without the "only ... is free there" part, for when no figure can be had.
    static std::string without_figure(std::string_view folder) {
        return "The drive with Rust's folder (" + std::string(folder) +
               ") is full: rustup could not unpack the Rust toolchain this project needs. A toolchain takes about 1.5 "
               "GB, and the build needs several more. Free at least 5 GB on that drive, then press Install again.";
    }

    testing::TempDir temp;
    std::vector<fs::path> asked;
};

TEST_F(RustFolderFull, ShowsTheFreeSpaceOfRustupsDrive) {
    const fs::path folder = temp.path() / "rustup";
    fs::create_directories(folder);
    const platform::EnvOverride env({{"RUSTUP_HOME", folder.string()}});
    // The figure is in units of 2^30 bytes with one decimal: 429,496,730 / 1,073,741,824 is 0.4.
    EXPECT_EQ(message_with_free(429'496'730), with_figure(folder, "0.4 GB"));
    EXPECT_EQ(asked, std::vector<fs::path>{folder});
}

// A free-space query needs a path that exists. Here rustup, made and not are all missing, so the
// search climbs to the temporary folder, while the sentence still names the folder rustup would
// use.
TEST_F(RustFolderFull, AsksTheNearestExistingParentOfAFolderNotMadeYet) {
    const fs::path folder = temp.path() / "not" / "made" / "rustup";
    const platform::EnvOverride env({{"RUSTUP_HOME", folder.string()}});
    // 3 << 30 is 3,221,225,472 bytes, which would read 3.2 GB if counted in units of 10^9.
    EXPECT_EQ(message_with_free(3ULL << 30), with_figure(folder, "3.0 GB"));
    EXPECT_EQ(asked, std::vector<fs::path>{temp.path()});
}

TEST_F(RustFolderFull, LeavesTheFigureOutWhenTheDriveGivesNone) {
    // Without RUSTUP_HOME the folder is .rustup under HOME. It was not made here, so its parent is
    // the one asked.
    const platform::EnvOverride env({{"RUSTUP_HOME", std::nullopt}, {"HOME", temp.path().string()}});
    EXPECT_EQ(message_with_free(std::nullopt), without_figure((temp.path() / ".rustup").string()));
    EXPECT_EQ(asked, std::vector<fs::path>{temp.path()});
}

// With neither variable there is no full path to measure: the message falls back to the bare
// folder name, the query is not called, and the one free byte offered does not show up.
TEST_F(RustFolderFull, NamesDotRustupWithoutAnyHome) {
    const platform::EnvOverride env({{"RUSTUP_HOME", std::nullopt}, {"HOME", std::nullopt}});
    EXPECT_EQ(message_with_free(1), without_figure(".rustup"));
    EXPECT_TRUE(asked.empty());
}

}  // namespace
}  // namespace kelvoranth::install
