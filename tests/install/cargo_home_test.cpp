// The Cargo folder check and the MSVC toolchain switch, with their readers.
#include "install/cargo_home.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "install/fake_rust_tools.h"
#include "support/row_name.h"

namespace kelvoranth::install {
namespace {

using fakes::FakeRustTools;
using fakes::log_of;

// The expected log line for a refused Cargo folder. Logs are compared as whole lists of lines, so
// this sentence has to match the launcher's wording to the letter.
std::string own_folder_line(const fs::path& own) {
    return "The .cargo folder in your user folder refuses writing, so Cargo keeps this build's downloads in " +
           own.string() + ".";
}

// Runs the check with a probe that notes each folder before handing it to the real
// write_probe_into. The result is therefore the order of the probes, and a folder that refuses is
// listed too. An empty result means the check returned without trying a folder.
std::vector<fs::path> probed_by_check(const JobTools& tools) {
    std::vector<fs::path> probed;
    check_cargo_home(tools, [&probed](const fs::path& folder) {
        probed.push_back(folder);
        return write_probe_into(folder);
    });
    return probed;
}

TEST(CargoHomeCheck, ProbesOnlyTheFirstFourSubFoldersOfTheListing) {
    const FakeRustTools fake;
    const fs::path registry = fake.cargo_home() / "registry";
    // Six folders exceed the limit of four, so two of them have to stay unprobed.
    for (const char* name : {"a", "b", "c", "d", "e", "f"}) fs::create_directories(registry / "index" / name);
    fakes::write_text(registry / "index" / "a-file", "not a folder");
    fs::create_directories(registry / "cache" / "index.crates.io");
    std::vector<fs::path> first_four;
    // A directory listing has no fixed order, so the expected four are read from the same listing
    // instead of being assumed to be a to d. The plain file may turn up anywhere in it and must
    // not use up one of the four places.
    for (const fs::directory_entry& entry : fs::directory_iterator(registry / "index"))
        if (entry.is_directory() && first_four.size() < 4) first_four.push_back(entry.path());
    const JobTools tools = fake.job_tools();

    std::vector<fs::path> expected{registry};
    expected.insert(expected.end(), first_four.begin(), first_four.end());
    // registry is tried first, but index and cache come only after their own sub folders: 1 + 4 +
    // 1 + 1 + 1 makes eight probes. The order counts, since the vectors are compared element by
    // element.
    expected.insert(expected.end(), {registry / "index", registry / "cache" / "index.crates.io", registry / "cache"});
    EXPECT_EQ(probed_by_check(tools), expected);
    EXPECT_EQ(tools.state->cargo_home_override(), std::nullopt);
    // A probe that succeeds has to take its file away again.
    EXPECT_FALSE(fs::exists(registry / "index" / ".kelvoranth-write-probe"));
}

TEST(CargoHomeCheck, MovesCargoToTheLaunchersFolderWhenAFolderCannotBeWritten) {
    const FakeRustTools fake;
    // Root ignores file modes: a file where a folder must be refuses for everyone.
    fakes::write_text(fake.cargo_home() / "registry" / "cache", "in the way");
    const JobTools tools = fake.job_tools();

    check_cargo_home(tools);

    const fs::path own = fake.data() / "cargo-home";
    // The check only records the new place and announces it in a single log line. It does not
    // create the folder, which the test below confirms.
    EXPECT_EQ(tools.state->cargo_home_override(), own);
    EXPECT_EQ(log_of(tools), std::vector<std::string>{own_folder_line(own)});
    EXPECT_FALSE(fs::exists(own));
    // Later builds of the run skip the check.
    EXPECT_TRUE(probed_by_check(tools).empty());
}

// The fake starts without a Cargo folder, so missing folders have to be created rather than taken
// for a refusal. The .cargo folder in the home folder must stay absent, because CARGO_HOME names
// another place here.
TEST(CargoHomeCheck, CreatesTheFoldersOfANewCargoFolderAndPasses) {
    const FakeRustTools fake;
    const JobTools tools = fake.job_tools();
    check_cargo_home(tools);
    for (const char* folder : {"registry", "registry/index", "registry/cache"})
        EXPECT_TRUE(fs::is_directory(fake.cargo_home() / folder)) << folder;
    EXPECT_FALSE(fs::exists(fake.cargo_home() / "registry" / ".kelvoranth-write-probe"));
    EXPECT_FALSE(fs::exists(fake.home() / ".cargo"));
    EXPECT_EQ(tools.state->cargo_home_override(), std::nullopt);
    EXPECT_TRUE(log_of(tools).empty());
}

TEST(CargoHomeCheck, UsesTheHomeFoldersCargoWithoutCargoHome) {
    const FakeRustTools fake;
    // Takes CARGO_HOME out of the environment for this test. The guard has to live across the
    // check, and being declared after the fake it is destroyed before it.
    const platform::EnvOverride no_cargo_home({{"CARGO_HOME", std::nullopt}});
    check_cargo_home(fake.job_tools());
    EXPECT_TRUE(fs::is_directory(fake.home() / ".cargo" / "registry" / "cache"));
}

// An override that is already set ends the check at once: no probe, no new folder, no log line,
// and the earlier value is kept rather than replaced by the default cargo-home folder.
TEST(CargoHomeCheck, DoesNothingOnceAnOverrideIsSet) {
    const FakeRustTools fake;
    const JobTools tools = fake.job_tools();
    tools.state->set_cargo_home_override(fake.data() / "earlier");
    EXPECT_TRUE(probed_by_check(tools).empty());
    EXPECT_FALSE(fs::exists(fake.cargo_home()));
    EXPECT_EQ(tools.state->cargo_home_override(), fake.data() / "earlier");
    EXPECT_TRUE(log_of(tools).empty());
}

struct NameCase {
    std::string input;
    std::string expected;
};

class MsvcToolchainName : public ::testing::TestWithParam<NameCase> {};

TEST_P(MsvcToolchainName, GivesTheMsvcTwin) { EXPECT_EQ(msvc_toolchain_name(GetParam().input), GetParam().expected); }

// Only the end of the name changes: gnu and gnullvm both become msvc, while the channel or version
// in front is kept. A bare channel such as "nightly" gets the whole x86_64 host added. A name that
// is already MSVC comes back as it was, with its own architecture.
INSTANTIATE_TEST_SUITE_P(Names, MsvcToolchainName,
                         ::testing::Values(NameCase{"stable-x86_64-pc-windows-gnu", "stable-x86_64-pc-windows-msvc"},
                                           NameCase{"1.80.0-x86_64-pc-windows-gnullvm", "1.80.0-x86_64-pc-windows-msvc"},
                                           NameCase{"nightly", "nightly-x86_64-pc-windows-msvc"},
                                           NameCase{"stable-aarch64-pc-windows-msvc", "stable-aarch64-pc-windows-msvc"}),
                         kv_test::RowName{});

struct OutputCase {
    std::string name;
    std::string output;
    std::optional<std::string> expected;
};

class ToolOutputWord : public ::testing::TestWithParam<OutputCase> {};

TEST_P(ToolOutputWord, IsTheFirstWordOfStandardOutput) {
    // The run succeeded but also wrote to standard error. That text must never supply the word,
    // not even in the row where standard output holds nothing but white space.
    const platform::CapturedRun run{platform::ChildExit{0, std::nullopt}, GetParam().output, "warning: on stderr"};
    EXPECT_EQ(parse_tool_output(run), GetParam().expected);
}

// White space includes Unicode spaces: U+00A0 ends "beta", and a text of blanks with U+3000 has no
// word at all, which gives none instead of an empty string. The byte FF is not valid UTF-8 and
// becomes U+FFFD inside the word, so the word does not end there.
INSTANTIATE_TEST_SUITE_P(Outputs, ToolOutputWord,
                         ::testing::Values(OutputCase{"remark in brackets", "stable-x86_64-pc-windows-gnu (default)\n",
                                                      "stable-x86_64-pc-windows-gnu"},
                                           OutputCase{"leading white space", "\n  nightly\n", "nightly"},
                                           OutputCase{"unicode space ends the word", "beta\u00a0(overridden)", "beta"},
                                           OutputCase{"invalid bytes replaced", "1.80\xff-gnu\n", "1.80\uFFFD-gnu"},
                                           OutputCase{"only white space", " \t\r\n\u3000", std::nullopt}),
                         kv_test::RowName{});

struct SwitchCase {
    std::string name;
    std::string host_line;
    std::optional<std::string> active;  // rustup's answer; none: it fails
    std::optional<std::string> expected;
};

class MsvcSwitch : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(MsvcSwitch, SwitchesOnlyAGnuHost) {
    const FakeRustTools fake;
    // Without this state the fake rustup fails when asked for the active toolchain.
    if (GetParam().active) fake.set_state("active", *GetParam().active);
    const JobTools tools = fake.job_tools();
    // The host line stands between other lines, so it has to be found by its label and not by its
    // position.
    const std::string rustc_text = "rustc 1.95.0 (fake)\nbinary: rustc\n" + GetParam().host_line + "\nrelease: 1.95.0\n";

