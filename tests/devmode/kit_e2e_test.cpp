// The kit end to end: a fake agent started by `agent_start` runs the kit's
// own MCP server, which the launcher wrote, and calls `patch_apply`; the
// approval shows in the run's events, `agent_approve` lets it run, and the
// agent tool applies the patch to the real clone.
#include <gtest/gtest.h>

#include <cstdlib>

#include "agent_run_bench.h"
#include "devmode/kit/kit.h"

namespace kelvoranth::agent_runner {
namespace {

using testing_support::AgentRunBench;
using testing_support::read_file;
namespace fs = std::filesystem;

void run_git(const fs::path& folder, const std::string& args) {
    const std::string command =
        "git -C '" + folder.native() + "' -c user.name=Kit -c user.email=kit@test.invalid " + args + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

TEST(AgentKitEndToEnd, AnApprovedPatchApplyFromTheKitsServerChangesTheClone) {
    AgentRunBench bench(false);
    bench.actions().services.dev_mode.kit = dev_kit::product_kit();
    const fs::path clone = bench.clone();
    fs::remove_all(clone);
    fs::create_directories(clone);
    run_git(clone, "init -q");
    std::ofstream(clone / "README.md") << "demo\n";
    run_git(clone, "add README.md");
    run_git(clone, "commit -q -m first");
    const fs::path patch = bench.records() / "fix.patch";
    std::ofstream(patch)
        << "diff --git a/README.md b/README.md\n--- a/README.md\n+++ b/README.md\n@@ -1 +1 @@\n-demo\n+demo, fixed\n";

    // The agent tool finds its settings the launcher's way, here under a data
    // folder of the test's own that names the bench's workspace.
    const fs::path data_home = bench.records() / "data";
    fs::create_directories(data_home / "Kelvoranth");
    std::ofstream(data_home / "Kelvoranth" / "settings.json")
        << json::to_text(json::Object{{"agent_access", true}, {"install_dir", bench.workspace().string()}});
    const std::string path = (bench.records().parent_path() / "bin").native() + ":" + std::getenv("PATH");
    platform::EnvOverride env({{"PATH", path}, {"XDG_DATA_HOME", data_home.native()}});

    const std::string call = json::to_text(json::Object{
        {"jsonrpc", "2.0"},
        {"id", 2},
        {"method", "tools/call"},
        {"params", json::Object{{"name", "patch_apply"},
                                {"arguments", json::Object{{"repo", "Owner/Game"}, {"file", patch.string()}}}}}});
    bench.plan("claude",
               R"([{"mcp":[{"jsonrpc":"2.0","id":1,"method":"initialize","params":{}},)" + call + R"(]},{"exit":0}])");
    ASSERT_EQ(bench.act(R"({"type":"set_agent_runner","agent":"claude"})"), "null");
    ASSERT_EQ(bench.act(R"({"type":"agent_start","repo":"Owner/Game","prompt":"Fix the readme."})"), "null");

    std::string id;
    ASSERT_TRUE(bench.wait_until([&] {
        for (const AgentEvent& e : bench.events().events)
            if (const auto* approval = std::get_if<ApprovalEvent>(&e); approval && approval->tool == "patch_apply") {
                id = approval->id;
                return true;
            }
        return false;
    }));
    EXPECT_EQ(read_file(clone / "README.md"), "demo\n");
    EXPECT_EQ(bench.act(R"({"type":"agent_approve","id":")" + id + R"(","approved":true})"), "null");
    ASSERT_TRUE(bench.wait_for_done());

    EXPECT_EQ(read_file(clone / "README.md"), "demo, fixed\n");
    const std::string replies = read_file(kelvoranth::testing::fake_record(bench.records(), "claude", ".mcp.jsonl"));
    EXPECT_NE(replies.find(R"("isError": false)"), std::string::npos) << replies;
    EXPECT_NE(read_file(bench.workspace() / "logs" / "agent-actions.log").find("patch-apply Owner/Game: 1 file(s)"),
              std::string::npos);
}

}  // namespace
}  // namespace kelvoranth::agent_runner
