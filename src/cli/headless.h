// cli/headless.h: the headless face's entry after parsing. `cli::main` runs the
// gates, claims the data folder for a changing command and hands the command
// to the dispatcher. Main thread of a headless run; one command per process.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "cli/change_waiter.h"
#include "cli/command.h"
#include "launcher/jobs/change_signal.h"
#include "launcher/settings/saved.h"
#include "launcher/state/launcher_state.h"

namespace kelvoranth::cli {

// What the face above gives the command line: the services its launcher
// state is loaded with (job bodies and the like). cli/ cannot name them
// itself: they live above it. Empty: the state's own defaults.
struct HeadlessServices {
    std::function<state::StartServices()> start_services;
    // The settings the state starts from, when the program read them already;
    // empty: read from the settings folder.
    std::function<settings::Saved()> load_settings;
};

// Where results and failures go: standard output and error unless a test
// gives other streams.
struct Streams {
    std::FILE* out = stdout;
    std::FILE* err = stderr;
};

// Writes `text` to `out` as it is.
void write_text(std::FILE* out, std::string_view text);

// Gates, then for a changing command the data folder's claim (held to its
// end), then `dispatch`; the exit code.
[[nodiscard]] std::uint32_t main(CliCommand& command, const HeadlessServices& services = {}, Streams streams = {});

// Connects standard output and error to the parent's console where the
// system needs that; here they are inherited already, so it does nothing.
void attach_parent_console();

// The drain thread's body: consumes the run's change signal forever, telling
// `waiter` of each change at once. Emits nothing.
[[noreturn]] void drain_changes_headless(jobs::ChangeSignal changed, std::shared_ptr<ChangeWaiter> waiter);

// "boot": the harness scenario when none is given.
[[nodiscard]] std::string default_harness_scenario();

// A path's display text; bytes that are not UTF-8 become U+FFFD.
[[nodiscard]] std::string path_text(std::filesystem::path path);

}  // namespace kelvoranth::cli
