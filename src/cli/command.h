// cli/command.h: the parsed headless command line. Plain data; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace kelvoranth::cli {

// These five share the Job type; each has its own table row, told apart by this value.
enum class JobKind { install, update, play, fix, dev_run };
// parse_set refuses developer_mode and agent_access before a Set exists, so neither has a value
// here.
enum class SetOption { keep_log_history, verbose_builds, diagnostics_builds };
// `usage` marks words that do not parse, `refused` a request that was understood but is not
// carried out, such as changing developer_mode, and `error` a step that failed, such as claiming
// the data folder.
enum class FailureKind { refused, usage, error };

// Empty, yet a type of its own, because the variant tells commands apart by type.
struct Help {
    friend bool operator==(const Help&, const Help&) = default;
};
struct Version {
    friend bool operator==(const Version&, const Version&) = default;
};
struct Status {
    friend bool operator==(const Status&, const Status&) = default;
};
struct Projects {
    bool installed = false;
    friend bool operator==(const Projects&, const Projects&) = default;
};
struct Project {
    std::string repo;
    friend bool operator==(const Project&, const Project&) = default;
};
struct Logs {
    std::string repo;
    std::optional<std::uint64_t> tail;
    friend bool operator==(const Logs&, const Logs&) = default;
};
struct Deps {
    // Empty when `deps` was typed without a repo, which its row allows.
    std::optional<std::string> repo;
    friend bool operator==(const Deps&, const Deps&) = default;
};
struct Snapshot {
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};
struct Settings {
    friend bool operator==(const Settings&, const Settings&) = default;
};
struct Job {
    std::string repo;
    JobKind kind = JobKind::install;
    friend bool operator==(const Job&, const Job&) = default;
};
struct Set {
    SetOption option = SetOption::keep_log_history;
    bool value = false;
    friend bool operator==(const Set&, const Set&) = default;
};
// parse_harness fills this by position, so the order of the fields matters. An option that was not
// typed stays empty.
struct Harness {
    std::string repo;
    std::optional<std::string> scenario;
    std::optional<std::uint32_t> minutes;
    friend bool operator==(const Harness&, const Harness&) = default;
};
struct HarnessList {
    std::string repo;
    friend bool operator==(const HarnessList&, const HarnessList&) = default;
};
struct HarnessResults {
    std::string repo;
    std::optional<std::uint64_t> last;  // 1 to 4294967295 when given
    friend bool operator==(const HarnessResults&, const HarnessResults&) = default;
};

// The variants in their fixed order; a row of the command table
// (cli/commands.h) makes each and names what runs it.
using CommandKind = std::variant<Help, Version, Status, Projects, Project, Logs, Deps, Snapshot, Settings, Job, Set,
                                 Harness, HarnessList, HarnessResults>;

// `json` sits beside the variant because --json is not among the options a row lists in Takes.
struct CliCommand {
    CommandKind command;
    bool json = false;
    friend bool operator==(const CliCommand&, const CliCommand&) = default;
};

// Also used after parsing, as by claim_data_folder. The default kind is `usage`, so a failure of
// another sort must set its own.
struct CliFailure {
    FailureKind kind = FailureKind::usage;
    std::string message;
    friend bool operator==(const CliFailure&, const CliFailure&) = default;
};

// The exit code of a failed parse or gate: 1 refused, 2 usage, 3 error.
[[nodiscard]] int exit_code(FailureKind kind);
[[nodiscard]] std::string_view kind_word(FailureKind kind);

}  // namespace kelvoranth::cli
