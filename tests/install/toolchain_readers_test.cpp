// Reading rustup's complaints, installers' exit codes and full-disk texts,
// the toolchain's name as a player knows it, and rustup's words for a
// download server out of reach.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "install/offline_signs.h"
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

// Compares the whole optional, so a row checks the kind, the toolchain's name and, for texts that
// are no toolchain complaint, that nothing is returned.
TEST_P(RustupComplaint, GivesTheProblemAndItsToolchain) {
    EXPECT_EQ(classify_rustup_error(GetParam().text), GetParam().expected);
}

// A missing name is treated differently by kind. A missing manifest without a readable name falls
// back to "stable", but "is not installed" without a quoted toolchain name gives no problem at
// all, and a missing default carries an empty name. An ordinary compile error must give nothing,
// or a project's own mistake would be taken for a damaged toolchain.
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
    // Empty when no closed, non-blank quoted word follows the marker directly.
    std::optional<std::string> expected;
};

class QuotedName : public ::testing::TestWithParam<QuotedCase> {};

TEST_P(QuotedName, ReadsTheWordBetweenQuotesAfterTheMarker) {
    EXPECT_EQ(quoted_name_after(GetParam().text, GetParam().marker), GetParam().expected);
}

// After the marker only white space may come before the opening quote. Single, double and back
// quotes all count, and the closing one need not match the opening one. The word is trimmed, so '
// beta ' gives beta and a quoted pair of spaces gives nothing. In the last row an f follows the
// first "toolchain", so the answer is empty although a quoted name comes later.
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

// The code is read out of a whole sentence, with the words "exit code" found in either case and
// extra colons or spaces before the number skipped.
TEST_P(InstallerExitCode, MapsTheCodeToItsMeaning) { EXPECT_EQ(parse_exit_code(GetParam().text), GetParam().expected); }

// The first two rows are the same 32 bits written two ways: 0x8a15002b is 2,316,632,107, and less
// 4,294,967,296 that is -1,978,335,189. Numbers that do not fit 32 bits, such as 0x1ffffffff, and
// a bare "-" or "0x" give Other instead of a truncated or zero code, and so does a text that tells
// of a signal.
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

// A text counts either by its error number or by the system's sentence, both without regard to
// case where the rows show it.
TEST_P(DiskFullText, KnowsEachSystemsWording) { EXPECT_EQ(is_disk_full_message(GetParam().text), GetParam().expected); }

// The number must match as a whole and not as the start of a longer one, so 1121 is refused. A
// quota text counts through its number 122; the same words without the number do not. 28 is
// Linux's code for no space left and 122 its code for an exceeded quota.
INSTANTIATE_TEST_SUITE_P(
    Texts, DiskFullText,
    ::testing::Values(DiskFullCase{"error: failed to unpack (OS ERROR 28)", true},
                      DiskFullCase{"Disk quota exceeded (os error 122)", true},
                      DiskFullCase{"error: (os error 39)", false}, DiskFullCase{"error: (os error 112)", false},
                      DiskFullCase{"No space left on device", true},
                      DiskFullCase{"There is not enough space on the disk.", true},
                      DiskFullCase{"error: (os error 1121)", false}, DiskFullCase{"error: disk quota exceeded", false}),
    kv_test::RowName{});

struct ChannelCase {
    std::string name;
    std::string expected;
};

class ToolchainChannel : public ::testing::TestWithParam<ChannelCase> {};

// rustup writes a toolchain as channel, optional date and host. The sentences shown to a player
// use only the part before the host, for instance "Rust 1.62.1".
TEST_P(ToolchainChannel, DropsTheHostRustupAdds) { EXPECT_EQ(toolchain_channel(GetParam().name), GetParam().expected); }

// The date after nightly belongs to the channel and must survive: nightly-2024-05-01 stays whole
// with or without a host behind it. Names that do not begin with a known channel or a version
// number, like my-local-build, come back unchanged, dashes included, and an empty name stays
// empty.
INSTANTIATE_TEST_SUITE_P(
    Names, ToolchainChannel,
    ::testing::Values(ChannelCase{"1.62.1-x86_64-unknown-linux-gnu", "1.62.1"},
                      ChannelCase{"1.70-aarch64-apple-darwin", "1.70"},
                      ChannelCase{"stable-x86_64-pc-windows-msvc", "stable"}, ChannelCase{"beta", "beta"},
                      ChannelCase{"nightly-2024-05-01-x86_64-unknown-linux-gnu", "nightly-2024-05-01"},
                      ChannelCase{"nightly-2024-05-01", "nightly-2024-05-01"},
                      // Not a date: the host starts at once.
                      ChannelCase{"nightly-x86_64-unknown-linux-gnu", "nightly"},
                      // A linked toolchain's name is the player's own.
                      ChannelCase{"my-local-build", "my-local-build"}, ChannelCase{"", ""}),
    kv_test::RowName{});

