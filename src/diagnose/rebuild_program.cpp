/*
 * Brings back a missing program by running the Install job body inside the current job, then looks
 * the program up again instead of relying on the install's own success. A program from a release
 * is accepted once it is found; one built from source must also run and exit well.
 */
#include "diagnose/rebuild_program.h"

#include <fmt/format.h>

#include <chrono>

#include "install/program_lookup.h"
#include "launcher/jobs/job_steps.h"
#include "launcher/jobs/services.h"
#include "launcher/links/installed_program.h"
#include "launcher/workspace/workspace.h"
#include "platform/captured_run.h"
#include "records/release.h"
#include "records/rust_install.h"

namespace kelvoranth::diagnose {
namespace {

// A rebuilt program that does not end on --version is no answer.
constexpr std::chrono::seconds version_time_limit{60};

// A run that cannot start counts as no answer, just like one that fails.
bool answers_version(const std::filesystem::path& program) {
    platform::Command command;
    command.program = program;
    command.args = {"--version"};
    platform::CaptureChoice choice;
    choice.output = false;
    choice.error = false;
    choice.time_limit = version_time_limit;
    auto run = platform::run_captured(command, choice);
    return run && run->succeeded();
}

}  // namespace

FixResult rebuild_missing_program(jobs::JobContext& context) {
    const workspace::Workspace& workspace = *context.services->workspace;
    // Nothing is installed when the program is found, and this counts as success.
    if (links::installed_program(context.project, workspace)) return "The build and its program are still there.";

    if (auto stepped = jobs::set_job_step(*context.job, context.changed, "Rebuilding the missing program"); !stepped)
        return std::unexpected(std::move(stepped.error().message));
    const std::filesystem::path build = workspace.target_dir(context.project.repo);

    // The body may be empty, and calling it then would throw.
    const jobs::JobBody& install = context.services->bodies[static_cast<std::size_t>(jobs::KindId::Install)];
    if (!install) return std::unexpected(std::string(jobs::not_available_text));
    // A copy, so that setting `update` does not change the caller's own context.
    jobs::JobContext install_context = context;
    // Read before the install runs, while the build folder still shows the earlier state.
    install_context.update = records::project_installed(build);
    if (auto installed = install(install_context); !installed) return std::unexpected(std::move(installed.error()));

    // Used only to tell the player where the program should have been.
    const std::filesystem::path expected = records::installed_program_path(build);
    auto program = links::installed_program(context.project, workspace);
    if (!program)
        return std::unexpected(
            fmt::format("The build finished, but its program is not at {}. Check whether antivirus "
                        "removed it, then press Fix and verify again.",
                        expected.string()));
    // Release installs return here, before the program is started.
    if (release::read_record_file(build))
        return fmt::format("Installed again from its release: {}.", program->string());

    const std::filesystem::path exe = install::find_program_in_folder(*program).program;
    if (!answers_version(exe))
        return std::unexpected(fmt::format("{} was rebuilt but did not answer --version.", exe.string()));
    return fmt::format("Rebuilt and checked that {} answers.", exe.string());
}

}  // namespace kelvoranth::diagnose