    EXPECT_EQ(switch_to_msvc_toolchain(tools, fake.project(), rustc_text), GetParam().expected);
    if (GetParam().expected) {
        EXPECT_EQ(fake.calls_of("rustup", "toolchain"),
                  std::vector<std::string>{"rustup toolchain install " + *GetParam().expected + " --profile minimal"});
    } else {
        // When the host is not Windows GNU, rustup is not even asked, so builds on such hosts gain
        // neither a call nor a log line.
        EXPECT_TRUE(fake.calls_of("rustup", "").empty());
        EXPECT_TRUE(log_of(tools).empty());
    }
}

// The host line decides whether to switch, and rustup's answer decides the name to install.
// "x86_64-unknown-linux-gnu" ends in gnu but is no Windows host, and a "target:" line does not
// stand in for "host:". A pinned 1.80.0 stays 1.80.0. When rustup cannot answer, the channel falls
// back to stable.
INSTANTIATE_TEST_SUITE_P(
    Hosts, MsvcSwitch,
    ::testing::Values(
        SwitchCase{"linux host", "host: x86_64-unknown-linux-gnu", "stable-x86_64-unknown-linux-gnu", std::nullopt},
        SwitchCase{"msvc host", "host: x86_64-pc-windows-msvc", "stable-x86_64-pc-windows-msvc", std::nullopt},
        SwitchCase{"no host line", "target: x86_64-pc-windows-gnu", "stable-x86_64-pc-windows-gnu", std::nullopt},
        SwitchCase{"gnu host", "  host:   x86_64-pc-windows-gnu  ", "stable-x86_64-pc-windows-gnu (default)\n",
                   "stable-x86_64-pc-windows-msvc"},
        SwitchCase{"gnullvm host with a pinned version", "host: x86_64-pc-windows-gnullvm",
                   "1.80.0-x86_64-pc-windows-gnullvm (overridden by '/p/rust-toolchain.toml')\n",
                   "1.80.0-x86_64-pc-windows-msvc"},
        SwitchCase{"gnu host and rustup cannot tell", "host: x86_64-pc-windows-gnu", std::nullopt,
                   "stable-x86_64-pc-windows-msvc"}),
    kv_test::RowName{});

TEST(MsvcSwitchRun, LogsTheSwitchAndAsksInTheProjectFolder) {
    const FakeRustTools fake;
    fake.set_state("active", "stable-x86_64-pc-windows-gnu (default)\n");
    const JobTools tools = fake.job_tools();
    ASSERT_EQ(switch_to_msvc_toolchain(tools, fake.project(), "host: x86_64-pc-windows-gnu\n"),
              "stable-x86_64-pc-windows-msvc");
    EXPECT_EQ(log_of(tools),
              (std::vector<std::string>{"Rust's active toolchain is stable-x86_64-pc-windows-gnu (MinGW). "
                                        "The launcher links with Visual C++, so this build uses "
                                        "stable-x86_64-pc-windows-msvc.",
                                        "== Setting up the Rust toolchain", "installing stable-x86_64-pc-windows-msvc"}));
    // The working folder is part of the recorded call. rustup picks the active toolchain by
    // folder, through overrides and rust-toolchain.toml, so asking anywhere else could name the
    // wrong one.
    const std::vector<std::string> calls = fake.calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "rustup show active-toolchain in " + fake.project().string()),
              calls.end());
}

