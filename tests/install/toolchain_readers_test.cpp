// Reading rustup's complaints, installers' exit codes and full-disk texts.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "install/toolchain_probe.h"
#include "support/row_name.h"

namespace kelvoranth::install {
namespace {

using Kind = RustupProblem::Kind;

struct RustupCase {
    std::string text;
    std::optional<RustupProblem> expected;
};

class RustupComplaint : public ::testing::TestWithParam<RustupCase> {};

TEST_P(RustupComplaint, GivesTheProblemAndItsToolchain) {
    EXPECT_EQ(classify_rustup_error(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, RustupComplaint,
    ::testing::Values(
        RustupCase{"error: toolchain 'stable-x86_64-unknown-linux-gnu' is not installed",
                   RustupProblem{Kind::NotInstalled, "stable-x86_64-unknown-linux-gnu"}},
        RustupCase{"error: missing manifest in toolchain 'nightly-2024-05-01'",
                   RustupProblem{Kind::Broken, "nightly-2024-05-01"}},
        // Found lower-cased, but the name is read after the marker as written.
        RustupCase{"error: Missing manifest in toolchain 'nightly'", RustupProblem{Kind::Broken, "stable"}},
        RustupCase{"error: missing manifest in toolchain", RustupProblem{Kind::Broken, "stable"}},
        RustupCase{"error: rustup could not choose a version of cargo to run, because one wasn't specified "
                   "explicitly, and no default is configured.",
                   RustupProblem{Kind::NoDefault, ""}},
        RustupCase{"error: No default toolchain configured", RustupProblem{Kind::NoDefault, ""}},
        RustupCase{"error: component 'clippy' is not applicable to the '1.70.0-x86_64-unknown-linux-gnu' toolchain",
                   RustupProblem{Kind::Broken, "1.70.0-x86_64-unknown-linux-gnu"}},
        // Also "is not installed", but the earlier, narrower marker wins.
        RustupCase{"error: 'cargo' is not installed for the toolchain 'stable-x86_64-unknown-linux-gnu'",
                   RustupProblem{Kind::Broken, "stable-x86_64-unknown-linux-gnu"}},
        RustupCase{"error: 'cargo' is not installed for the toolchain", std::nullopt},
        RustupCase{"error: the toolchain is not installed", std::nullopt},
        RustupCase{"error: could not compile `demo` (bin \"demo\")", std::nullopt}),
    kv_test::RowName{});

struct QuotedCase {
    std::string text;
    std::string marker;
    std::optional<std::string> expected;
};

class QuotedName : public ::testing::TestWithParam<QuotedCase> {};

TEST_P(QuotedName, ReadsTheWordBetweenQuotesAfterTheMarker) {
    EXPECT_EQ(quoted_name_after(GetParam().text, GetParam().marker), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, QuotedName,
                         ::testing::Values(QuotedCase{"toolchain 'beta' is not installed", "toolchain", "beta"},
                                           QuotedCase{"toolchain \t \"beta\"", "toolchain", "beta"},
                                           QuotedCase{"toolchain `beta' mixed quotes", "toolchain", "beta"},
                                           QuotedCase{"toolchain ' beta '", "toolchain", "beta"},
                                           QuotedCase{"toolchain beta", "toolchain", std::nullopt},
                                           QuotedCase{"toolchain 'beta", "toolchain", std::nullopt},
                                           QuotedCase{"toolchain '  '", "toolchain", std::nullopt},
                                           QuotedCase{"toolchain", "toolchain", std::nullopt},
                                           QuotedCase{"no marker 'beta'", "toolchain", std::nullopt},
                                           // Only the first occurrence is looked at.
                                           QuotedCase{"toolchain file, toolchain 'beta'", "toolchain", std::nullopt}),
                         kv_test::RowName{});

struct ExitCase {
    std::string text;
    InstallExitKind expected;
};

class InstallerExitCode : public ::testing::TestWithParam<ExitCase> {};

TEST_P(InstallerExitCode, MapsTheCodeToItsMeaning) { EXPECT_EQ(parse_exit_code(GetParam().text), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Texts, InstallerExitCode,
    ::testing::Values(ExitCase{"\"winget\" ended with exit code: 0x8a15002b", InstallExitKind::AlreadyInstalled},
                      ExitCase{"\"winget\" ended with exit code: -1978335189", InstallExitKind::AlreadyInstalled},
                      ExitCase{"setup ended with Exit Code: 0x8A150102", InstallExitKind::Busy},
                      ExitCase{"\"msiexec\" ended with exit code: 3010", InstallExitKind::RestartPending},
                      ExitCase{"exit code::  1602", InstallExitKind::Cancelled},
                      ExitCase{"exit code: 1", InstallExitKind::Other}, ExitCase{"exit code: 0", InstallExitKind::Other},
                      ExitCase{"\"winget\" ended with signal: 9 (SIGKILL)", InstallExitKind::Other},
                      ExitCase{"exit code: 99999999999", InstallExitKind::Other},
                      ExitCase{"exit code: 0x1ffffffff", InstallExitKind::Other},
                      ExitCase{"exit code: -", InstallExitKind::Other},
                      ExitCase{"exit code: 0x", InstallExitKind::Other}),
    kv_test::RowName{});

struct DiskFullCase {
    std::string text;
    bool expected;
};

class DiskFullText : public ::testing::TestWithParam<DiskFullCase> {};

TEST_P(DiskFullText, KnowsEachSystemsWording) { EXPECT_EQ(is_disk_full_message(GetParam().text), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Texts, DiskFullText,
    ::testing::Values(DiskFullCase{"error: failed to unpack (OS ERROR 28)", true},
                      DiskFullCase{"Disk quota exceeded (os error 122)", true},
                      DiskFullCase{"error: (os error 39)", false}, DiskFullCase{"error: (os error 112)", false},
                      DiskFullCase{"No space left on device", true},
                      DiskFullCase{"There is not enough space on the disk.", true},
                      DiskFullCase{"error: (os error 1121)", false}, DiskFullCase{"error: disk quota exceeded", false}),
    kv_test::RowName{});

}  // namespace
}  // namespace kelvoranth::install
