// The update check's release step: a build installed from a code-host
// release learns the newest release's tag from `list_releases`; one
// installed from a download link asks the link again (a loopback host as the
// proxy) for the version of the file it installed; a taken-down project or a
// repository that is not on the code host asks nothing.
#include <gtest/gtest.h>

#include <fstream>

#include "install/update_check.h"
#include "launcher/workspace/workspace.h"
#include "net_fixture.h"
#include "platform/env.h"
#include "records/release.h"
#include "support/temp_dir.h"

namespace kelvoranth::install {
namespace {

using kv_test::Reply;
namespace fs = std::filesystem;

// Each test gets its own temporary folder and a workspace pointed into it, so the installs that
// `check` lays down do not meet those of another test.
class ReleaseStep : public kelvoranth::testing::CodeHostSites {
protected:
    kelvoranth::testing::TempDir temp;
    workspace::Workspace workspace;
    records::ToolState tools;

    void SetUp() override { workspace.set_data_dir_override((temp.path() / "data").string()); }

    // Lays down an install on disk first and then runs the update check on it, because the check
    // works from the program file and the record in the target folder. A second call for the same
    // repository writes into the same folder. The record is tested with EXPECT and not ASSERT,
    // since a fatal assertion returns nothing and this method has to return a value.
    jobs::UpdateCheck check(const records::Project& project, const release::Record& record) {
        const fs::path folder = workspace.target_dir(project.repo);
        fs::create_directories(folder / "release");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the check runs.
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

// Three cases run before the request count is read: a taken-down project without a link, a
// taken-down one with a link, and a repository on another host. The `nuked` mark stays set when
// `gone.repo` changes; the new name only gives the second case a folder of its own.
TEST_F(ReleaseStep, AsksNothingWhereNoReleaseIsToBeFound) {
    records::Project gone = project_of("o/gone");
    gone.listing.nuked = "gone";
    const release::Source link{"http://files.example.test/g.zip", "files.example.test", "g.zip", {}, {}};
    EXPECT_EQ(check(gone, {"1.0", "g.zip", release::InstallKind::zip, {}}).latest, std::nullopt);
    gone.repo = "o/gone-link";
    EXPECT_EQ(check(gone, {"1.0", "g.zip", release::InstallKind::zip, link}).latest, std::nullopt);
    EXPECT_EQ(check(project_of("https://gitlab.com/o/r"), {"1.0", "g.zip", release::InstallKind::zip, {}}).latest,
              std::nullopt);
    EXPECT_TRUE(api.requests().empty());
}

TEST_F(ReleaseStep, ADownloadLinkIsAskedForTheVersionOfTheInstalledFile) {
    kv_test::LoopbackHttp files;
    // A plain HTTP request through a proxy carries the full address, so the made-up host is not
    // looked up and the scripts below are keyed by whole URLs. The override has to stay alive
    // until the last check in this test.
    platform::EnvOverride proxy{{{"HTTP_PROXY", files.url("")}}};
    // The zip signature and 60 zero bytes, 64 in all. The zeros come from the count constructor
    // because a string literal converted without a length ends at its first zero.
    const std::string zip = std::string("PK\x03\x04", 4) + std::string(60, '\0');
    files.script("http://files.example.test/g.zip",
                 {Reply{200, {{"Last-Modified", "Tue, 01 Dec 2026 10:05:00 GMT"}}, zip}});
    const release::Source link{"http://files.example.test/g.zip", "files.example.test", "g.zip", {}, {}};
    // A plain file has no version of its own, so its Last-Modified time stands in, cut to the
    // minute: weekday, seconds and zone are dropped.
    EXPECT_EQ(check(project_of("o/link"), {"1.0", "g.zip", release::InstallKind::zip, link}).latest, "2026-12-01 10:05");

    // A manifest names its rows: the installed one is found by its key.
    files.script("http://files.example.test/builds.json",
                 {Reply{200,
                        {{"Content-Type", "application/json"}},
                        R"({"name":"Game","versions":[{"version":"3.1","files":{)"
                        R"("nvidia":{"name":"g-nv.zip","url":"http://files.example.test/g-nv.zip"},)"
                        R"("amd":{"name":"g-amd.zip","url":"http://files.example.test/g-amd.zip"}}}]})"}});
    // The fourth field holds the row's key, "amd", which is looked up under "files". The version
    // 3.1 stands on the entry around the rows, not on the row itself.
    const release::Source manifest{
        "http://files.example.test/builds.json", "files.example.test", "g-amd.zip", std::string("amd"), {}};
    EXPECT_EQ(check(project_of("o/manifest"), {"3.0", "g-amd.zip", release::InstallKind::zip, manifest}).latest, "3.1");

    // The same link now fails, and the result is empty: the time found by the first check is not
    // reported again.
    files.script("http://files.example.test/g.zip", {Reply{404}});
    EXPECT_EQ(check(project_of("o/link"), {"1.0", "g.zip", release::InstallKind::zip, link}).latest, std::nullopt);
    // "o/link" and "o/manifest" would both do as code-host repositories, yet the recorded link
    // decides where to ask, so the API host sees no request.
    EXPECT_TRUE(api.requests().empty());
}

// A server error ends in the same empty `latest` as having no release to find, and the check still
// returns normally.
TEST_F(ReleaseStep, AFailureIsNothingToReport) {
    api.script("/repos/o/r/releases/latest", {Reply{500}});
    EXPECT_EQ(check(project_of("o/r"), {"1.0", "game.zip", release::InstallKind::zip, {}}).latest, std::nullopt);
}

}  // namespace
}  // namespace kelvoranth::install
