/*
 * Looks for git, cargo and rustup by running each with "--version", and builds the child commands
 * that later run the tools. discover_tools puts what it found into the shared ToolState; the
 * command builders read that record back, and without one they use bare names and add no tool
 * folders to PATH. git_command and cargo_command both start from set_tool_path_env, which lays
 * down the environment, and add only what is particular to them. job_tools gathers the state,
 * build lock and probe memory that the steps of a job work with.
 */
#include "install/tools.h"

#include <array>
#include <string_view>
#include <system_error>

#include "install/path_list.h"
#include "install/probe_memory.h"
#include "launcher/jobs/services.h"
#include "launcher/workspace/text.h"
#include "platform/build_env.h"
#include "platform/captured_run.h"
#include "platform/clock.h"
#include "platform/env.h"
#include "platform/file_tests.h"

namespace kelvoranth::install {
namespace {

// A probe that hangs must not hold the discovery for ever.
constexpr std::chrono::seconds probe_time_limit{30};
// The pause between two looks of wait_for_tool, on top of the time each look takes.
constexpr std::chrono::milliseconds wait_step{500};

// A variable's value when it is set to something.
std::optional<std::string> set_variable(std::string_view name) {
    auto value = platform::env_var(name);
    // An empty variable counts as unset; an empty CARGO_HOME would otherwise yield the relative
    // candidate "bin/cargo", which depends on the current folder.
    if (value && value->empty()) return std::nullopt;
    return value;
}

// The folders of the found programs, in the order git, cargo; a bare name
// adds none.
std::vector<std::string> tool_folders(const records::ToolState& state) {
    std::vector<std::string> folders;
    const auto tools = state.cached_tools();
    if (!tools) return folders;
    for (const auto& program : {tools->git_program, tools->cargo_program}) {
        if (!program) continue;
        // find_tool returns a bare name for a program that PATH already reaches. Its parent is
        // empty, and an empty PATH entry would mean the current folder on POSIX systems.
        if (std::string parent = program->parent_path().string(); !parent.empty()) folders.push_back(std::move(parent));
    }
    return folders;
}

// The C++ build environment goes on the command whole, except PATH, which
// becomes the base the tool folders go in front of.
std::optional<std::string> apply_build_environment(platform::Command& command) {
    std::optional<std::string> base;
    const auto environment = platform::msvc_env();
    if (!environment) return base;
    for (const platform::EnvPair& pair : *environment) {
        // Windows commonly spells it "Path", hence the comparison without case. The first such
        // entry becomes the base, and none of them is set on the command here.
        if (workspace::ascii_lower(pair.name) == "path") {
            if (!base) base = pair.value;
            continue;
        }
        command.set_env(pair.name, pair.value);
    }
    return base;
}

// The PATH text before cleaning: the tool folders, then the base's entries.
std::optional<std::string> assembled_path(std::vector<std::string> folders, const std::optional<std::string>& base) {
    // Without tool folders the base passes through untouched; if that is missing too, the caller
    // leaves the command's PATH alone.
    if (folders.empty()) return base;
    if (base)
        for (std::string& entry : split_path_list(*base)) folders.push_back(std::move(entry));
    return join_path_list(folders);
}

// Where rustup's own cargo lies: beside the found rustup, or for a bare
// name, beside the first candidate rustup that is a file.
std::optional<fs::path> rustup_folder(const fs::path& rustup) {
    if (fs::path parent = rustup.parent_path(); !parent.empty()) return parent;
    // A bare name says only that rustup answered through PATH, not where it lies, so the usual
    // places are searched. Candidates are empty where their variable is unset.
    for (const auto& candidate : cargo_bin_candidates("rustup"))
        if (candidate && platform::is_file(*candidate)) return candidate->parent_path();
    return std::nullopt;
}

}  // namespace

JobTools job_tools(const jobs::JobContext& context) {
    // The values follow the field order of JobTools, so a field inserted there must be inserted
    // here as well.
    JobTools tools{runner::run_target(context), nullptr, false, nullptr, std::nullopt};
    if (context.services) {
        tools.state = context.services->tools;
        tools.allow_file_remotes = context.services->allow_file_remotes;
        tools.build_lock = context.services->build_lock;
        tools.probe_memory = context.services->probe_memory;
    }
    // State and lock are filled in when the services lack them, so later steps can dereference
    // both without a test. A lock created here is shared only through copies of this JobTools; it
    // does not hold back other jobs.
    if (!tools.state) tools.state = std::make_shared<records::ToolState>();
    if (!tools.build_lock) tools.build_lock = std::make_shared<std::mutex>();
    return tools;
}

bool tool_runs(const fs::path& program) {
    platform::Command command;
    command.program = program;
    command.args = {"--version"};
    const auto run = platform::run_captured(command, {.output = false, .error = false, .time_limit = probe_time_limit});
    return run && run->succeeded();
}

std::optional<fs::path> find_tool(std::string_view name, const std::vector<std::optional<fs::path>>& candidates) {
    return find_tool(name, candidates, std::nullopt);
}

std::optional<fs::path> find_tool(std::string_view name, const std::vector<std::optional<fs::path>>& candidates,
                                  const std::optional<fs::path>& memory) {
    // Only a program that answered is remembered: one that did not is asked
    // again on every look, so a tool installed meanwhile is found.
    const auto runs = [&](const fs::path& program) {
        if (!memory) return tool_runs(program);
        platform::Command command;
        command.program = program;
        command.args = {"--version"};
        // The stamp is taken before the program runs, so the answer is stored under the state seen
        // beforehand. Without a stamp the memory is neither read nor written.
        const std::optional<std::string> stamp = program_stamp(command);
        if (stamp && remembered_probe(*memory, *stamp)) return true;
        if (!tool_runs(program)) return false;
        // Only the presence of an entry counts in this function; the text stored with it is not
        // looked at.
        if (stamp) remember_probe(*memory, *stamp, "answers");
        return true;
    };
    // PATH wins over the fixed places. The file test below spares starting a process for a
    // candidate that is not there.
    if (runs(fs::path(name))) return fs::path(name);
    for (const auto& candidate : candidates)
        if (candidate && platform::is_file(*candidate) && runs(*candidate)) return candidate;
    return std::nullopt;
}

std::vector<std::optional<fs::path>> git_candidates() {
    return {fs::path("/usr/bin/git"), fs::path("/usr/local/bin/git")};
}

std::vector<std::optional<fs::path>> cargo_bin_candidates(std::string_view name) {
    std::vector<std::optional<fs::path>> candidates(2);
    if (auto home = set_variable("CARGO_HOME")) candidates[0] = fs::path(*home) / "bin" / name;
    if (auto home = set_variable("HOME")) candidates[1] = fs::path(*home) / ".cargo" / "bin" / name;
    return candidates;
}

// Uses no memory, so each call starts at least one process, and a hanging rustup can cost the time
// limit once per place tried.
std::optional<fs::path> find_rustup() { return find_tool("rustup", cargo_bin_candidates("rustup")); }

std::optional<fs::path> rustup_home() {
    if (auto home = set_variable("RUSTUP_HOME")) return fs::path(*home);
    if (auto home = set_variable("HOME")) return fs::path(*home) / ".rustup";
    return std::nullopt;
}

std::string default_toolchain_name() { return "stable"; }

std::optional<fs::path> find_toolchain_file(const fs::path& project) {
    std::error_code error;
    // Made absolute so that the climb reaches the real root: a relative "game" would run out of
    // parents at once. If that fails, the path is climbed as given.
    fs::path folder = fs::absolute(project, error);
    if (error) folder = project;
    while (true) {
        // rustup reads the older name first when a folder has both.
        for (const char* name : {"rust-toolchain", "rust-toolchain.toml"})
            if (platform::is_file(folder / name)) return folder / name;
        // The root has no relative part and ends the climb after it has been searched itself:
        // /home/game, /home, then /.
        if (!folder.has_relative_path()) return std::nullopt;
        folder = folder.parent_path();
    }
}

records::FoundTools discover_tools(records::ToolState& state) {
    records::FoundTools found;
    const std::optional<fs::path> memory = state.probe_memory();
    found.git_program = find_tool("git", git_candidates(), memory);
    found.cargo_program = find_tool("cargo", cargo_bin_candidates("cargo"), memory);
    found.build_tools_ready = platform::missing_msvc_parts().empty();
    state.replace_tools(found, [] { platform::reset_msvc_env_cache(); });
    return found;
}

bool wait_for_tool(records::ToolState& state, std::string_view label, std::chrono::nanoseconds limit) {
    const auto deadline = platform::clock().steady_now() + limit;
    while (true) {
        const records::FoundTools found = discover_tools(state);
        const bool there = label == "Git"    ? found.git_program.has_value()
                           : label == "Rust" ? found.cargo_program.has_value()
                                             : found.build_tools_ready;
        if (there) return true;
        // Checked after the look, so a limit of zero still looks once, and a slow look can run
        // past the deadline. Each look also stores its record, so on success the state already
        // holds the tool.
        if (platform::clock().steady_now() >= deadline) return false;
        platform::clock().sleep_for(wait_step);
    }
}

platform::Command set_tool_path_env(const records::ToolState& state, const std::optional<fs::path>& program,
                                    std::string_view fallback) {
    platform::Command command;
    command.program = program ? *program : fs::path(fallback);
    // The build environment comes first because its PATH, if it has one, replaces this process's
    // PATH as the base.
    std::optional<std::string> base = apply_build_environment(command);
    if (!base) base = platform::env_var("PATH");
    if (const auto path = assembled_path(tool_folders(state), base)) {
        const auto cleaned = clean_path_list(*path);
        // When cleaning yields nothing, the uncleaned text is used, so the tool folders still
        // reach the command.
        command.set_env("PATH", cleaned ? *cleaned : *path);
    }
    if (const auto home = state.cargo_home_override()) command.set_env("CARGO_HOME", home->string());
    return command;
}

platform::Command git_command(const records::ToolState& state, const GitAccess& access) {
    const auto tools = state.cached_tools();
    platform::Command command = set_tool_path_env(state, tools ? tools->git_program : std::nullopt, "git");
    // Only these transports: "ext::" and "fd::" would run programs, and a
    // local path or file:// would read this machine's repositories.
    command.args = {"-c", "protocol.allow=never"};
    // protocol.allow is git's default for transports without a setting of their own, so each name
    // here opens just one. With no file access and no folders the command carries 10 arguments;
    // file access and one folder make it 14.
    constexpr std::array transports{"https", "http", "ssh", "git"};
    for (const char* transport : transports) {
        command.args.emplace_back("-c");
        command.args.push_back(std::string("protocol.") + transport + ".allow=always");
    }
    if (access.allow_file) {
        command.args.emplace_back("-c");
        command.args.emplace_back("protocol.file.allow=always");
    }
    for (const fs::path& folder : access.safe_directories) {
        command.args.emplace_back("-c");
        command.args.push_back("safe.directory=" + folder.string());
    }
    return command;
}

platform::Command cargo_command(const records::ToolState& state, const fs::path& project) {
    // Each condition that fails, from a missing pin to no cargo beside rustup, falls through to
    // the recorded cargo below.
    if (find_toolchain_file(project)) {
        if (const auto rustup = find_rustup()) {
            if (const auto folder = rustup_folder(*rustup); folder && fs::exists(*folder / "cargo")) {
                platform::Command command = set_tool_path_env(state, *folder / "cargo", "cargo");
                // rustup ranks this variable above the toolchain file, so an inherited value would
                // override the project's pin.
                command.remove_env("RUSTUP_TOOLCHAIN");
                return command;
            }
        }
    }
    const auto tools = state.cached_tools();
    return set_tool_path_env(state, tools ? tools->cargo_program : std::nullopt, "cargo");
}

}  // namespace kelvoranth::install
