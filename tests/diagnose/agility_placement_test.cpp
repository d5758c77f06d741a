// The D3D12 Agility SDK placement for a real Windows program (cross-built,
// exporting version 614) against a loopback NuGet feed serving synthetic
// packages: from the feed, then in place, then from the launcher's cache;
// the check of every file before any is written; versions tried in their
// order; what the build left; digests the launcher does not know; and Fix
// and verify placing them.
#include <gtest/gtest.h>

#include "diagnose/agility/build_version.h"
#include "diagnose/agility/placement.h"
#include "diagnose/agility/verify.h"
#include "diagnose/fix_and_verify.h"
#include "diagnose/fix_bench.h"
#include "platform/sha256.h"
#include "support/file_text.h"
#include "support/loopback_http.h"
#include "zip/zip_maker.h"

namespace kelvoranth::diagnose::agility {
namespace {

namespace fs = std::filesystem;
using diagnose::testing::write_file;

// The closing slash is needed, because package paths are appended directly.
constexpr std::string_view feed_path = "/v3-flatcontainer/";

std::string package_path(std::string_view version) {
    return std::string(feed_path) + "microsoft.direct3d.d3d12/" + std::string(version) + "/microsoft.direct3d.d3d12." +
           std::string(version) + ".nupkg";
}

// A package holding the two DLLs (synthetic bytes for that version).
struct Package {
    std::string core;
    std::string layers;
    // Builds the zip from the current strings, so a test can change core or layers before it calls
    // serve.
    [[nodiscard]] std::string bytes() const {
        return kv_test::zip_bytes({{"build/native/bin/x64/D3D12Core.dll", core},
                                   {"build/native/bin/x64/d3d12SDKLayers.dll", layers},
                                   {"microsoft.direct3d.d3d12.nuspec", "<package/>"}});
    }
};

// The bytes depend on the version alone, so a test can call this again to work out the content or
// digest it expects, and different versions get different digests.
Package package_of(std::string_view version) {
    return {"core dll of " + std::string(version), "layers dll of " + std::string(version)};
}

// Wires a placement to temporary folders, the loopback feed and an adjusted release table. A test
// calls serve for the packages the feed should hold, game for a program and place to run the
// placement, then compares the result, the log and the requests.
class PlacementTest : public ::testing::Test {
protected:
    PlacementTest() {
        // Works on a copy, in which row 614 gets the digests of the synthetic DLLs so that they
        // can pass the check. The program exports version 614, which leads to this row when the
        // sources pin nothing.
        table = built_in_releases();
        for (AgilityRelease& row : table.rows)
            if (row.sdk_version == 614) {
                row.core_sha256 = platform::sha256_hex(package_of("1.614.1").core);
                row.layers_sha256 = platform::sha256_hex(package_of("1.614.1").layers);
            }
        places.clone = root / "clone";
        places.cache = root / "ws" / "cache" / "agility";
        places.feed = {feed.url(std::string(feed_path)), feed.trusted_authorities()};
        // This is a pointer to the member, not a copy. A test can point it at another table, as
        // the one for unknown digests does.
        places.releases = &table;
        fs::create_directories(places.clone);
    }

    // A copy of the cross-built program in a folder of its own.
    fs::path game(std::string_view folder) const {
        const fs::path program = root / std::string(folder) / "game.exe";
        fs::create_directories(program.parent_path());
        // Overwriting lets a test ask for the same folder twice: the program is replaced and a
        // D3D12 folder beside it stays.
        fs::copy_file(KV_AGILITY_GAME_EXE, program, fs::copy_options::overwrite_existing);
        return program;
    }
    void serve(std::string_view version, const Package& package) {
        feed.script(package_path(version), {{.status = 200, .body = package.bytes()}});
    }
    FixResult place(const fs::path& program) {
        // Each placement starts with an empty log, so a test can compare the log as a whole. The
        // feed's requests are not cleared here.
        log.clear();
        return place_agility_files(program, places, [this](std::string_view line) { log.emplace_back(line); });
    }
    [[nodiscard]] bool logged(std::string_view line) const { return std::ranges::find(log, line) != log.end(); }
    // Lists the paths of the requests the feed reports, index.json included. They add up over
    // several placements in one test.
    [[nodiscard]] std::vector<std::string> package_requests() const {
        std::vector<std::string> paths;
        for (const kv_test::Request& request : feed.requests()) paths.push_back(request.path);
        return paths;
    }

