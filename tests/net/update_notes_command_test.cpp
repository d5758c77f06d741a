// `project_update_notes` through the window's command channel, over a real
// launcher state with a fixture install (a build folder with built-from.txt
// and a pending commit from the update check) and a real loopback code host:
// the golden answer, and the command's own "unavailable" cases.
#include <gtest/gtest.h>

#include <fstream>

#include "app/command_call.h"
#include "app/command_channel.h"
#include "app/launcher_sink.h"
#include "net_fixture.h"
#include "records/release.h"
#include "support/temp_dir.h"

namespace kelvoranth::app {
namespace {

using kv_test::Reply;
namespace fs = std::filesystem;

// Full commit ids are 40 hex digits. The parentheses matter: with braces the string would be built
// from a list of two characters instead of 40 repeats.
const std::string base(40, '1');
const std::string head(40, '2');

// Creates the parent folders first, since opening a stream does not. Binary mode keeps "\r\n" as
// written on every platform, and an existing file is replaced, which lets a test swap the
// installed commit.
void write_file(const fs::path& file, std::string_view text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Two installs with the same pending commit: "o/r" has only built-from.txt, while "o/zip" also has
// a release record of kind zip. The record is therefore what sets their answers apart.
class UpdateNotesCommand : public kelvoranth::testing::CodeHostSites {
protected:
    kelvoranth::testing::TempDir temp;
    WorkerPool workers;
    std::shared_ptr<Shared> shared;
    fs::path build_folder;

    void SetUp() override {
        state::LauncherState state;
        state.workspace = std::make_shared<workspace::Workspace>();
        state.workspace->set_data_dir_override((temp.path() / "data").string());
        for (const std::string repo : {"o/r", "o/zip"}) {
            records::Project project;
            project.name = repo;
            project.repo = repo;
            state.settings.custom.push_back(project);
            const fs::path folder = state.workspace->target_dir(repo);
            write_file(folder / "release" / "quastel", "program");
            // The line ending is there to be trimmed: the base in the golden answer is the bare 40
            // digits.
            write_file(folder / "built-from.txt", base + "\r\n");
        }
        // Taken now because `state` is moved into `shared` at the end; tests use this path to
        // change the install afterwards.
        build_folder = state.workspace->target_dir("o/r");
        state.update_checks = std::make_shared<Guarded<std::map<std::string, jobs::UpdateCheck, std::less<>>>>();
        {
            // The inner block ends the life of the locked handle before the state is moved.
            auto checks = *state.update_checks->lock();
            jobs::UpdateCheck pending;
            pending.latest = head;
            checks->emplace("o/r", pending);
            checks->emplace("o/zip", pending);
        }
        ASSERT_TRUE(release::write_record_file(state.workspace->target_dir("o/zip"),
                                               release::Record{"1.0", "game.zip", release::InstallKind::zip, {}}));
        shared = std::make_shared<Shared>(std::move(state));
    }

    // The command as the page sends it; "ok:<json>" or "error:<text>".
    std::string ask(std::string_view repo) {
        // The fixture keeps ownership of the services, so the shared pointer gets a deleter that
        // does nothing; without it the services would be destroyed twice. The sink must not
        // outlive the fixture.
        auto sink = std::make_shared<LauncherSink>(shared, ActionRunner{}, view::ViewHooks{},
                                                   std::shared_ptr<net::NetServices>(services.get(), [](auto*) {}));
        CommandServices channel{sink, nullptr, &workers, {}, {}};
        // The repository is pasted into the JSON without escaping, so callers may pass only names
        // free of quotes and backslashes.
        const auto [handled, answer] =
            call_command(channel, "project_update_notes", "{\"repo\":" + std::string("\"") + std::string(repo) + "\"}");
        EXPECT_TRUE(handled);
        return answer;
    }
};

// The first message has a carriage return, two line feeds and a body; only "Tidy the readme" is
// left as the title. Both changed files are housekeeping paths, which gives "maintenance", and the
// merge commit shows as a parent count of 2.
TEST_F(UpdateNotesCommand, AnswersTheGoldenAccountOfThePendingCommit) {
    api.script(
        "/repos/o/r/compare/" + base + "..." + head,
        {Reply{200,
               {},
               R"({"status":"ahead","total_commits":2,"files":[{"filename":"README.md"},{"filename":"docs/a.md"}],)"
               R"("commits":[{"sha":"c1","parents":[{"sha":"p"}],"commit":{"message":"Tidy the readme\r\n\nbody"}},)"
               R"({"sha":"c2","parents":[{"sha":"p"},{"sha":"q"}],"commit":{"message":"Merge docs"}}],)"
               R"("base_commit":{"sha":")" +
                   base + R"("},"merge_base_commit":{"sha":")" + base + R"("}})"}});
    // Compared as text, so the order of the keys is part of what is checked. The link names the
    // web host, not the API host that answered.
    const std::string golden =
        R"(ok:{"base":")" + base + R"(","head":")" + head + R"(","url":"https://)" + web.host() + "/o/r/compare/" +
        base + "..." + head +
        R"(","total":2,"files":2,"partial":false,"category":"maintenance","commits":[)"
        R"({"sha":"c1","title":"Tidy the readme","parent_count":1},{"sha":"c2","title":"Merge docs","parent_count":2}]})";
    EXPECT_EQ(ask("o/r"), golden);
    // Asked again within 900 seconds: the cached account, no second request.
    EXPECT_EQ(ask("o/r"), golden);
    // Each `ask` builds a new sink, so one request for two answers shows that the cache lives
    // outside the sink.
    EXPECT_EQ(api.requests().size(), 1U);
}

TEST_F(UpdateNotesCommand, IsUnavailableWithoutAProjectAPendingCommitOrAGitInstall) {
    EXPECT_EQ(ask("o/missing"), "error:unavailable");
    EXPECT_EQ(ask("o/zip"), "error:unavailable");
    // The pending commit is the installed one: nothing to tell.
    write_file(build_folder / "built-from.txt", head + "\n");
    EXPECT_EQ(ask("o/r"), "error:unavailable");
    EXPECT_TRUE(api.requests().empty());
}

// Unlike a zip record, one of kind repo does not stop the command. The single request shows that
// the comparison was reached, and its 422 comes back as "missingBase".
TEST_F(UpdateNotesCommand, ARecordOfKindRepoGoesOnToTheComparison) {
    ASSERT_TRUE(release::write_record_file(build_folder, release::Record{"t", "", release::InstallKind::repo, {}}));
    api.script("/repos/o/r/compare/" + base + "..." + head, {Reply{422}});
    EXPECT_EQ(ask("o/r"), "error:missingBase");
    EXPECT_EQ(api.requests().size(), 1U);
}

// The sink is built without services and called directly, so the error is a full sentence and not
// one of the state words.
TEST_F(UpdateNotesCommand, WithoutNetworkServicesSaysSo) {
    auto sink = std::make_shared<LauncherSink>(shared);
    EXPECT_EQ(sink->update_notes("o/r"), std::unexpected(std::string("Update notes are not available yet.")));
}

}  // namespace
}  // namespace kelvoranth::app
