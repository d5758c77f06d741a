// The update check's release step: a build installed from a code-host
// release learns the newest release's tag from `list_releases`; one
// installed from a download link, a taken-down project or a repository that
// is not on the code host asks nothing.
#include <gtest/gtest.h>

#include <fstream>

#include "install/update_check.h"
#include "launcher/workspace/workspace.h"
#include "net_fixture.h"
#include "records/release.h"
#include "support/temp_dir.h"

namespace kelvoranth::install {
namespace {

using kv_test::Reply;
namespace fs = std::filesystem;

class ReleaseStep : public kelvoranth::testing::CodeHostSites {
protected:
    kelvoranth::testing::TempDir temp;
    workspace::Workspace workspace;
    records::ToolState tools;

    void SetUp() override { workspace.set_data_dir_override((temp.path() / "data").string()); }

    jobs::UpdateCheck check(const records::Project& project, const release::Record& record) {
        const fs::path folder = workspace.target_dir(project.repo);
        fs::create_directories(folder / "release");
        std::ofstream(folder / "release" / "quastel") << "program";
        EXPECT_TRUE(release::write_record_file(folder, record));
        return check_project_update(project, UpdateCheckTools{workspace, tools, false, {}, services.get()});
    }
    static records::Project project_of(std::string repo) {
        records::Project project;
        project.repo = std::move(repo);
        return project;
    }
};

TEST_F(ReleaseStep, TakesTheNewestReleasesTag) {
    api.script("/repos/o/r/releases/latest", {Reply{200, {}, R"({"tag_name":"2.0","assets":[]})"}});
    const jobs::UpdateCheck found = check(project_of("o/r"), {"1.0", "game.zip", release::InstallKind::zip, {}});
    EXPECT_EQ(found.latest, "2.0");
    EXPECT_TRUE(found.installed);
}

TEST_F(ReleaseStep, AsksNothingWhereNoReleaseIsToBeFound) {
    records::Project gone = project_of("o/gone");
    gone.listing.nuked = "gone";
    const release::Source link{"https://files.example/g.zip", "files.example", "g.zip", {}, {}};
    EXPECT_EQ(check(gone, {"1.0", "g.zip", release::InstallKind::zip, {}}).latest, std::nullopt);
    EXPECT_EQ(check(project_of("o/link"), {"1.0", "g.zip", release::InstallKind::zip, link}).latest, std::nullopt);
    EXPECT_EQ(check(project_of("https://gitlab.com/o/r"), {"1.0", "g.zip", release::InstallKind::zip, {}}).latest,
              std::nullopt);
    EXPECT_TRUE(api.requests().empty());
}

TEST_F(ReleaseStep, AFailureIsNothingToReport) {
    api.script("/repos/o/r/releases/latest", {Reply{500}});
    EXPECT_EQ(check(project_of("o/r"), {"1.0", "game.zip", release::InstallKind::zip, {}}).latest, std::nullopt);
}

}  // namespace
}  // namespace kelvoranth::install
