#pragma once
// What the cargo build tests share: a copy of a fixture project in a fresh
// folder, an environment that keeps cargo offline and away from the
// machine's own Cargo folder, the tools of a fresh job, and a fake cargo
// for the decisions that need no real compiler.
//
// The fake cargo answers "-V", prints metadata.json for "metadata", and for
// "build" logs one line "fake cargo <arguments>", prints the file
// "artifacts" to standard output, then fails with the text of
// "fail-locked" (only when "--locked" was passed) or "fail" on standard
// error, else creates the file named in "program". A fake rustc beside it
// answers the toolchain probe.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "install/tools.h"
#include "json/document.h"
#include "launcher/jobs/job.h"
#include "launcher/jobs/job_steps.h"
#include "launcher/workspace/workspace.h"
#include "platform/env.h"
#include "records/found_tools.h"
#include "support/file_text.h"
#include "support/temp_dir.h"

namespace kelvoranth::install::cargo_testing {

namespace fs = std::filesystem;

using kv_test::read_text;
using kv_test::write_text;

// A JSON text the test wrote; a parse failure fails the test.
inline json::Value parsed(std::string_view text) {
    auto value = json::parse_text(text);
    EXPECT_TRUE(value) << text;
    return value ? *value : json::Value();
}

inline void write_program(const fs::path& path, std::string_view body) {
    write_text(path, "#!/bin/sh\n" + std::string(body));
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

// tests/fixtures/install/<name>, copied whole to `destination`.
inline fs::path copy_fixture(std::string_view name, const fs::path& destination) {
    fs::create_directories(destination);
    fs::copy(fs::path(KV_FIXTURES_DIR) / "install" / name, destination, fs::copy_options::recursive);
    return destination;
}

// Cargo offline, with a Cargo folder of its own; HOME and RUSTUP_HOME stay,
// so the machine's toolchains serve the real builds.
class OfflineCargo {
public:
    OfflineCargo()
        : env_({{"CARGO_HOME", (home_.path() / "cargo-home").string()},
                {"CARGO_NET_OFFLINE", "true"},
                {"CARGO_TERM_COLOR", "never"},
                {"RUSTUP_TOOLCHAIN", std::nullopt}}) {}

private:
    testing::TempDir home_;
    platform::EnvOverride env_;
};

// The tools of a fresh job: its own workspace, the given cargo (none: as
// the tool discovery finds it) and a build lock of its own unless given.
inline JobTools job_tools(const fs::path& data, const std::optional<fs::path>& cargo,
                          std::shared_ptr<std::mutex> build_lock = std::make_shared<std::mutex>()) {
    auto workspace = std::make_shared<workspace::Workspace>();
    workspace->set_data_dir_override(data.string());
    auto state = std::make_shared<records::ToolState>();
    if (cargo) {
        state->replace_tools(records::FoundTools{std::nullopt, cargo, true}, [] {});
    } else {
        static_cast<void>(discover_tools(*state));
    }
    runner::RunTarget target{jobs::make_job(), jobs::ChangeSignal{}, std::move(workspace), {}};
    return JobTools{std::move(target), std::move(state), false, std::move(build_lock), std::nullopt};
}

inline std::vector<std::string> log_of(const JobTools& tools) { return (*tools.target.job->lock())->log.copy_from(); }

inline std::vector<std::string> lines_starting(const std::vector<std::string>& log, std::string_view prefix) {
    std::vector<std::string> found;
    for (const std::string& line : log)
        if (line.starts_with(prefix)) found.push_back(line);
    return found;
}

class FakeCargo {
public:
    FakeCargo() {
        write_program(bin() / "rustc",
                      "printf 'rustc 1.95.0 (fake)\\nbinary: rustc\\nhost: x86_64-unknown-linux-gnu\\n'\n");
        write_program(bin() / "cargo", "here='" + bin().string() + R"('
case "$1" in
-V) echo 'cargo 1.95.0 (fake)' ;;
metadata) cat "$here/metadata.json" ;;
build)
  echo "fake cargo $*"
  if [ -f "$here/artifacts" ]; then cat "$here/artifacts"; fi
  if [ -f "$here/fail-locked" ]; then
    case " $* " in *" --locked "*) cat "$here/fail-locked" >&2; exit 101 ;; esac
  fi
  if [ -f "$here/fail" ]; then cat "$here/fail" >&2; exit 101; fi
  if [ -f "$here/program" ]; then p=$(cat "$here/program"); mkdir -p "${p%/*}"; : > "$p"; fi ;;
*) echo "unexpected: $*" >&2; exit 2 ;;
esac
)");
    }

    [[nodiscard]] fs::path bin() const { return root_.path() / "bin"; }
    [[nodiscard]] fs::path cargo() const { return bin() / "cargo"; }
    [[nodiscard]] fs::path clone() const { return root_.path() / "clone"; }
    [[nodiscard]] fs::path build_folder() const { return root_.path() / "target"; }
    [[nodiscard]] fs::path data() const { return root_.path() / "data"; }

    void set(std::string_view file, std::string_view text) const { write_text(bin() / file, text); }
    [[nodiscard]] JobTools job_tools() const { return cargo_testing::job_tools(data(), cargo()); }

private:
    testing::TempDir root_;
    OfflineCargo offline_;
};

}  // namespace kelvoranth::install::cargo_testing
