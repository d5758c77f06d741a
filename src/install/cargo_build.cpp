// The cargo build, step by step. Its failure sentences, in the order they
// can arise: find_cargo_manifest's, outside_write_refusal's, the toolchain repair's, the three of
// read_cargo_metadata, the build's (through classify_build_error), "the
// build made no {program}", "prefix not found", "Cargo reported an
// executable outside the install folder", the system's words when a stale
// record cannot be deleted, write_rust_install's. Nothing is rolled back.
#include "install/cargo_build.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

#include "install/build_errors.h"
#include "install/build_writes.h"
#include "install/cargo_home.h"
#include "install/cargo_project.h"
#include "install/toolchain_repair.h"
#include "launcher/jobs/job_steps.h"
#include "launcher/project_files/readme_scripts.h"
#include "platform/child_process.h"
#include "platform/file_tests.h"
#include "platform/utf8_text.h"
#include "records/rust_install.h"
#include "records/text_path.h"

namespace kelvoranth::install {
namespace {

constexpr std::string_view waiting_step = "Waiting for the other build to finish";
constexpr std::string_view stale_lock_mark = "because --locked was passed to prevent this";
constexpr std::string_view stale_lock_note =
    "The project's Cargo.lock is out of date with its Cargo.toml (its maker did not update it), so the build runs "
    "again without --locked.";

using Outcome = std::expected<void, std::string>;

// Only one build runs at a time: the libraries cargo writes and the CPU it
// takes are shared by every build. A build that must wait shows it, then
// shows its own step again. The job's lock is never held while waiting.
std::expected<std::unique_lock<std::mutex>, std::string> take_build_lock(const JobTools& tools) {
    if (!tools.build_lock) return std::unexpected(std::string("internal error: the build lock is missing"));
    std::unique_lock<std::mutex> held(*tools.build_lock, std::try_to_lock);
    if (held.owns_lock()) return held;
    std::string earlier_step;
    {
        auto job = tools.target.job->lock();
        if (!job) return std::unexpected(job.error().message);
        earlier_step = (*job)->stage;
    }
    if (auto shown = jobs::set_job_step(*tools.target.job, tools.target.changed, waiting_step); !shown)
        return std::unexpected(shown.error().message);
    held.lock();
    if (auto shown = jobs::set_job_step(*tools.target.job, tools.target.changed, earlier_step); !shown)
        return std::unexpected(shown.error().message);
    return held;
}

Outcome log_line(const JobTools& tools, std::string_view line) {
    if (auto added = jobs::append_job_line_and_signal(*tools.target.job, tools.target.changed, line); !added)
        return std::unexpected(added.error().message);
    return {};
}

// Whether a line logged since `position` says cargo refused a stale lock file.
bool refused_stale_lock(const JobTools& tools, std::uint64_t position) {
    return std::ranges::any_of(jobs::lines_since(*tools.target.job, position),
                               [](const std::string& line) { return line.find(stale_lock_mark) != std::string::npos; });
}

// One build, and once more without --locked when cargo refused only because
// the lock file was out of date; a failure becomes its known cause's sentence.
Outcome build_retrying_unlocked(const JobTools& tools, bool locked,
                                const std::function<runner::RunOutcome(bool locked)>& build) {
    const std::optional<std::uint64_t> position = jobs::log_position(*tools.target.job);
    runner::RunOutcome outcome = build(locked);
    if (!outcome && locked && position && refused_stale_lock(tools, *position)) {
        if (auto noted = log_line(tools, stale_lock_note); !noted) return noted;
        outcome = build(false);
    }
    if (!outcome) return std::unexpected(classify_build_error(*tools.target.job, std::move(outcome.error())));
    return {};
}

Outcome record_program(const fs::path& build_folder, const fs::path& inside, bool quastel) {
    auto text = records::TextPath::from_path(inside);
    if (!text) return std::unexpected(std::move(text.error()));
    return records::write_rust_install(build_folder, records::RustInstall{std::move(*text), quastel});
}

Outcome build_runtime_package(const JobTools& tools, const CargoBuildParams& params, const std::string& name,
                              bool locked) {
    const bool named = name != "quastel";
    const bool bin_wanted = named || project_files::readme_play_scripts(params.project_folder).has_value();
    if (auto built = build_retrying_unlocked(
            tools, locked, [&](bool lock) { return run_build_tool(tools, params, bin_wanted, name, lock); });
        !built)
        return built;

    const fs::path output = params.build_folder / params.profile;
    const fs::path program = named ? output / name : runtime_program_in(output);
    if (!platform::is_file(program))
        return std::unexpected(fmt::format("the build made no {}", platform::path_display_text(program)));
    if (named || params.profile != "release") {
        const std::optional<fs::path> inside = owned_text_or_none(params.build_folder, program);
        if (!inside) return std::unexpected(prefix_not_found_error());
        return record_program(params.build_folder, *inside, true);
    }
    // The runtime's own release program needs no record: without one, the
    // launcher looks for exactly that program. An older record would point
    // elsewhere.
    std::error_code ec;
    fs::remove(records::rust_install_path(params.build_folder), ec);
    if (ec) return std::unexpected(platform::error_code_text(ec));
    return {};
}

Outcome build_all_members(const JobTools& tools, const CargoBuildParams& params,
                          const runner::CargoArtifacts& artifacts, bool locked) {
    return build_retrying_unlocked(tools, locked,
                                   [&](bool lock) { return read_cargo_diagnostics(tools, artifacts, params, lock); });
}

// The program the workspace build made, recorded for the launcher to find.
Outcome record_workspace_program(const CargoBuildParams& params, const json::Value& metadata,
                                 const runner::CargoArtifacts& artifacts) {
    auto held = artifacts->lock();
    if (!held) return std::unexpected(held.error().message);
    const std::optional<BinaryCandidate> winner = best_workspace_program(metadata, **held);
    if (!winner) return records::write_rust_install(params.build_folder, records::RustInstall{std::nullopt, false});
    const std::optional<fs::path> inside =
        owned_text_or_none(params.build_folder, platform::path_from_utf8(winner->executable));
    if (!inside) return std::unexpected(std::string("Cargo reported an executable outside the install folder"));
    return record_program(params.build_folder, *inside, false);
}

Outcome build_workspace(const JobTools& tools, const CargoBuildParams& params, const json::Value& metadata, bool locked) {
    const runner::CargoArtifacts artifacts = std::make_shared<Guarded<std::vector<json::Value>>>();
    if (auto built = build_all_members(tools, params, artifacts, locked); !built) return built;
    return record_workspace_program(params, metadata, artifacts);
}

using Metadata = std::expected<json::Value, std::string>;

// A workspace without the runtime builds with the release profile whatever
// the metadata says, so cargo's metadata (the slowest of the questions
// before a build) runs beside the build instead of before it; it is needed
// only to choose the program afterwards. Its failure is still the job's
// failure, in its own words.
Outcome build_workspace_beside_metadata(const JobTools& tools, CargoBuildParams params, bool locked) {
    params.profile = "release";
    params.diagnostics = false;
    Metadata metadata = std::unexpected(std::string());
    const runner::CargoArtifacts artifacts = std::make_shared<Guarded<std::vector<json::Value>>>();
    Outcome built;
    {
        // Joined before the metadata is read, on every path.
        const std::jthread reader([&] {
            try {
                metadata = read_cargo_metadata(*tools.state, params.project_folder);
            } catch (const std::exception& error) {
                metadata = std::unexpected(std::string("Could not run Cargo metadata: ") + error.what());
            }
        });
        built = build_all_members(tools, params, artifacts, locked);
    }
    if (!metadata) return std::unexpected(std::move(metadata.error()));
    if (!built) return built;
    return record_workspace_program(params, *metadata, artifacts);
}

}  // namespace

std::expected<void, std::string> cargo_build_project(const JobTools& tools, const records::Project& project,
                                                     const fs::path& clone_folder, const fs::path& build_folder,
                                                     bool verbose, bool diagnostics) {
    const auto project_folder = find_cargo_manifest(clone_folder);
    if (!project_folder) return std::unexpected(project_folder.error());
    if (std::optional<std::string> refused = outside_write_refusal(clone_folder, *project_folder))
        return std::unexpected(std::move(*refused));
    // Held until this function returns, on every path.
    const auto build_lock = take_build_lock(tools);
    if (!build_lock) return std::unexpected(build_lock.error());

    check_cargo_home(tools);
    const RepairOutcome repaired = repair_rust_toolchain(tools, *project_folder);
    if (!repaired) return std::unexpected(repaired.error());

    CargoBuildParams params;
    params.project_folder = *project_folder;
    params.build_folder = build_folder;
    params.verbose = verbose;
    if (*repaired) params.toolchain = switch_to_msvc_toolchain(tools, *project_folder, **repaired);

    const bool locked_build = platform::is_file(*project_folder / "Cargo.lock");
    if (!may_hold_runtime_package(clone_folder)) return build_workspace_beside_metadata(tools, params, locked_build);

    const auto metadata = read_cargo_metadata(*tools.state, *project_folder);
    if (!metadata) return std::unexpected(metadata.error());
    const std::optional<std::string> runtime = runtime_package_for(project, *project_folder, *metadata);
    params.profile = detect_build_profile(diagnostics, runtime.has_value(), *project_folder, *metadata);
    params.diagnostics = params.profile == "diag";
    const bool locked = locked_build;

    if (params.diagnostics)
        if (auto noted =
                log_line(tools, fmt::format("Developer mode: diagnostics build (--profile {} --features diagnostics).",
                                            params.profile));
            !noted)
            return noted;

    if (runtime) return build_runtime_package(tools, params, *runtime, locked);
    return build_workspace(tools, params, *metadata, locked);
}

}  // namespace kelvoranth::install
