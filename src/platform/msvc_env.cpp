// Capturing the vcvars64 build environment, the process-wide slot that keeps
// it, and the list of missing build parts.
#include <algorithm>

#include "platform/build_env_logic.h"
#include "platform/utf8_text.h"
#include "platform/windows_texts.h"

namespace kelvoranth::platform {
namespace {

namespace fs = std::filesystem;

// Gets a compiler environment by running candidate vcvars64 scripts through cmd and reading back
// the variables they print. The slot runs that search under its mutex and remembers the outcome,
// failure included, until it is reset. The missing-parts check reads the same slot, and resets it
// when the LIB folders hold no kernel32.lib, so that the next request searches again.
bool has_kernel32(const BuildEnvironment& environment) { return lib_dirs_have_kernel32(lib_value(environment)); }

std::optional<BuildEnvironment> compute_msvc_env(const RunCapture& run) {
    std::vector<fs::path> scripts;
    for (const fs::path& installation : find_visual_studio_installs(run)) {
        if (!msvc_toolset_present(installation, false)) continue;
        fs::path script = vcvars64_bat_path(installation);
        if (is_existing_file(script)) scripts.push_back(std::move(script));
    }
    std::optional<BuildEnvironment> plain;
    for (const fs::path& script : scripts) {
        // Without an SDK version the script picks its own default; the first script whose capture
        // succeeds ends the loop.
        plain = capture_vcvars_env(run, script, std::nullopt);
        if (plain) break;
    }
    // Two cases end here: every script failed, so there is nothing to retry, or the default SDK
    // already has the libraries.
    if (!plain || has_kernel32(*plain)) return plain;

    // The default SDK vcvars64 picked lacks the x64 libraries: ask every
    // script, from the first again, for each installed SDK in turn.
    const std::vector<std::string> versions = windows_sdk_versions(run);
    for (const fs::path& script : scripts) {
        for (const std::string& version : versions) {
            auto environment = capture_vcvars_env(run, script, version);
            if (environment && has_kernel32(*environment)) return environment;
        }
    }
    // Still returned without kernel32.lib, so missing_msvc_parts can tell an incomplete SDK from a
    // failed capture.
    return plain;
}

}  // namespace

std::optional<BuildEnvironment> capture_vcvars_env(const RunCapture& run, const fs::path& script,
                                                   std::optional<std::string_view> sdk_version) {
    auto arguments = vcvars_command_arguments(script, sdk_version);
    if (!arguments) return std::nullopt;
    const auto output =
        run({.program = "cmd", .arguments = {}, .verbatim_arguments = std::move(arguments), .added_environment = {}});
    // `set` runs only after the script succeeds, so a failing script shows up here as a non-zero
    // exit code.
    if (!output || output->exit_code != 0) return std::nullopt;
    BuildEnvironment environment = vcvars_env_pairs(output_lines(output->standard_output));
    if (!has_path_variable(environment)) return std::nullopt;
    return environment;
}

// One folder holding the file is enough; an empty LIB gives no folders and so false.
bool lib_dirs_have_kernel32(std::string_view lib) {
    return std::ranges::any_of(lib_folders(lib), [](const std::string& folder) {
        return is_existing_file(path_from_utf8(folder) / "kernel32.lib");
    });
}

// The lock is held through the whole search, so threads that call meanwhile wait and then share
// its result instead of running the scripts again.
std::optional<BuildEnvironment> MsvcEnvSlot::get(const RunCapture& run) {
    const std::lock_guard lock(mutex_);
    if (state_ == State::NotComputed) {
        auto result = compute_msvc_env(run);
        // The state is taken from `result` before the next line moves its contents out.
        state_ = result ? State::Environment : State::None;
        environment_ = result ? std::move(*result) : BuildEnvironment{};
    }
    if (state_ == State::None) return std::nullopt;
    return environment_;
}

void MsvcEnvSlot::reset() {
    const std::lock_guard lock(mutex_);
    state_ = State::NotComputed;
    environment_.clear();
}

MsvcEnvSlot& process_msvc_env_slot() {
    static MsvcEnvSlot slot;
    return slot;
}

std::vector<std::string> missing_msvc_parts(const RunCapture& run, MsvcEnvSlot& slot) {
    const std::vector<fs::path> installs = find_visual_studio_installs(run);
    MsvcFacts facts;
    facts.has_linker = std::ranges::any_of(installs, [](const fs::path& i) { return msvc_toolset_present(i, false); });
    facts.has_crt = facts.has_linker &&
                    std::ranges::any_of(installs, [](const fs::path& i) { return msvc_toolset_present(i, true); });
    facts.has_sdk = !windows_sdk_versions(run).empty();
    // With no SDK its absence is reported by itself, and no script is run.
    if (facts.has_sdk) {
        // `get` has released the lock before `reset` takes it again.
        const auto environment = slot.get(run);
        // A failed capture leaves env_lacks_kernel32 false: only an environment that was really
        // read can lack the library.
        if (environment && !has_kernel32(*environment)) {
            slot.reset();
            facts.env_lacks_kernel32 = true;
        }
    }
    return missing_parts_texts(facts);
}

}  // namespace kelvoranth::platform