    // The order of these members matters: they are initialised from top to bottom, and root needs
    // the folder that temp has made. canonical resolves links, so the paths in the expected log
    // lines all start from one resolved spelling.
    kelvoranth::testing::TempDir temp;
    fs::path root = fs::canonical(temp.path());
    kv_test::LoopbackHttp feed{kv_test::Tls{}};
    ReleaseTable table;
    PlacementPlaces places;
    std::vector<std::string> log;
};

// Three placements build on each other: the first fills the program's folder and the cache, the
// second finds the files in place, and the third has a fresh folder and takes them from the cache.
TEST_F(PlacementTest, FromTheFeedThenInPlaceThenFromTheCache) {
    serve("1.614.1", package_of("1.614.1"));
    const fs::path program = game("first");
    FixResult placed = place(program);
    ASSERT_TRUE(placed) << placed.error();
    EXPECT_EQ(*placed, "Copied D3D12Core.dll, d3d12SDKLayers.dll and checked them.");
    const fs::path target = program.parent_path() / "D3D12";
    EXPECT_EQ(kv_test::read_text(target / "D3D12Core.dll"), package_of("1.614.1").core);
    EXPECT_EQ(kv_test::read_text(target / "d3d12SDKLayers.dll"), package_of("1.614.1").layers);
    // package.txt holds the digest of the core DLL and then the package version, one per line. The
    // Fix and verify test below writes the same form by hand, so a change of the form affects
    // both.
    EXPECT_EQ(kv_test::read_text(places.cache / "package.txt"),
              platform::sha256_hex(package_of("1.614.1").core) + "\n1.614.1\n");
    EXPECT_TRUE(logged(target.string() + " holds both files and both hashes match."));
    EXPECT_EQ(package_requests(), std::vector<std::string>{package_path("1.614.1")});

    // The play session names the release of the files in place.
    EXPECT_EQ(build_agility_version(program, places.clone, table), "1.614.1");
    EXPECT_FALSE(build_agility_version(game("bare"), places.clone, table)) << "no files in place";

    placed = place(program);
    ASSERT_TRUE(placed) << placed.error();
    EXPECT_EQ(*placed, "The D3D12 Agility SDK files were already in place.");
    // The whole log is compared: a single line shows that neither the feed nor the cache was
    // turned to.
    EXPECT_EQ(log, std::vector<std::string>{target.string() + " already holds both files at the expected version."});

    const fs::path second = game("second");
    placed = place(second);
    ASSERT_TRUE(placed) << placed.error();
    EXPECT_TRUE(logged("Using the checked copy in " + (places.cache / "D3D12").string() + "."))
        << ::testing::PrintToString(log);
    EXPECT_EQ(package_requests().size(), 1U) << "the cache serves without a request";
    EXPECT_EQ(kv_test::read_text(second.parent_path() / "D3D12" / "D3D12Core.dll"), package_of("1.614.1").core);
}

// The matching core settles the release: its layers DLL of another digest
// is named in the log and placed as Microsoft ships it.
TEST_F(PlacementTest, AMismatchingLayersDllIsLoggedAndPlaced) {
    // The core keeps the digest in row 614 and just the layers DLL differs. The log line names the
    // digest found first and the expected one second.
    Package wrong = package_of("1.614.1");
    wrong.layers = "layers dll of another build";
    serve("1.614.1", wrong);
    const fs::path program = game("game");
    const FixResult placed = place(program);
    ASSERT_TRUE(placed) << placed.error();
    EXPECT_TRUE(logged("Microsoft's 1.614.1 d3d12SDKLayers.dll is " + platform::sha256_hex(wrong.layers) + ", not " +
                       platform::sha256_hex(package_of("1.614.1").layers) + "."))
        << ::testing::PrintToString(log);
    // The cache receives the same pair as the program's folder, the mismatching layers DLL
    // included.
    for (const fs::path& folder : {program.parent_path() / "D3D12", places.cache / "D3D12"}) {
        EXPECT_EQ(kv_test::read_text(folder / "D3D12Core.dll"), wrong.core) << folder;
        EXPECT_EQ(kv_test::read_text(folder / "d3d12SDKLayers.dll"), wrong.layers) << folder;
    }
}

TEST_F(PlacementTest, PinsWithoutARowTryTheSourcesThenTheFeedNewestFirst) {
    // The table has no row for this core, so the version has to be found by trying packages until
    // one holds it. The sources name 1.613.3, whose core differs, so the first attempt cannot
    // settle it.
    const Package wanted = package_of("1.615.1");
    write_file(places.clone / "game.props",
               "<PackageReference Include=\"Microsoft.Direct3D.D3D12\" Version=\"1.613.3\" />\n"
               "<!-- D3D12Core.dll " +
                   platform::sha256_hex(wanted.core) +
                   " -->\n"
                   "<!-- d3d12SDKLayers.dll " +
                   platform::sha256_hex(wanted.layers) + " -->\n");
    serve("1.613.3", package_of("1.613.3"));
    serve("1.615.1", wanted);
    // The 7 is not a string and has to be passed over. The other versions are tried newest first,
    // not in list order: 1.616.1, for which no package is scripted, then 1.615.1, which matches.
    // 1.613.3 is not requested a second time, and 1.608.3 is not reached.
    feed.script(std::string(feed_path) + "microsoft.direct3d.d3d12/index.json",
                {{.status = 200, .body = R"({"versions":["1.608.3","1.613.3","1.615.1",7,"1.616.1"]})"}});
    const FixResult placed = place(game("game"));
    ASSERT_TRUE(placed) << placed.error();
    EXPECT_EQ(package_requests(),
              (std::vector<std::string>{package_path("1.613.3"),
                                        std::string(feed_path) + "microsoft.direct3d.d3d12/index.json",
                                        package_path("1.616.1"), package_path("1.615.1")}));
    EXPECT_TRUE(logged("Reading Microsoft's package versions for the project's files."));
    EXPECT_TRUE(logged("Microsoft's 1.615.1 holds the project's D3D12Core.dll."));
    // The answer comes from the sources, although the files now beside the program are those of
    // 1.615.1.
    EXPECT_EQ(build_agility_version(game("game"), places.clone, table), "1.613.3")
        << "pinned files: the first version the sources name";

    // None matching: every tried version is counted.
    fs::remove_all(places.cache);
    // With the cache gone and 1.615.1 no longer served, nothing holds the pinned core. The 4 are
    // 1.613.3 from the sources and 1.616.1, 1.615.1 and 1.608.3 from the index, so a version that
    // yields no package counts as tried too.
    feed.script(package_path("1.615.1"), {});
    const FixResult none = place(game("other"));
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error(),
              "No Microsoft D3D12 Agility SDK package among the 4 tried has a D3D12Core.dll matching the "
              "project's hash (" +
                  platform::sha256_hex(wanted.core) +
                  "). The project's build may name a version the launcher cannot read; ask its maker "
                  "for the Microsoft.Direct3D.D3D12 version.");
}

TEST_F(PlacementTest, WhatTheBuildLeftIsUsedWhenItChecksOut) {
    const fs::path program = game("game");
    // The folder lies several levels below build, so it has to be searched for. Both files carry
    // the digests of row 614, which is why no request follows.
    const fs::path left = program.parent_path() / "build" / "out" / "bin" / "D3D12";
    write_file(left / "D3D12Core.dll", package_of("1.614.1").core);
    write_file(left / "d3d12SDKLayers.dll", package_of("1.614.1").layers);
    FixResult placed = place(program);
    ASSERT_TRUE(placed) << placed.error();
    EXPECT_TRUE(logged("The build left checked files in " + left.string() + "."));
    EXPECT_TRUE(package_requests().empty());

    const fs::path other = game("other");
    const fs::path wrong = other.parent_path() / "build" / "D3D12";
    // This folder has a core file, but its digest does not match, so the log names the folder and
    // Microsoft's files take its place.
    write_file(wrong / "D3D12Core.dll", "an older core");
    serve("1.614.1", package_of("1.614.1"));
    placed = place(other);
    ASSERT_TRUE(placed) << placed.error();
    EXPECT_TRUE(logged("The build's " + wrong.string() + " are the wrong version; Microsoft's are used instead."));
}

TEST_F(PlacementTest, ARowWhoseDigestsAreUnknownIsNeverPlaced) {
    // Goes back to the built-in table, whose digests for this release are not known. With nothing
    // to check against, the placement stops before it sends a request or creates the D3D12 folder.
    places.releases = &built_in_releases();
    const fs::path program = game("game");
    const FixResult placed = place(program);
    ASSERT_FALSE(placed);
    EXPECT_EQ(placed.error(),
              "The launcher cannot check the files of Microsoft's D3D12 Agility SDK 1.614.1 yet, so it placed none.");
    EXPECT_FALSE(fs::exists(program.parent_path() / "D3D12"));
    EXPECT_TRUE(package_requests().empty());
}

TEST(AgilityFolderSearch, FindsTheFirstD3D12FolderWithItsCoreFile) {
    kelvoranth::testing::TempDir temp;
    const fs::path build = temp.path() / "build";
    // A D3D12 folder without the core file is passed over as a result but still searched, so the
    // one nested inside it is found.
    write_file(build / "a" / "D3D12" / "readme.txt", "no core here");
    write_file(build / "a" / "D3D12" / "deeper" / "D3D12" / "D3D12Core.dll", "core");
    fs::create_directories(build / "b" / "D3D12" / "D3D12Core.dll");  // a folder of that name
    EXPECT_EQ(find_agility_folder(build, 6), build / "a" / "D3D12" / "deeper" / "D3D12");
    // The match lies four levels below build (a, D3D12, deeper, D3D12), beyond a limit of 3.
    // b/D3D12 is within that limit, but its D3D12Core.dll is a folder and does not count.
    EXPECT_FALSE(find_agility_folder(build, 3));
    EXPECT_FALSE(find_agility_folder(temp.path() / "missing", 6));
}

// Fix and verify on a Windows program whose sources pin the files: the
// diagnosis finds them missing and the fix copies them from the cache.
TEST(AgilityFixAndVerify, TheMissingFilesArePlacedAndChecked) {
    diagnose::testing::FixBench bench;
    const Package files = package_of("1.614.1");
    const fs::path program = bench.install_program("game.exe", false, kv_test::read_text(KV_AGILITY_GAME_EXE));
    // Each DLL stands on its own line and so gets its own digest; named on one line, both would be
    // pinned to both digests.
    write_file(bench.workspace->repo_dir(bench.context.project.repo) / "README.md",
               "D3D12Core.dll " + platform::sha256_hex(files.core) + "\nd3d12SDKLayers.dll " +
                   platform::sha256_hex(files.layers) + "\n");
    const fs::path cache = bench.workspace->data_dir() / "cache" / "agility";
    // The cache is laid out as a placement leaves it: both DLLs under D3D12, and package.txt
    // beside that folder.
    write_file(cache / "D3D12" / "D3D12Core.dll", files.core);
    write_file(cache / "D3D12" / "d3d12SDKLayers.dll", files.layers);
    write_file(cache / "package.txt", platform::sha256_hex(files.core) + "\n1.614.1\n");
    const fs::path game_folder = bench.root / "game";
    for (const char* name : {"game_zoridivt_master.exe", "MicrosoftGame.Config", "common.rpf", "data.rpf", "levels.rpf",
                             "script.rpf", "shaders.rpf", "textures.rpf"})
        write_file(game_folder / name, "x");
    bench.plan().game_dir = game_folder.string();

    // The first callback returns the plan's own environment text unchanged and the second answers
    // false, whatever they are asked about.
    const PlayFacts facts{[](const fs::path&, const jobs::JobSettings& plan) { return plan.env_text; },
                          [](const records::Project&, const jobs::JobSettings&) { return false; }};
    const jobs::Outcome outcome = fix_and_verify_job(bench.context, facts, false);
    ASSERT_TRUE(outcome) << outcome.error();
    const std::vector<std::string> log = bench.log();
    // The expected line is "Fixed and checked: " followed by the text that place_agility_files
    // returns on success, so a change to that text has to be made here as well.
    EXPECT_NE(std::ranges::find(log, "Fixed and checked: Copied D3D12Core.dll, d3d12SDKLayers.dll and checked them."),
              log.end())
        << ::testing::PrintToString(log);
    EXPECT_EQ(kv_test::read_text(program.parent_path() / "D3D12" / "d3d12SDKLayers.dll"), files.layers);
}

}  // namespace
}  // namespace kelvoranth::diagnose::agility
