// Storage folder actions, with the three mended faults: an install folder
// inside the data folder's own folders, a cache folder over clones or saves,
// and "starts with" read as path components.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "actions/dispatch/dispatch_bench.h"

namespace kelvoranth::actions {
namespace {

using state::testing_support::write_file;
using testing_support::ActBench;

// The path goes into the JSON text unescaped, so it must hold no quote, backslash or control
// character.
std::string path_json(const std::filesystem::path& p) { return "\"" + p.string() + "\""; }

TEST(StorageActions, InstallFolderInsideOwnSubfoldersIsRefused) {
    ActBench bench;
    const auto ws = bench.bench().workspace();
    // This one project makes the later choice wait for an answer; with none, the folder would
    // change at once.
    write_file(ws / "repos" / "Owner_Game" / "f", "x");
    for (const char* sub : {"repos", "data", "cache"}) {
        SCOPED_TRACE(sub);
        EXPECT_EQ(bench.act(R"({"type":"choose_install_dir","path":)" + path_json(ws / sub) + "}"),
                  "ERROR: Choose an install folder outside the current install folder's project and save folders.");
        // A refused choice must signal no change, and this is checked after each of the three
        // folders.
        EXPECT_FALSE(bench.raised());
    }
    // The same name beside the workspace is fine, and with projects it only asks.
    const auto elsewhere = bench.bench().root() / "other";
    EXPECT_EQ(bench.act(R"({"type":"choose_install_dir","path":)" + path_json(elsewhere) + "}"), "null");
    bench.with_state([&](const state::LauncherState& s) {
        ASSERT_TRUE(s.pending_move);
        // The launcher appends its own folder to the pick: root/other becomes
        // root/other/Kelvoranth. Nothing has moved yet.
        EXPECT_EQ(s.pending_move->second, elsewhere / "Kelvoranth");
    });
    EXPECT_EQ(bench.act(R"({"type":"confirm_move","answer":"Keep"})"), "null");
    bench.with_state([&](const state::LauncherState& s) {
        EXPECT_FALSE(s.pending_move);
        EXPECT_EQ(s.workspace->data_dir(), ws);
    });

    // Asked again and answered "move": the projects follow the new folder.
    EXPECT_EQ(bench.act(R"({"type":"choose_install_dir","path":)" + path_json(elsewhere) + "}"), "null");
    // The earlier "Keep" dropped the pending move, so the folder had to be chosen again before
    // this answer had a move to confirm.
    EXPECT_EQ(bench.act(R"({"type":"confirm_move","answer":"move"})"), "null");
    // Starting as true forces at least one look at the job status. The wait is bounded: 500 tries
    // of 20 ms give the move about 10 s.
    bool busy = true;
    for (int tries = 0; busy && tries < 500; ++tries) {
        bench.with_state([&](const state::LauncherState& s) { busy = state::job_status(s)->busy; });
        if (busy) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Stops here if the move still runs, because the file checks below would look at a half-moved
    // tree.
    ASSERT_FALSE(busy);
    EXPECT_TRUE(std::filesystem::exists(elsewhere / "Kelvoranth" / "repos" / "Owner_Game" / "f"));
    EXPECT_FALSE(std::filesystem::exists(ws / "repos"));
}

TEST(StorageActions, WithoutProjectsTheInstallFolderChangesAtOnce) {
    ActBench bench;
    const auto picked = bench.bench().root() / "games";
    EXPECT_EQ(bench.act(R"({"type":"choose_install_dir","path":)" + path_json(picked) + "}"), "null");
    bench.with_state([&](const state::LauncherState& s) {
        EXPECT_EQ(s.settings.install_dir, (picked / "Kelvoranth").string());
        EXPECT_EQ(s.workspace->data_dir(), picked / "Kelvoranth");
    });
    // The new folder must also reach the settings text, not only the state in memory.
    EXPECT_NE(bench.settings_text().find((picked / "Kelvoranth").string()), std::string::npos);
}

TEST(StorageActions, CacheFolderOverClonesOrSavesIsNeverCleared) {
    ActBench bench;
    const auto ws = bench.bench().workspace();
    write_file(ws / "repos" / "Owner_Game" / "Cargo.toml", "[package]");
    write_file(ws / "data" / "Owner_Game" / "save.bin", "s");
    EXPECT_EQ(bench.act(R"({"type":"choose_cache_dir","path":)" + path_json(ws / "repos") + "}"),
              "ERROR: Choose a cache folder outside the install folder's project and save folders.");
    // A setting written before this check existed.
    for (const char* sub : {"repos", "data"}) {
        SCOPED_TRACE(sub);
        // Sets the override directly on the workspace, past the check in choose_cache_dir that
        // refused the same kind of folder above. clear_cache therefore has to refuse by itself.
        bench.with_state([&](state::LauncherState& s) { s.workspace->set_cache_dir_override((ws / sub).string()); });
        EXPECT_TRUE(
            bench.act(R"({"type":"clear_cache","repo":"Owner/Game"})").starts_with("ERROR: The cache folder lies"));
    }
    // The error text alone does not prove that nothing was deleted, so both files are looked for
    // as well.
    EXPECT_TRUE(std::filesystem::exists(ws / "repos" / "Owner_Game" / "Cargo.toml"));
    EXPECT_TRUE(std::filesystem::exists(ws / "data" / "Owner_Game" / "save.bin"));
    // The default cache clears the project's folder.
    bench.with_state([&](state::LauncherState& s) { s.workspace->set_cache_dir_override(""); });
    write_file(ws / "cache" / "Owner_Game" / "c", "c");
    EXPECT_EQ(bench.act(R"({"type":"clear_cache","repo":"Owner/Game"})"), "null");
    EXPECT_FALSE(std::filesystem::exists(ws / "cache" / "Owner_Game"));
    EXPECT_EQ(bench.act(R"({"type":"clear_previous","repo":"Owner/Game"})"), "null");
    // Project names are matched with their case: Owner/Game is in the list, owner/game is not.
    EXPECT_EQ(bench.act(R"({"type":"clear_cache","repo":"owner/game"})"),
              "ERROR: That project is no longer in the list.");
}

TEST(StorageActions, CacheBesideTheDataFolderWithALongerNameCountsInTheTotal) {
    ActBench bench;
    const auto ws = bench.bench().workspace();
    // Adding "2" to the workspace path gives a sibling whose text starts with the workspace's own
    // path. Compared as plain text it would seem to lie inside; compared by components it does
    // not.
    const auto sibling = std::filesystem::path(ws.string() + "2") / "cache";
    write_file(sibling / "Owner_Game" / "c", "12345");
    write_file(ws / "repos" / "Owner_Game" / "r", "123");
    EXPECT_EQ(bench.act(R"({"type":"choose_cache_dir","path":)" + path_json(sibling) + "}"), "null");
    const std::string report = bench.act(R"({"type":"storage_scan"})");
    EXPECT_NE(report.find(R"("cache":5)"), std::string::npos) << report;
    // 5 cache bytes plus 3 clone bytes make 8. A cache wrongly taken as part of the data folder
    // would be left out of the sum or counted wrongly.
    EXPECT_NE(report.find(R"("total_bytes":8)"), std::string::npos) << report;
    EXPECT_NE(report.find(R"("label":"Owner/Game")"), std::string::npos) << report;
}

TEST(StorageActions, BusyGuardsUseTheirOwnSentences) {
    ActBench bench;
    bench.with_state([](state::LauncherState& s) {
        auto project = testing_support::project_of("Owner/Game");
        jobs::JobKind kind;
        kind.id = jobs::KindId::Play;
        // Nothing in this test ends the job, so the launcher stays busy for all three actions
        // below.
        ASSERT_TRUE(actions::start_job(s, s.changed, project, kind));
    });
    (void)bench.raised();
    EXPECT_EQ(bench.act(R"({"type":"choose_cache_dir","path":"/x"})"), "ERROR: Wait for the current job to finish.");
    EXPECT_EQ(bench.act(R"({"type":"clear_cache","repo":"Owner/Game"})"), "ERROR: Wait until the current job finishes.");
    // No move is pending here, yet the busy sentence is the answer, so the job check comes before
    // the look for a pending move.
    EXPECT_EQ(bench.act(R"({"type":"confirm_move","answer":"keep"})"), "ERROR: Wait for the current job to finish.");
    EXPECT_FALSE(bench.raised());
}

}  // namespace
}  // namespace kelvoranth::actions
