// The Uninstall job: its refusal, the uninstaller it chooses, and the folders
// it takes away through the trash.
#include <gtest/gtest.h>

#include <algorithm>

#include "launcher/pad_bridge/pad_bridge_folders.h"
#include "launcher/project_jobs/uninstall_job.h"
#include "project_jobs/job_bench.h"

namespace kelvoranth::project_jobs {
namespace {

using testing_support::JobBench;
using testing_support::project_of;
using testing_support::read_file;
using testing_support::write_file;

bool has_line(const jobs::Job& job, std::string_view line) {
    return std::find(job.log.begin(), job.log.end(), line) != job.log.end();
}

TEST(UninstallJob, FixtureProjectGoesThroughTheTrash) {
    JobBench bench;
    const std::string repo = "owner/game";
    const auto clone = bench.ws().repo_dir(repo);
    const auto build = bench.ws().target_dir(repo);
    const auto cache = bench.ws().project_cache_dir(repo);
    const auto saves = bench.ws().project_saves_dir(repo);
    write_file(clone / "src" / "main.rs", "fn main() {}");
    write_file(build / "from-release" / "app" / "uninstall.exe", "x");
    write_file(cache / "shaders.bin", "s");
    write_file(saves / "slot1", "save");
    ASSERT_TRUE(release::write_record_file(build, release::Record{"v1", "setup.exe", release::InstallKind::setup, {}}));
    // A bridge copy under the build folder is removed and forgotten.
    const auto bin = build / "bin";
    write_file(bin / std::string(pad_bridge::pad_bridge_file), std::string(pad_bridge::pad_bridge_marker) + "1");
    pad_bridge::remember_pad_bridge_folder(bench.ws().data_dir(), bin);

    // An emptier that already runs is not started again, so the trash keeps
    // what the job moved into it.
    auto emptier = std::make_shared<std::atomic<bool>>(true);
    const jobs::Job job = bench.run(jobs::KindId::Uninstall, make_uninstall_body(emptier), project_of(repo));

    EXPECT_FALSE(job.failed) << (job.log.empty() ? "" : job.log.back());
    EXPECT_EQ(job.stage, "Uninstalled");
    EXPECT_TRUE(has_line(job, "== Uninstalling"));
    EXPECT_TRUE(has_line(job, "\tremoving " + clone.string()));
    EXPECT_TRUE(has_line(job, "Could not run the uninstaller of setup.exe: not available on this system"));
    for (const auto& folder : {clone, build, cache}) EXPECT_FALSE(std::filesystem::exists(folder)) << folder;
    EXPECT_EQ(read_file(saves / "slot1"), "save");
    EXPECT_TRUE(pad_bridge::read_pad_bridge_folders(bench.ws().data_dir()).empty());

    std::vector<std::string> trashed;
    for (const auto& entry : std::filesystem::directory_iterator(bench.ws().trash_dir()))
        trashed.push_back(entry.path().filename().string());
    std::sort(trashed.begin(), trashed.end());
    ASSERT_EQ(trashed.size(), 3u);
    EXPECT_TRUE(trashed[0].starts_with("cache-owner_game-")) << trashed[0];
    EXPECT_TRUE(trashed[1].starts_with("repos-owner_game-")) << trashed[1];
    EXPECT_TRUE(trashed[2].starts_with("target-owner_game-")) << trashed[2];
    EXPECT_EQ(read_file(bench.ws().trash_dir() / trashed[1] / "src" / "main.rs"), "fn main() {}");
}

TEST(UninstallJob, PlayerChosenProgramIsRefusedBeforeAnyStep) {
    JobBench bench;
    records::Project project = project_of("owner/game");
    project.local_exe = "/games/mine.bin";
    write_file(bench.ws().repo_dir(project.repo) / "keep", "x");
    const jobs::Job job =
        bench.run(jobs::KindId::Uninstall, make_uninstall_body(std::make_shared<std::atomic<bool>>(true)), project);
    EXPECT_TRUE(job.failed);
    EXPECT_EQ(job.log.back(), "ERROR: this build was not installed by Kelvoranth");
    EXPECT_FALSE(has_line(job, "== Uninstalling"));
    EXPECT_TRUE(std::filesystem::exists(bench.ws().repo_dir(project.repo) / "keep"));
}

// A folder that cannot be renamed even after its programs are stopped is
// removed in place; the job still succeeds and starts no emptier.
TEST(UninstallJob, FolderThatCannotMoveIsRemovedInPlace) {
    JobBench bench;
    const std::string repo = "owner/game";
    write_file(bench.ws().repo_dir(repo) / "f", "x");
    UninstallSteps steps = system_uninstall_steps();
    int stops = 0;
    steps.rename = [](const auto&, const auto&) { return std::make_error_code(std::errc::device_or_resource_busy); };
    steps.stop_programs_in_folder = [&](const auto&) { ++stops; };
    auto emptier = std::make_shared<std::atomic<bool>>(false);
    const jobs::Job job = bench.run(jobs::KindId::Uninstall, make_uninstall_body(emptier, steps), project_of(repo));
    EXPECT_FALSE(job.failed);
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(std::filesystem::exists(bench.ws().repo_dir(repo)));
    EXPECT_FALSE(emptier->load());
}

TEST(UninstallJob, UninstallerChoice) {
    JobBench bench;
    const auto build = bench.root() / "target";
    const auto app = build / "from-release" / "app";
    write_file(app / "uninstall.exe", "x");
    write_file(app / "unins000.exe", "x");
    write_file(build / "from-release" / "download" / "pack.msi", "x");
    using release::InstallKind;
    EXPECT_EQ(choose_uninstaller(build, {"v", "s.exe", InstallKind::setup, {}}),
              (Uninstaller{app / "uninstall.exe", "/S _?=" + app.string()}));
    std::filesystem::remove(app / "uninstall.exe");
    EXPECT_EQ(choose_uninstaller(build, {"v", "s.exe", InstallKind::setup, {}}),
              (Uninstaller{app / "unins000.exe", "/VERYSILENT /SUPPRESSMSGBOXES /NORESTART"}));
    const auto msi = build / "from-release" / "download" / "pack.msi";
    EXPECT_EQ(choose_uninstaller(build, {"v", "pack.msi", InstallKind::msi, {}}),
              (Uninstaller{"msiexec", "/x \"" + msi.string() + "\" /passive /norestart"}));
    for (const InstallKind kind : {InstallKind::zip, InstallKind::program, InstallKind::repo, InstallKind::source})
        EXPECT_FALSE(choose_uninstaller(build, {"v", "pack.msi", kind, {}}));
}

}  // namespace
}  // namespace kelvoranth::project_jobs
