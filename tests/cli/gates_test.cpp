// The gates in their order, and the process-list scan behind the window check.
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>

#include "cli/gates.h"
#include "cli/window_check.h"
#include "json/json.h"
#include "support/row_name.h"
#include "support/temp_dir.h"

namespace kelvoranth::cli {
namespace {

namespace fs = std::filesystem;

json::Value settings(std::initializer_list<std::pair<const char*, json::Value>> members) {
    json::Object object;
    for (const auto& [key, value] : members) object.emplace(key, value);
    return json::Value(std::move(object));
}

enum class Window { absent, running, unreadable };

WindowCheck window(Window state, int& calls) {
    return [state, &calls]() -> std::expected<bool, std::string> {
        ++calls;
        if (state == Window::unreadable) return std::unexpected(std::string(process_list_unreadable));
        return state == Window::running;
    };
}

struct GateCase {
    std::string name;
    CommandKind command;
    json::Value settings;
    Window window;
    std::optional<CliFailure> failure;
    bool checks_window;
};

class Gates : public ::testing::TestWithParam<GateCase> {};

TEST_P(Gates, DecideInTheirOrder) {
    const GateCase& c = GetParam();
    int calls = 0;
    EXPECT_EQ(gate_failure(CliCommand{c.command, false}, c.settings, window(c.window, calls)), c.failure);
    EXPECT_EQ(calls, c.checks_window ? 1 : 0);
}

const json::Value on = true;
const CliFailure developer_off{FailureKind::refused, std::string(developer_mode_off_text)};
const CliFailure access_off{FailureKind::refused, std::string(agent_access_off_text)};
const CliFailure running{FailureKind::refused, std::string(window_open_text)};
const CliFailure harness_off{FailureKind::refused, std::string(harness_off_text)};

INSTANTIATE_TEST_SUITE_P(
    Cli, Gates,
    ::testing::Values(
        GateCase{"read_only_passes_without_a_look", Status{}, json::Value(), Window::running, std::nullopt, false},
        GateCase{"no_settings_refuses_after_the_window_check", Job{"x", JobKind::install}, json::Value(),
                 Window::running, developer_off, true},
        GateCase{"true_only_counts_as_on", Set{}, settings({{"developer_mode", "true"}, {"agent_access", 1}}),
                 Window::absent, developer_off, true},
        GateCase{"agent_access_alone_is_developer_mode", Job{"x", JobKind::play}, settings({{"agent_access", on}}),
                 Window::absent, std::nullopt, true},
        GateCase{"developer_mode_without_access", Job{"x", JobKind::fix}, settings({{"developer_mode", on}}),
                 Window::running, access_off, true},
        GateCase{"running_window_is_reported_last", Job{"x", JobKind::update},
                 settings({{"developer_mode", on}, {"agent_access", on}}), Window::running, running, true},
        GateCase{"unreadable_process_list_fails_before_the_switches", Job{"x", JobKind::fix}, json::Value(),
                 Window::unreadable,
                 CliFailure{FailureKind::error, "could not check whether Kelvoranth is running (the process list "
                                                "could not be read), so Fix was not started"},
                 true},
        GateCase{"harness_list_refused_first_even_with_a_window", HarnessList{"x"},
                 settings({{"developer_mode", on}, {"agent_access", on}}), Window::running, harness_off, false},
        GateCase{"harness_results_with_harness_on", HarnessResults{"x", std::nullopt}, settings({{"harness_on", on}}),
                 Window::running, std::nullopt, false},
        GateCase{"harness_needs_the_switch_before_the_check", Harness{"x", std::nullopt, std::nullopt},
                 settings({{"agent_access", on}}), Window::unreadable, harness_off, false},
        GateCase{"harness_passes_every_gate", Harness{"x", std::nullopt, std::nullopt},
                 settings({{"harness_on", on}, {"agent_access", on}}), Window::absent, std::nullopt, true}),
    kv_test::RowName{});

TEST(WindowCheckFailure, NamesTheCommandThatWasNotStarted) {
    EXPECT_EQ(window_check_failure_text(Job{"x", JobKind::dev_run}),
              "could not check whether Kelvoranth is running (the process list could not be read), so Dev-run was "
              "not started");
    EXPECT_EQ(window_check_failure_text(Set{}),
              "could not check whether Kelvoranth is running (the process list could not be read), so Set was not "
              "started");
}

// A /proc-like folder: numeric entries whose `exe` links name a program.
class ProcessList : public ::testing::Test {
protected:
    void process(std::string_view entry, const std::string& target) {
        fs::create_directories(dir_.path() / entry);
        fs::create_symlink(target, dir_.path() / entry / "exe");
    }
    [[nodiscard]] std::expected<bool, std::string> scan(pid_t own = 100) const {
        return other_instance_running(dir_.path(), own, "kelvoranth");
    }
    testing::TempDir dir_;
};

TEST_F(ProcessList, FindsAnotherProcessOfTheSameFileNameOnly) {
    process("100", "/opt/kv/kelvoranth");        // our own
    process("101", "/usr/bin/kelvoranth-helper");
    process("102", "/usr/bin/sleep");
    fs::create_directories(dir_.path() / "self");  // not a process number
    fs::create_directories(dir_.path() / "103");   // no link: another user's
    EXPECT_EQ(scan(), false);
    process("104", "/home/x/old build/kelvoranth (deleted)");
    EXPECT_EQ(scan(), true);
    EXPECT_EQ(scan(104), true) << "our own pid is the only one skipped";
}

TEST_F(ProcessList, FindsACopyElsewhere) {
    process("7", "/tmp/decoy/kelvoranth");
    EXPECT_EQ(scan(), true);
}

TEST_F(ProcessList, AnUnreadableListFails) {
    EXPECT_EQ(other_instance_running(dir_.path() / "missing", 1, "kelvoranth"),
              std::unexpected(std::string(process_list_unreadable)));
}

TEST(ProcessListLive, ThisTestIsNotTakenForAnotherInstanceOfItself) {
    // Our own process is the one entry with our name; the real /proc is read.
    EXPECT_EQ(other_instance_running(), false);
}

}  // namespace
}  // namespace kelvoranth::cli
