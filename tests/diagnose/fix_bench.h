#pragma once
// One project's job over a workspace in a temporary folder, as a job thread
// sees it: the job record, its signal, the launch plan and the services,
// with the opened links recorded instead of opened.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/jobs/job.h"
#include "launcher/jobs/services.h"
#include "launcher/workspace/workspace.h"
#include "records/rust_install.h"
#include "support/temp_dir.h"

namespace kelvoranth::diagnose::testing {

namespace fs = std::filesystem;

inline void write_file(const fs::path& file, std::string_view bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

struct FixBench {
    FixBench() : root(fs::canonical(temp.path())) {
        auto folders = std::make_shared<workspace::Workspace>();
        folders->set_data_dir_override((root / "ws").string());
        workspace = folders;
        auto made = std::make_shared<jobs::JobServices>();
        made->workspace = folders;
        made->open_link = [this](std::string_view link) -> std::expected<void, std::string> {
            opened.emplace_back(link);
            return {};
        };
        // The game-files search walks this folder alone.
        made->drive_roots = [drives = root / "drives"] { return std::vector<fs::path>{drives}; };
        fs::create_directories(root / "drives");
        made->drive_free_bytes = [this](const fs::path&) { return free_bytes; };
        services = made;
        context.project.repo = "owner/game";
        context.project.name = "Game";
        context.job = jobs::make_job();
        context.services = services;
    }

    [[nodiscard]] std::vector<std::string> log() const {
        auto held = context.job->lock();
        return held ? (*held)->log.copy_from() : std::vector<std::string>();
    }
    [[nodiscard]] jobs::Job job() const {
        auto held = context.job->lock();
        return held ? **held : jobs::Job();
    }
    [[nodiscard]] jobs::JobSettings& plan() { return context.settings; }
    [[nodiscard]] fs::path build_dir() const { return workspace->target_dir(context.project.repo); }

    // An installed build whose program is `program` below the build folder,
    // recorded as the runtime's own or as a program of its own.
    fs::path install_program(std::string_view name, bool runtime, std::string_view bytes = "#!/bin/sh\nexit 0\n") const {
        const fs::path program = build_dir() / "release" / std::string(name);
        write_file(program, bytes);
        fs::permissions(program, fs::perms::owner_all);
        const std::string record = std::string(R"({"executable":"release/)") + std::string(name) + R"(","quastel":)" +
                                   (runtime ? "true" : "false") + "}";
        write_file(records::rust_install_path(build_dir()), record);
        return program;
    }

    kelvoranth::testing::TempDir temp;
    fs::path root;
    std::shared_ptr<workspace::Workspace> workspace;
    std::shared_ptr<jobs::JobServices> services;
    jobs::JobContext context;
    std::vector<std::string> opened;
    // What the services answer for the free space of any drive: roomy
    // unless a test says otherwise.
    std::optional<std::uint64_t> free_bytes = std::uint64_t{100} << 30;
};

}  // namespace kelvoranth::diagnose::testing
