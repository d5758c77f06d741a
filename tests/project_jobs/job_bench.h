#pragma once
// A job context over a temporary workspace, run through the real job runner
// on the test's thread, so the end rules apply as in the launcher.
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "launcher/jobs/job_run.h"
#include "launcher/jobs/services.h"
#include "launcher/workspace/workspace.h"
#include "support/temp_dir.h"

namespace kelvoranth::project_jobs::testing_support {

namespace fs = std::filesystem;

inline void write_file(const fs::path& file, std::string_view text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}
inline std::string read_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class JobBench {
public:
    JobBench() {
        workspace_->set_data_dir_override((temp_.path() / "ws").native());
        services_.workspace = workspace_;
        services_.machine.variable = [](std::string_view) { return std::optional<std::string>(); };
        services_.machine.host_name = [] { return std::string("kv-host"); };
        services_.machine.read_proxy = [](std::string_view) { return std::optional<privacy::ProxyParts>(); };
    }
    [[nodiscard]] const workspace::Workspace& ws() const { return *workspace_; }
    [[nodiscard]] const fs::path& root() const { return temp_.path(); }

    // Runs one job of `kind` with `body` to its end; returns its record.
    jobs::Job run(jobs::KindId kind, jobs::JobBody body, records::Project project, bool save_protection = false) {
        services_.bodies[static_cast<std::size_t>(kind)] = std::move(body);
        jobs::JobContext context;
        context.project = std::move(project);
        context.kind.id = kind;
        context.settings.save_protection = save_protection;
        context.job = jobs::make_job();
        (*context.job->lock())->running = true;
        context.update_checks = std::make_shared<Guarded<std::map<std::string, jobs::UpdateCheck, std::less<>>>>();
        context.installed_cache = std::make_shared<Guarded<std::map<std::string, jobs::InstalledAnswer, std::less<>>>>();
        context.services = std::make_shared<const jobs::JobServices>(services_);
        jobs::SharedJob job = context.job;
        jobs::run_job(std::move(context));
        return **job->lock();
    }

private:
    testing::TempDir temp_;
    std::shared_ptr<workspace::Workspace> workspace_ = std::make_shared<workspace::Workspace>();
    jobs::JobServices services_;
};

inline records::Project project_of(std::string repo) {
    records::Project project;
    project.repo = std::move(repo);
    project.name = project.repo;
    return project;
}

}  // namespace kelvoranth::project_jobs::testing_support
