// The install job's decisions about what it fetched: the graphics card maker
// and its version folder, whether a clone (real folders in a temporary
// folder) can be built here, the link's last segment and the Cargo folder
// switch.
#include "install/buildability.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/file_text.h"
#include "support/row_name.h"
#include "support/temp_dir.h"

namespace kelvoranth::install {
namespace {

// The text is compared as it stands, with no trimming and no change of case: " intel" and "NVIDIA"
// are both unknown.
TEST(GpuMakerOf, ReadsOnlyTheExactMakerTexts) {
    EXPECT_EQ(gpu_maker_of("nvidia"), GpuMaker::Nvidia);
    EXPECT_EQ(gpu_maker_of("amd"), GpuMaker::Amd);
    EXPECT_EQ(gpu_maker_of("intel"), GpuMaker::Intel);
    for (const char* other : {"NVIDIA", "Amd", " intel", "", "apple"})
        EXPECT_EQ(gpu_maker_of(other), GpuMaker::Unknown) << other;
    // No text at all is treated like an unknown one, not as an error.
    EXPECT_EQ(gpu_maker_of(std::nullopt), GpuMaker::Unknown);

    // The display names are for reading only. They do not lead back through gpu_maker_of, which
    // takes "amd" but not "Amd".
    EXPECT_EQ(maker_display_name(GpuMaker::Nvidia), "Nvidia");
    EXPECT_EQ(maker_display_name(GpuMaker::Amd), "Amd");
    EXPECT_EQ(maker_display_name(GpuMaker::Intel), "Intel");
    // An unknown maker has no name to show, so a sentence built from this text must cope with an
    // empty one.
    EXPECT_EQ(maker_display_name(GpuMaker::Unknown), "");
}

// The name is the folder name under test, so it may repeat: build-amd stands in the table with
// three makers.
struct MakerCase {
    std::string name;
    GpuMaker maker;
    bool matches = false;
};

class FolderMatchesMaker : public ::testing::TestWithParam<MakerCase> {};

// The folder name is split into words at characters such as a hyphen, underscore, dot or space,
// and a whole word has to equal one of the maker's words, whatever its case.
TEST_P(FolderMatchesMaker, WholeWordsOnly) {
    EXPECT_EQ(folder_matches_maker(GetParam().name, GetParam().maker), GetParam().matches);
}

// Radeon_Build gives the words radeon and build, and radeon counts for Amd. Text inside a longer
// word does not count: search holds arc but is not Intel, and amd64 is not Amd. For the same
// reason rtx matches Nvidia while rtx4090 does not. The unknown maker matches no folder here, not
// even one that names a maker.
INSTANTIATE_TEST_SUITE_P(
    Table, FolderMatchesMaker,
    ::testing::Values(MakerCase{"build-amd", GpuMaker::Amd, true}, MakerCase{"Radeon_Build", GpuMaker::Amd, true},
                      MakerCase{"amd64", GpuMaker::Amd, false}, MakerCase{"build-amd", GpuMaker::Nvidia, false},
                      MakerCase{"game.GeForce.2", GpuMaker::Nvidia, true}, MakerCase{"rtx", GpuMaker::Nvidia, true},
                      MakerCase{"rtx4090", GpuMaker::Nvidia, false}, MakerCase{"rtx3080", GpuMaker::Nvidia, false},
                      MakerCase{"intel arc", GpuMaker::Intel, true}, MakerCase{"search", GpuMaker::Intel, false},
                      MakerCase{"build-amd", GpuMaker::Unknown, false}),
    kv_test::RowName{});

// Builds the whole expected sentence. The names come already joined with commas; the first folder
// serves as the example in both link forms, Codeberg's and GitHub's.
std::string per_version_sentence(std::string_view names, std::string_view first) {
    return "This repo has one folder per version (" + std::string(names) +
           "), and none is clearly for this PC's graphics card. Add the link to the folder you want instead, for "
           "example the repo's link followed by /src/branch/main/" +
           std::string(first) + " on Codeberg or /tree/main/" + std::string(first) + " on GitHub.";
}

// The same list gives a different folder for each maker, so the choice rests on the match and not
// on the position.
TEST(ChooseVersionFolder, TakesTheOneFolderOfThisPCsMaker) {
    const std::vector<std::string> names{"build-amd", "build-nvidia"};
    EXPECT_EQ(choose_version_folder(names, GpuMaker::Amd), "build-amd");
    EXPECT_EQ(choose_version_folder(names, GpuMaker::Nvidia), "build-nvidia");
}

// No match and several matches end in the same error, because in both cases only the user can tell
// which folder is meant.
TEST(ChooseVersionFolder, NoMatchOrSeveralAsksForTheFolderLink) {
    const std::vector<std::string> by_maker{"build-amd", "build-nvidia"};
    EXPECT_EQ(choose_version_folder(by_maker, GpuMaker::Unknown),
              std::unexpected(per_version_sentence("build-amd, build-nvidia", "build-amd")));
    EXPECT_EQ(choose_version_folder(by_maker, GpuMaker::Intel).error(),
              per_version_sentence("build-amd, build-nvidia", "build-amd"));

    // The card number is part of the word, so neither folder counts as Nvidia's. The user is
    // asked, although both names point to Nvidia cards.
    const std::vector<std::string> by_card{"rtx3080", "rtx4090"};
    EXPECT_EQ(choose_version_folder(by_card, GpuMaker::Nvidia).error(),
              per_version_sentence("rtx3080, rtx4090", "rtx3080"));

    // Both amd-new and radeon-old match, so neither is taken. The sentence lists every folder,
    // also x, which matches nothing.
    const std::vector<std::string> two_for_amd{"amd-new", "radeon-old", "x"};
    EXPECT_EQ(choose_version_folder(two_for_amd, GpuMaker::Amd).error(),
              per_version_sentence("amd-new, radeon-old, x", "amd-new"));
}

// The reason given when no usable manifest is found at the top or one folder down. Several rows
// and the link test expect this same text.
constexpr std::string_view no_rust = "it has no Rust source (no Cargo.toml at its top or one folder down)";
constexpr const char* manifest = "[package]\nname = \"game\"\n";

// The path is the one from the configuration, not resolved against any folder, but with
// backslashes turned into forward slashes.
std::string bundle_reason(std::string_view path) {
    return "it is a Tauri app whose bundle takes " + std::string(path) +
           ", which is not in the repo (it comes with the maker's release)";
}

// The folder, too, is shown as the configuration writes it, with forward slashes: "..\dist"
// becomes ../dist.
std::string front_end_hint(std::string_view folder) {
    return "it is a Tauri app whose web front end (" + std::string(folder) +
           ") is built with npm by `tauri build`, which the launcher does not run";
}

struct CloneCase {
    std::string name;
    std::vector<std::pair<std::string, std::string>> files;  // path in the clone, content
    // No value means that nothing speaks against building the clone.
    std::optional<std::string> reason;
};

class UnbuildableReason : public ::testing::TestWithParam<CloneCase> {};

// Each row gets a new temporary folder, so files of one row cannot change the result of another.
TEST_P(UnbuildableReason, FromTheClonesFiles) {
    testing::TempDir dir;
    // The depth matters for the rows that climb out: from repos/game/app the path ../../data.pak
    // leads to repos/data.pak, and from repos/game the path ../data.pak leads to the same file.
    const fs::path clone = dir.path() / "repos" / "game";
    fs::create_directories(clone);
    // Beside the clone: a resource that climbs out must be refused although it exists.
    kv_test::write_text(dir.path() / "repos" / "data.pak", "outside");
    // The parts of a path before the last become folders, which is how the row with Cargo.toml/x
    // makes a folder called Cargo.toml.
    for (const auto& [path, content] : GetParam().files) kv_test::write_text(clone / path, content);
    EXPECT_EQ(unbuildable_reason(clone), GetParam().reason);
}

// Left open inside the resources array: a row that uses it must add the elements and then close
// the array and both objects with ]}}.
const std::string tauri_app = R"({"build": {"frontendDist": "../dist"}, "bundle": {"resources": [)";

// Paths in a configuration count from the folder it lies in, so app/tauri.conf.json with ../dist
// means dist at the top of the clone. Resources are checked in their written order and the first
// missing one is named: b.pak before a.pak. What cannot be judged is no reason to refuse: a
// wildcard, an element that is not text, a web address as front end, or a configuration that is
// not valid JSON, such as the one with a comma before its last brace. A configuration away from
// the manifest, in app while Cargo.toml is at the top, is not used.
INSTANTIATE_TEST_SUITE_P(
    Table, UnbuildableReason,
    ::testing::Values(
        CloneCase{"no_manifest_anywhere", {{"README.md", "x"}, {"src/main.rs", "fn main() {}"}}, std::string(no_rust)},
        CloneCase{"manifest_two_folders_down", {{"a/b/Cargo.toml", manifest}}, std::string(no_rust)},
        CloneCase{"manifest_only_in_dot_git", {{".git/Cargo.toml", manifest}}, std::string(no_rust)},
        CloneCase{"manifest_is_a_folder", {{"Cargo.toml/x", "x"}}, std::string(no_rust)},
        CloneCase{"manifest_at_the_top", {{"Cargo.toml", manifest}}, std::nullopt},
        CloneCase{"manifests_in_two_sub_folders",
                  {{"one/Cargo.toml", manifest},
                   {"two/Cargo.toml", manifest},
                   {"two/tauri.conf.json", R"({"bundle": {"resources": ["missing.pak"]}})"}},
                  std::nullopt},
        CloneCase{"resource_above_the_clone",
                  {{"app/Cargo.toml", manifest},
                   {"dist/index.html", "x"},
                   {"app/tauri.conf.json", tauri_app + R"("icons/a.png", "../../data.pak"]}})"},
                   {"app/icons/a.png", "x"}},
                  bundle_reason("../../data.pak")},
        CloneCase{"resource_missing_inside_with_backslashes",
                  {{"Cargo.toml", manifest},
                   {"tauri.conf.json", R"({"bundle": {"resources": ["assets\\music\\theme.ogg"]}})"}},
                  bundle_reason("assets/music/theme.ogg")},
        CloneCase{"first_missing_resource_decides",
                  {{"Cargo.toml", manifest}, {"tauri.conf.json", R"({"bundle": {"resources": ["b.pak", "a.pak"]}})"}},
                  bundle_reason("b.pak")},
        CloneCase{"resource_folder_present",
                  {{"Cargo.toml", manifest},
                   {"tauri.conf.json", R"({"bundle": {"resources": ["assets/"]}})"},
                   {"assets/a.png", "x"}},
                  std::nullopt},
        CloneCase{"resources_as_object_keys",
                  {{"Cargo.toml", manifest},
                   {"tauri.conf.json", R"({"bundle": {"resources": {"a.png": "x", "lost/b.png": "y"}}})"},
                   {"a.png", "x"}},
                  bundle_reason("lost/b.png")},
        CloneCase{"older_layout_under_tauri",
                  {{"Cargo.toml", manifest}, {"tauri.conf.json", R"({"tauri": {"bundle": {"resources": ["lost.pak"]}}})"}},
                  bundle_reason("lost.pak")},
        CloneCase{"wildcards_never_looked_for",
                  {{"Cargo.toml", manifest},
                   {"tauri.conf.json", R"({"bundle": {"resources": ["../../*.pak", "lost?.pak", "[ab].pak"]}})"}},
                  std::nullopt},
        CloneCase{"only_text_elements_are_resources",
                  {{"Cargo.toml", manifest}, {"tauri.conf.json", R"({"bundle": {"resources": [1, null, {"a": 2}]}})"}},
                  std::nullopt},
        CloneCase{"front_end_missing",
                  {{"app/Cargo.toml", manifest}, {"app/tauri.conf.json", R"({"build": {"frontendDist": "..\\dist"}})"}},
                  front_end_hint("../dist")},
        CloneCase{"front_end_outside_the_clone",
                  {{"Cargo.toml", manifest}, {"tauri.conf.json", R"({"build": {"frontendDist": "../data.pak"}})"}},
                  front_end_hint("../data.pak")},
        CloneCase{"front_end_present",
                  {{"app/Cargo.toml", manifest},
                   {"app/tauri.conf.json", R"({"build": {"frontendDist": "../dist"}})"},
                   {"dist/index.html", "x"}},
                  std::nullopt},
        CloneCase{"older_front_end_key",
                  {{"Cargo.toml", manifest}, {"tauri.conf.json", R"({"build": {"distDir": "web/out"}})"}},
                  front_end_hint("web/out")},
        CloneCase{"front_end_from_a_web_address",
                  {{"Cargo.toml", manifest},
                   {"tauri.conf.json", R"({"build": {"frontendDist": "http://localhost:1420"}})"}},
                  std::nullopt},
        CloneCase{"front_end_not_a_text",
                  {{"Cargo.toml", manifest}, {"tauri.conf.json", R"({"build": {"frontendDist": ["index.html"]}})"}},
                  std::nullopt},
        CloneCase{"configuration_not_json",
                  {{"Cargo.toml", manifest}, {"tauri.conf.json", R"({"bundle": {"resources": ["lost.pak"]},})"}},
                  std::nullopt},
        CloneCase{"configuration_beside_the_clone_top_only",
                  {{"Cargo.toml", manifest}, {"app/tauri.conf.json", R"({"bundle": {"resources": ["lost.pak"]}})"}},
                  std::nullopt}),
    kv_test::RowName{});

// A link is not followed when the sub folders are searched for a manifest, unlike the resources in
// the next test.
TEST(UnbuildableReasonLinks, ALinkedSubFolderHoldsNoRustSource) {
    testing::TempDir dir;
    const fs::path clone = dir.path() / "game";
    // The manifest behind the link is a good one, so the link is the only thing that can cause the
    // refusal.
    kv_test::write_text(dir.path() / "elsewhere" / "Cargo.toml", std::string(manifest));
    fs::create_directories(clone);
    fs::create_directory_symlink(dir.path() / "elsewhere", clone / "sub");
    EXPECT_EQ(unbuildable_reason(clone), std::string(no_rust));

    // A real folder beside the link is the one cargo builds in.
    kv_test::write_text(clone / "real" / "Cargo.toml", std::string(manifest));
    // The link is still there, so this also shows that it does not get in the way of the real
    // folder.
    EXPECT_EQ(unbuildable_reason(clone), std::nullopt);
}

// A link counts as its target: it is missing when the target is missing and present when the
// target exists.
TEST(UnbuildableReasonLinks, AResourceIsLookedForThroughLinks) {
    testing::TempDir dir;
    const fs::path clone = dir.path() / "game";
    kv_test::write_text(clone / "Cargo.toml", std::string(manifest));
    kv_test::write_text(clone / "tauri.conf.json", R"({"bundle": {"resources": ["data.pak"]}})");
    kv_test::write_text(clone / "real.pak", "x");
    // gone.pak is never written, so data.pak is a link that leads nowhere.
    fs::create_symlink(clone / "gone.pak", clone / "data.pak");
    EXPECT_EQ(unbuildable_reason(clone), bundle_reason("data.pak"));

    // Removes the link itself, not a target. It has to go first, because create_symlink fails when
    // the name is already taken.
    fs::remove(clone / "data.pak");
    fs::create_symlink(clone / "real.pak", clone / "data.pak");
    EXPECT_EQ(unbuildable_reason(clone), std::nullopt);
}

struct LinkCase {
    std::string link;
    std::string last_segment;
    bool names_subfolder = false;
};

class LinkSegments : public ::testing::TestWithParam<LinkCase> {};

// Both functions get the same link, because they must agree on what the # means: where it marks a
// sub folder it is cut off the segment, otherwise it stays in the name.
TEST_P(LinkSegments, LastSegmentAndSubFolderMark) {
    EXPECT_EQ(link_last_segment(GetParam().link), GetParam().last_segment);
    EXPECT_EQ(link_names_subfolder(GetParam().link), GetParam().names_subfolder);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LinkSegments,
    ::testing::Values(
        LinkCase{"https://codeberg.org/owner/Repo.git#tools/app", "Repo", true}, LinkCase{"owner/name/", "name", false},
        LinkCase{"", "", false}, LinkCase{"https://github.com/owner/Repo/", "Repo", false},
        LinkCase{"https://github.com/owner/Repo.git//", "Repo", false},
        LinkCase{"https://github.com/owner/Repo#", "Repo#", false}, LinkCase{"owner/Repo#sub", "Repo#sub", false},
        LinkCase{"https://host/owner/Repo.git.git", "Repo.git", false},
        LinkCase{"https://host/owner/Repo#a#b", "Repo", true}, LinkCase{"single", "single", false}),
    kv_test::RowName{});

// The lines are a build's log, and own_home says whether the build should turn to a Cargo folder
// of its own.
struct CargoHomeCase {
    std::string name;
    std::vector<std::string> lines;
    bool own_home = false;
};

class NeedsOwnCargoHome : public ::testing::TestWithParam<CargoHomeCase> {};

// One fitting line anywhere in the log is enough, but the folder and the refusal must both be on
// it.
TEST_P(NeedsOwnCargoHome, RefusalBesideTheCargoFolderOnOneLine) {
    EXPECT_EQ(needs_own_cargo_home(GetParam().lines), GetParam().own_home);
}

// A refusal is "Permission denied" or "Operation not permitted"; the folder shows as .cargo or
// registry. An input/output error in .cargo does not count, since it is not a refusal, and a
// refusal in target has nothing to do with the Cargo folder. In the row with two lines, registry
// is on the first and the refusal on the second, so they are not joined.
INSTANTIATE_TEST_SUITE_P(
    Table, NeedsOwnCargoHome,
    ::testing::Values(
        CargoHomeCase{"not_permitted_in_dot_cargo",
                      {"   Compiling game",
                       "error: failed to open /home/p/.cargo/x: Operation not permitted (os error 1)"},
                      true},
        CargoHomeCase{"io_error_in_dot_cargo", {"error: /home/p/.cargo/x: Input/output error (os error 5)"}, false},
        CargoHomeCase{"permission_denied_in_registry",
                      {"error: failed to unpack into /home/p/registry/src: Permission denied (os error 13)"},
                      true},
        CargoHomeCase{"refusal_elsewhere", {"error: target/debug/game: Permission denied (os error 13)"}, false},
        CargoHomeCase{
            "folder_and_refusal_on_two_lines", {"Updating registry index", "Permission denied (os error 13)"}, false},
        CargoHomeCase{"other_os_error", {"~/.cargo/bin: No such file or directory (os error 2)"}, false},
        CargoHomeCase{"empty_log", {}, false}),
    kv_test::RowName{});

}  // namespace
}  // namespace kelvoranth::install