// A failed install is no error for the caller: the result is none, so the build goes on with the
// active toolchain. The last log line carries the reason and names that toolchain.
TEST(MsvcSwitchRun, KeepsTheActiveToolchainWhenTheInstallFails) {
    const FakeRustTools fake;
    fake.set_state("active", "stable-x86_64-pc-windows-gnu\n");
    fake.set_state("install-output", "error: could not download file\n");
    const JobTools tools = fake.job_tools();
    EXPECT_EQ(switch_to_msvc_toolchain(tools, fake.project(), "host: x86_64-pc-windows-gnu"), std::nullopt);
    EXPECT_EQ(log_of(tools).back(),
              "Could not install stable-x86_64-pc-windows-msvc (\"rustup\" ended with exit code: 1); building with "
              "stable-x86_64-pc-windows-gnu.");
}

// The host is GNU, so a switch would be due, yet without rustup nothing can be installed. The
// result is none and the log stays silent.
TEST(MsvcSwitchRun, NeedsRustup) {
    const FakeRustTools fake(FakeRustTools::Tools::without_rustup);
    const JobTools tools = fake.job_tools();
    EXPECT_EQ(switch_to_msvc_toolchain(tools, fake.project(), "host: x86_64-pc-windows-gnu"), std::nullopt);
    EXPECT_TRUE(log_of(tools).empty());
}

}  // namespace
}  // namespace kelvoranth::install
