/*
 * Sets up jobs that run_job can carry out against a temporary folder, with a made-up home, user
 * and host in place of the real machine's. A test first changes the services, such as adding a
 * body for a kind, and then asks for a context, which takes its own copy of them. The folder and
 * everything in it go when the workbench does, so files must be checked before that.
 */
#pragma once
// A job context over a temporary workspace with a fixed machine, so the
// end rules' files and scrubbing can be checked.

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "launcher/jobs/job.h"
#include "launcher/jobs/services.h"
#include "launcher/workspace/workspace.h"

namespace kelvoranth::jobs::testing_support {

class Workbench {
public:
    Workbench() {
        // mkdtemp writes the chosen name into this buffer, so it has to be a string that can be
        // changed.
        std::string pattern = (std::filesystem::temp_directory_path() / "kv-jobs-XXXXXX").native();
        root_ = ::mkdtemp(pattern.data());
        auto ws = std::make_shared<workspace::Workspace>();
        ws->set_data_dir_override(root_.string());
        services_.workspace = ws;
        services_.machine.variable = [](std::string_view name) -> std::optional<std::string> {
            if (name == "HOME") return "/home/player";
            if (name == "USER") return "player";
            return std::nullopt;
        };
        services_.machine.host_name = [] { return std::string("kv-host"); };
        services_.machine.read_proxy = [](std::string_view) { return std::optional<privacy::ProxyParts>(); };
    }
    ~Workbench() {
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    // A copy would remove the same folder a second time.
    Workbench(const Workbench&) = delete;
    Workbench& operator=(const Workbench&) = delete;

    JobServices& services() { return services_; }
    [[nodiscard]] const std::filesystem::path& root() const { return root_; }

    JobContext context(KindId kind, std::string repo = "owner/name") {
        JobContext context;
        context.project.repo = std::move(repo);
        context.kind.id = kind;
        context.job = make_job();
        if (auto held = context.job->lock()) {
            (*held)->running = true;
            (*held)->stage = "Starting";
            (*held)->repo = context.project.repo;
        }
        context.update_checks = std::make_shared<Guarded<std::map<std::string, UpdateCheck, std::less<>>>>();
        context.installed_cache = std::make_shared<Guarded<std::map<std::string, InstalledAnswer, std::less<>>>>();
        // Services changed after this point do not reach this context.
        context.services = std::make_shared<JobServices>(services_);
        return context;
    }

private:
    std::filesystem::path root_;
    JobServices services_;
};

}  // namespace kelvoranth::jobs::testing_support
