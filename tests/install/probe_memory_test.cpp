// The memory of the toolchain probe and of the look for the tools, against
// fake rustc, cargo and rustup: a second probe reuses the first one's answer,
// and any change to what the answer depends on (a program, the project's
// toolchain file, rustup's settings or toolchains, the environment) makes it
// probe again.
#include "install/probe_memory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "install/fake_rust_tools.h"
#include "install/toolchain_probe.h"
#include "install/tools.h"
#include "platform/env.h"
#include "support/row_name.h"

namespace kelvoranth::install {
namespace {

using fakes::FakeRustTools;

const std::string probed_rustc_report =
    std::string(fakes::rustc_report_output) + "\n" + std::string(fakes::rustc_report_error);

// Files changed within the memory's settling time (100 ms) are never
// remembered (a change within the same tick of the file system's clock would
// go unseen), so each test lets the fakes settle first: a sleep a little
// longer than that time is enough on any machine, since the files' change
// times can only be older than the sleep's start.
void let_probe_files_settle() { std::this_thread::sleep_for(std::chrono::milliseconds(150)); }

std::size_t probe_rustc_calls(const FakeRustTools& fake) { return fake.calls_of("rustc", "-vV").size(); }

// Rewrites an executable fake whole, as an installer replaces a program.
void replace_probed_program(const fs::path& program, const std::string& body) {
    const fs::path part = program.native() + ".new";
    std::ofstream(part, std::ios::binary) << body;
    fs::permissions(part, fs::perms::owner_all);
    fs::rename(part, program);
}

TEST(ProbeMemory, ASecondProbeReusesTheFirstAnswerWithoutStartingAnything) {
    const FakeRustTools fake;
    // As after the start-up look for the tools: cargo found, so rustc is the
    // one beside it and no rustup is looked for.
    records::ToolState state;
    state.replace_tools(records::FoundTools{std::nullopt, fake.bin() / "cargo", true}, [] {});
    const fs::path memory = fake.data() / "toolchain-probe.txt";
    let_probe_files_settle();
    EXPECT_EQ(probe_rust_toolchain(state, fake.project(), memory), probed_rustc_report);
    const std::size_t calls = fake.calls().size();
    EXPECT_EQ(probe_rust_toolchain(state, fake.project(), memory), probed_rustc_report);
    EXPECT_EQ(fake.calls().size(), calls);
    // Without the memory, the probe asks the toolchain every time.
    EXPECT_EQ(probe_rust_toolchain(state, fake.project()), probed_rustc_report);
    EXPECT_EQ(probe_rustc_calls(fake), 2U);
}

TEST(ProbeMemory, AFailureIsNeverRemembered) {
    const FakeRustTools fake;
    const records::ToolState state;
    const fs::path memory = fake.data() / "toolchain-probe.txt";
    fake.set_state("rustc-error", "error: missing manifest in toolchain 'stable'\n");
    let_probe_files_settle();
    EXPECT_FALSE(probe_rust_toolchain(state, fake.project(), memory).has_value());
    EXPECT_FALSE(probe_rust_toolchain(state, fake.project(), memory).has_value());
    EXPECT_EQ(probe_rustc_calls(fake), 2U);
    fs::remove(fake.state() / "rustc-error");
    EXPECT_EQ(probe_rust_toolchain(state, fake.project(), memory), probed_rustc_report);
    EXPECT_EQ(probe_rustc_calls(fake), 3U);
}

TEST(ProbeMemory, AnUnreadableMemoryMeansProbingAgain) {
    const FakeRustTools fake;
    const records::ToolState state;
    const fs::path memory = fake.data() / "toolchain-probe.txt";
    let_probe_files_settle();
    EXPECT_EQ(probe_rust_toolchain(state, fake.project(), memory), probed_rustc_report);
    std::ofstream(memory, std::ios::binary | std::ios::app) << "9999\ncut short";
    EXPECT_EQ(probe_rust_toolchain(state, fake.project(), memory), probed_rustc_report);
    EXPECT_EQ(probe_rustc_calls(fake), 2U);
    // The probe left a whole memory again.
    EXPECT_EQ(probe_rust_toolchain(state, fake.project(), memory), probed_rustc_report);
    EXPECT_EQ(probe_rustc_calls(fake), 2U);
}

TEST(ProbeMemory, TheLookForAToolReusesItsAnswerUntilTheProgramChanges) {
    const FakeRustTools fake;
    const fs::path memory = fake.data() / "tool-probe.txt";
    const auto versions = [&] { return fake.calls_of("cargo", "--version").size(); };
    fake.set_state("cargo-error", "error: no default toolchain\n");
    let_probe_files_settle();
    // A program that does not answer is asked again on every look.
    EXPECT_EQ(find_tool("cargo", {}, memory), std::nullopt);
    EXPECT_EQ(find_tool("cargo", {}, memory), std::nullopt);
    EXPECT_EQ(versions(), 2U);
    fs::remove(fake.state() / "cargo-error");
    EXPECT_EQ(find_tool("cargo", {}, memory), fs::path("cargo"));
    EXPECT_EQ(find_tool("cargo", {}, memory), fs::path("cargo"));
    EXPECT_EQ(versions(), 3U);
    std::ofstream(fake.bin() / "cargo", std::ios::binary | std::ios::app) << "\n# changed\n";
    EXPECT_EQ(find_tool("cargo", {}, memory), fs::path("cargo"));
    EXPECT_EQ(versions(), 4U);
}

struct ChangeCase {
    std::string name;
    std::function<void(const FakeRustTools&)> change;
    std::optional<std::string> forced_toolchain = std::nullopt;
};

class ProbeMemoryChange : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ProbeMemoryChange, MakesTheNextProbeAskTheToolchainAgain) {
    const FakeRustTools fake;
    const records::ToolState state;
    const fs::path memory = fake.data() / "toolchain-probe.txt";
    fs::create_directories(fake.rustup_home() / "toolchains" / "stable-x86_64-unknown-linux-gnu" / "bin");
    std::ofstream(fake.rustup_home() / "toolchains" / "stable-x86_64-unknown-linux-gnu" / "bin" / "rustc") << "1";
    let_probe_files_settle();
    EXPECT_EQ(probe_rust_toolchain(state, fake.project(), memory), probed_rustc_report);
    EXPECT_EQ(probe_rust_toolchain(state, fake.project(), memory), probed_rustc_report);
    ASSERT_EQ(probe_rustc_calls(fake), 1U);
    const platform::EnvOverride forced({{"RUSTUP_TOOLCHAIN", GetParam().forced_toolchain}});
    if (GetParam().change) GetParam().change(fake);
    (void)probe_rust_toolchain(state, fake.project(), memory);
    EXPECT_EQ(probe_rustc_calls(fake), 2U);
}

const std::string cargo_body = "#!/bin/sh\necho \"cargo $* in $(pwd)\" >> /dev/null\necho \"cargo 1.96.0 (fake)\"\n";

INSTANTIATE_TEST_SUITE_P(
    Changes, ProbeMemoryChange,
    ::testing::Values(
        ChangeCase{"cargo replaced",
                   [](const FakeRustTools& fake) { replace_probed_program(fake.bin() / "cargo", cargo_body); }},
        ChangeCase{"cargo changed in place",
                   [](const FakeRustTools& fake) {
                       std::ofstream(fake.bin() / "cargo", std::ios::binary | std::ios::app) << "\n# changed\n";
                   }},
        ChangeCase{"rustc changed in place",
                   [](const FakeRustTools& fake) {
                       std::ofstream(fake.bin() / "rustc", std::ios::binary | std::ios::app) << "\n# changed\n";
                   }},
        ChangeCase{"a toolchain file added to the project",
                   [](const FakeRustTools& fake) {
                       std::ofstream(fake.project() / "rust-toolchain.toml") << "[toolchain]\nchannel = \"1.80\"\n";
                   }},
        ChangeCase{"a new default in rustup's settings",
                   [](const FakeRustTools& fake) {
                       std::ofstream(fake.rustup_home() / "settings.toml") << "default_toolchain = \"nightly\"\n";
                   }},
        ChangeCase{"a toolchain installed",
                   [](const FakeRustTools& fake) {
                       fs::create_directories(fake.rustup_home() / "toolchains" / "nightly" / "bin");
                   }},
        ChangeCase{"a toolchain updated",
                   [](const FakeRustTools& fake) {
                       replace_probed_program(
                           fake.rustup_home() / "toolchains" / "stable-x86_64-unknown-linux-gnu" / "bin" / "rustc", "2");
                   }},
        ChangeCase{"a toolchain forced by the environment", nullptr, "nightly"}),
    kv_test::RowName{});

}  // namespace
}  // namespace kelvoranth::install