struct RustupDownloadCase {
    std::string name;
    // The output in the order it was printed; the order matters, because a cause is only looked
    // for from the failed download on.
    std::vector<std::string> lines;
    bool expected;
};

class RustupDownloadUnreachable : public ::testing::TestWithParam<RustupDownloadCase> {};

// Both signs are needed. A failed download alone may mean that the server answered, and a network
// error alone may come from another program, such as git.
TEST_P(RustupDownloadUnreachable, NeedsTheFailedDownloadAndANetworkCauseAfterIt) {
    EXPECT_EQ(mentions_rustup_download_unreachable(GetParam().lines), GetParam().expected);
}

// The cause may share the line with the failed download or stand several lines below it, with an
// empty line and "Caused by:" between. Status codes 404 and 503 show that a server was reached, so
// those rows are false. In the fourth row git's unresolved host stands above the download and must
// not be counted for it.
INSTANTIATE_TEST_SUITE_P(
    Lines, RustupDownloadUnreachable,
    ::testing::Values(
        RustupDownloadCase{"cause on the same line",
                           {"info: syncing channel updates for 1.62.1-x86_64-unknown-linux-gnu",
                            "error: could not download file from 'https://static.rust-lang.org/dist/"
                            "channel-rust-1.62.1.toml.sha256' to '/h/.rustup/tmp/x_file': error downloading file: "
                            "error sending request for url (https://static.rust-lang.org/dist/"
                            "channel-rust-1.62.1.toml.sha256): client error (Connect): tcp connect error: Connection "
                            "refused (os error 111)"},
                           true},
        RustupDownloadCase{"causes one to a line below",
                           {"error: could not download file from 'https://static.rust-lang.org/dist/x.sha256'", "",
                            "Caused by:", "    0: error downloading file",
                            "    1: error sending request for url (https://static.rust-lang.org/dist/x.sha256)",
                            "    2: client error (Connect)",
                            "    3: dns error: failed to lookup address information: Temporary failure in name "
                            "resolution"},
                           true},
        RustupDownloadCase{"the server answered with an error",
                           {"error: could not download file from 'https://static.rust-lang.org/dist/x.sha256': http "
                            "request returned an unsuccessful status code: 404"},
                           false},
        RustupDownloadCase{"a network cause above the download belongs to something else",
                           {"fatal: unable to access 'https://h/r.git/': Could not resolve host: h",
                            "error: could not download file from 'https://static.rust-lang.org/x': status code: 503"},
                           false},
        RustupDownloadCase{"no download at all", {"error: Connection refused (os error 111)"}, false}),
    kv_test::RowName{});

struct SyncedCase {
    std::string text;
    // Empty when the text has no syncing line, or when that line names no toolchain.
    std::optional<std::string> expected;
};

class SyncedToolchain : public ::testing::TestWithParam<SyncedCase> {};

TEST_P(SyncedToolchain, ReadsTheNameRustupWasFetching) {
    EXPECT_EQ(toolchain_being_synced(GetParam().text), GetParam().expected);
}

// The name ends with its line, so the "error: x" below is not part of it, and quotes round it are
// removed. The host is kept here; toolchain_channel is what drops it.
INSTANTIATE_TEST_SUITE_P(
    Texts, SyncedToolchain,
    ::testing::Values(SyncedCase{"info: syncing channel updates for 1.62.1-x86_64-unknown-linux-gnu\nerror: x",
                                 "1.62.1-x86_64-unknown-linux-gnu"},
                      SyncedCase{"info: syncing channel updates for '1.62.1-x86_64-unknown-linux-gnu'",
                                 "1.62.1-x86_64-unknown-linux-gnu"},
                      SyncedCase{"info: syncing channel updates for", std::nullopt},
                      SyncedCase{"error: could not download file", std::nullopt}),
    kv_test::RowName{});

}  // namespace
}  // namespace kelvoranth::install
