#pragma once
// install/tools.h: finding git, cargo and rustup, and preparing every child
// command that runs git, cargo, rustc or rustup: the tool folders first on
// PATH, the C++ build environment where there is one, the Cargo folder
// override. Any thread. Discovery and `tool_runs` start probe programs and
// block until they end; the command builders start nothing (except
// `cargo_command`, which may look for rustup).

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/jobs/job.h"
#include "platform/command.h"
#include "records/found_tools.h"
#include "runner/runner.h"

namespace kelvoranth::install {

namespace fs = std::filesystem;

// What a git command may reach and trust. Transports are https, http, ssh
// and git; `file` only under the test hook. Trusted folders are those git
// works in although another user may own them (a clone's canonical folder,
// its submodules' folders), never every folder.
struct GitAccess {
    bool allow_file = false;
    std::vector<fs::path> safe_directories;
};

// What every tool step of a job reaches: its runs, the launcher's tool slots,
// whether the test hook admits file:// remotes, and the build lock.
struct JobTools {
    runner::RunTarget target;
    std::shared_ptr<records::ToolState> state;
    bool allow_file_remotes = false;
    // The one cargo build at a time of the whole launcher.
    std::shared_ptr<std::mutex> build_lock;
    // The toolchain probe's file of earlier answers; none: it always probes.
    std::optional<fs::path> probe_memory;
};
[[nodiscard]] JobTools job_tools(const jobs::JobContext& context);

// Quiet commands run while the state lock is held never wait longer than this.
inline constexpr std::chrono::seconds state_lock_time_limit{10};

// Runs the whole look (git, cargo, the C++ build tools), stores the new
// record in `state` and returns it.
records::FoundTools discover_tools(records::ToolState& state);
// True when the program, run with "--version" alone and every stream on the
// null device, starts and exits with code 0.
[[nodiscard]] bool tool_runs(const fs::path& program);
// The bare name when it answers through PATH, else the first candidate that
// is a file and answers.
[[nodiscard]] std::optional<fs::path> find_tool(std::string_view name,
                                                const std::vector<std::optional<fs::path>>& candidates);
// The same, taking an answer a program gave an earlier run from `memory`
// while the program and what it depends on stand unchanged
// (install/probe_memory.h), and leaving its own answers there.
[[nodiscard]] std::optional<fs::path> find_tool(std::string_view name,
                                                const std::vector<std::optional<fs::path>>& candidates,
                                                const std::optional<fs::path>& memory);
// /usr/bin/git, /usr/local/bin/git.
[[nodiscard]] std::vector<std::optional<fs::path>> git_candidates();
// $CARGO_HOME/bin/<name> (when set), then $HOME/.cargo/bin/<name> (when set).
[[nodiscard]] std::vector<std::optional<fs::path>> cargo_bin_candidates(std::string_view name);
[[nodiscard]] std::optional<fs::path> find_rustup();
// $RUSTUP_HOME, else $HOME/.rustup, else none.
[[nodiscard]] std::optional<fs::path> rustup_home();
[[nodiscard]] std::string default_toolchain_name();
// The rust-toolchain.toml (or older rust-toolchain) that pins the toolchain
// for `project`: in the folder or the nearest folder above it that has one.
[[nodiscard]] std::optional<fs::path> find_toolchain_file(const fs::path& project);
// Discovers at least once, then every 500 ms until the labelled tool ("Git",
// "Rust", else the C++ build tools) is there or `limit` has passed.
[[nodiscard]] bool wait_for_tool(records::ToolState& state, std::string_view label, std::chrono::nanoseconds limit);

// A command for `program` (else the bare `fallback`) with the tool
// environment; no arguments and no working folder yet.
[[nodiscard]] platform::Command set_tool_path_env(const records::ToolState& state,
                                                  const std::optional<fs::path>& program, std::string_view fallback);
// The found git with the transport and trust settings of `access` as "-c"
// arguments; callers append their own arguments and working folder.
[[nodiscard]] platform::Command git_command(const records::ToolState& state, const GitAccess& access);
// Cargo for `project`: rustup's own cargo with RUSTUP_TOOLCHAIN removed when
// the project (or a folder above it) pins a toolchain, else the found cargo.
[[nodiscard]] platform::Command cargo_command(const records::ToolState& state, const fs::path& project);

}  // namespace kelvoranth::install
