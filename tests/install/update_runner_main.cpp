// A launcher's install or update job in a process of its own, over a given
// workspace, so a test can kill it mid-build as a crash or power loss would.
// Usage: install_update_runner <data folder> <repo> install|update
// Exit 0 when the job succeeded, 1 when it failed, 2 on bad arguments.
#include <cstdio>
#include <string>
#include <string_view>

#include "app/job_bodies.h"
#include "install/tools.h"
#include "launcher/jobs/job_run.h"
#include "launcher/jobs/services.h"
#include "launcher/workspace/workspace.h"

int main(int argc, char** argv) {
    using namespace kelvoranth;
    if (argc != 4) return 2;
    const std::string_view mode = argv[3];
    if (mode != "install" && mode != "update") return 2;

    auto workspace = std::make_shared<workspace::Workspace>();
    workspace->set_data_dir_override(argv[1]);
    jobs::JobServices services;
    services.workspace = workspace;
    services.allow_file_remotes = true;
    services.machine.variable = [](std::string_view) { return std::optional<std::string>(); };
    services.machine.host_name = [] { return std::string("kv-host"); };
    services.machine.read_proxy = [](std::string_view) { return std::optional<privacy::ProxyParts>(); };
    app::add_launcher_jobs(services);
    (void)install::discover_tools(*services.tools);

    jobs::JobContext context;
    context.project.repo = argv[2];
    context.project.name = argv[2];
    context.project.custom = true;
    context.kind.id = jobs::KindId::Install;
    context.update = mode == "update";
    context.job = jobs::make_job();
    (*context.job->lock())->running = true;
    context.update_checks = std::make_shared<Guarded<std::map<std::string, jobs::UpdateCheck, std::less<>>>>();
    context.installed_cache = std::make_shared<Guarded<std::map<std::string, jobs::InstalledAnswer, std::less<>>>>();
    context.services = std::make_shared<const jobs::JobServices>(std::move(services));
    const jobs::SharedJob job = context.job;
    jobs::run_job(std::move(context));

    auto held = job->lock();
    if (!held) return 1;
    for (const std::string_view line : (*held)->log) std::printf("%.*s\n", static_cast<int>(line.size()), line.data());
    return (*held)->failed ? 1 : 0;
}
