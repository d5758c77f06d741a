#pragma once
// Fake rustc, cargo and rustup for the toolchain tests: shell scripts in a
// temporary folder put first on PATH (followed only by the two utilities
// they use), with their own RUSTUP_HOME, HOME and CARGO_HOME, so that the
// machine's real Rust tools and folders are never reached. Each fake
// appends its arguments (and working folder) to a call log and answers from
// state files the test writes:
//   rustc-error     rustc prints it on standard error and fails
//   cargo-error     cargo -V prints it on standard error and fails
//   install-output  "rustup toolchain install" prints it and fails
//   install-keeps-error  a successful install or default leaves rustc-error
//   uninstall-fails "rustup toolchain uninstall" fails
//   active          what "rustup show active-toolchain" prints (else it fails)
// A successful "toolchain install" or "default" removes rustc-error: the
// toolchain answers again.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "install/tools.h"
#include "launcher/jobs/job.h"
#include "launcher/workspace/workspace.h"
#include "platform/env.h"
#include "platform/utf8_text.h"
#include "records/found_tools.h"
#include "support/file_text.h"
#include "support/temp_dir.h"

namespace kelvoranth::install::fakes {

namespace fs = std::filesystem;

inline constexpr std::string_view rustc_report_output =
    "rustc 1.95.0 (fake 2025-01-01)\nbinary: rustc\nhost: x86_64-unknown-linux-gnu\n";
inline constexpr std::string_view rustc_report_error = "note: answered by the fake\n";

using kv_test::read_text;
using kv_test::write_text;

class FakeRustTools {
public:
    enum class Tools { all, without_rustup, none };

    explicit FakeRustTools(Tools tools = Tools::all)
        : env_({{"PATH", bin().string() + ":" + utilities().string()},
                {"RUSTUP_HOME", rustup_home().string()},
                {"HOME", home().string()},
                {"CARGO_HOME", cargo_home().string()},
                {"RUSTUP_TOOLCHAIN", std::nullopt}}) {
        for (const fs::path& folder : {bin(), utilities(), state(), rustup_home(), home(), project()})
            fs::create_directories(folder);
        // Only the commands the fakes use, so that a rustc or rustup the
        // system may have in /usr/bin never stands in for a missing fake.
        for (const char* utility : {"cat", "rm"}) fs::create_symlink(fs::path("/bin") / utility, utilities() / utility);
        if (tools == Tools::none) return;
        write_program("rustc", R"sh(if [ -f "$STATE/rustc-error" ]; then cat "$STATE/rustc-error" >&2; exit 1; fi
printf '%s' ')sh" + std::string(rustc_report_output) +
                                   R"sh('
printf '%s' ')sh" + std::string(rustc_report_error) +
                                   R"sh(' >&2
)sh");
        write_program("cargo", R"sh(if [ -f "$STATE/cargo-error" ]; then cat "$STATE/cargo-error" >&2; exit 101; fi
echo "cargo 1.95.0 (fake)"
)sh");
        if (tools == Tools::without_rustup) return;
        write_program("rustup", R"sh(case "$1 $2" in
"--version ") echo "rustup 1.28.0 (fake)" ;;
"toolchain install")
  if [ -f "$STATE/install-output" ]; then cat "$STATE/install-output"; exit 1; fi
  if [ -e "$RUSTUP_HOME/toolchains/$3" ]; then echo "installing $3 over a left-over folder"; else echo "installing $3"; fi
  [ -f "$STATE/install-keeps-error" ] || rm -f "$STATE/rustc-error" ;;
"toolchain uninstall")
  if [ -f "$STATE/uninstall-fails" ]; then echo "error: could not remove '$3': Directory not empty"; exit 1; fi
  echo "uninstalled $3" ;;
"default stable")
  echo "stable set as default"
  [ -f "$STATE/install-keeps-error" ] || rm -f "$STATE/rustc-error" ;;
"show active-toolchain")
  if [ -f "$STATE/active" ]; then cat "$STATE/active"; else exit 1; fi ;;
*) echo "unexpected: $*"; exit 2 ;;
esac
)sh");
    }

    [[nodiscard]] fs::path bin() const { return root_.path() / "bin"; }
    [[nodiscard]] fs::path utilities() const { return root_.path() / "utilities"; }
    [[nodiscard]] fs::path state() const { return root_.path() / "state"; }
    [[nodiscard]] fs::path rustup_home() const { return root_.path() / "rustup-home"; }
    [[nodiscard]] fs::path home() const { return root_.path() / "home"; }
    [[nodiscard]] fs::path cargo_home() const { return root_.path() / "cargo-home"; }
    [[nodiscard]] fs::path project() const { return root_.path() / "project"; }
    [[nodiscard]] fs::path data() const { return root_.path() / "data"; }

    void set_state(std::string_view name, std::string_view text) const { write_text(state() / name, text); }

    // One line per call: "<program> <arguments> in <working folder>".
    [[nodiscard]] std::vector<std::string> calls() const {
        return platform::output_lines(read_text(root_.path() / "calls.log"));
    }
    // The calls of `program` whose arguments begin with `first`, without
    // the working folder.
    [[nodiscard]] std::vector<std::string> calls_of(std::string_view program, std::string_view first) const {
        std::vector<std::string> found;
        const std::string prefix = std::string(program) + " " + std::string(first);
        for (const std::string& call : calls()) {
            if (!call.starts_with(prefix)) continue;
            found.push_back(call.substr(0, call.rfind(" in ")));
        }
        return found;
    }

    // The tools of a fresh job with its own workspace and no discovery yet.
    [[nodiscard]] JobTools job_tools() const {
        auto workspace = std::make_shared<workspace::Workspace>();
        workspace->set_data_dir_override(data().string());
        runner::RunTarget target{jobs::make_job(), jobs::ChangeSignal{}, std::move(workspace), {}};
        return JobTools{std::move(target), std::make_shared<records::ToolState>(), false, nullptr, std::nullopt};
    }

private:
    void write_program(const std::string& name, const std::string& body) const {
        const fs::path program = bin() / name;
        write_text(program, "#!/bin/sh\nSTATE='" + state().string() + "'\necho \"" + name + " $* in $(pwd)\" >> '" +
                                (root_.path() / "calls.log").string() + "'\n" + body);
        fs::permissions(program, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    }

    testing::TempDir root_;
    platform::EnvOverride env_;
};

inline std::vector<std::string> log_of(const JobTools& tools) { return (*tools.target.job->lock())->log.copy_from(); }

}  // namespace kelvoranth::install::fakes
