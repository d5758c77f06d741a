// Cargo project discovery: which folder of a clone is built, whether cargo's
// metadata describes a runtime workspace and which binary is its runtime,
// and what a build message says about a runnable program, on metadata of
// every odd shape.
#include "install/cargo_project.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "cargo_fixture.h"
#include "install/cargo_targets.h"
#include "json/json.h"
#include "support/row_name.h"
#include "support/temp_dir.h"

namespace kelvoranth::install {
namespace {

using cargo_testing::write_text;

using cargo_testing::parsed;

// Both expected error texts name the clone itself and none of its sub folders, so the user sees
// which download is meant.
std::string no_manifest_text(const fs::path& folder) {
    return "No Cargo.toml found at " + folder.string() +
           " or one folder down. The launcher builds Rust source only. This repo has no Rust source, so it cannot be "
           "built here: it may ship ready-made programs instead. Ask its maker for the source.";
}

std::string several_projects_text(const fs::path& folder) {
    return "Multiple nested Cargo projects found in " + folder.string() +
           ". Put a workspace manifest at the repository root.";
}

// A row with Error::none has to set chosen, because the test dereferences it without a check. A
// row with an error leaves it unset, and the test does not read it then.
struct LayoutCase {
    std::string name;
    // Files below the clone; a name ending in "/" is a folder.
    std::vector<std::string> entries;
    // A link in the clone to a folder beside it that holds a Cargo.toml.
    std::optional<std::string> link;
    std::optional<std::string> chosen;  // "" for the clone itself
    enum class Error { none, no_manifest, several } error = Error::none;
};

class FindCargoManifest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(FindCargoManifest, ChoosesTheFolderOrNamesTheClone) {
    const LayoutCase& row = GetParam();
    testing::TempDir dir;
    // The clone is one level below the temporary folder, which leaves room beside it for the
    // folder a link points to. What lies in that folder is then reachable from the clone only
    // through the link.
    const fs::path clone = dir.path() / "clone";
    fs::create_directories(clone);
    for (const std::string& entry : row.entries) {
        if (entry.ends_with('/')) {
            fs::create_directories(clone / entry);
        } else {
            write_text(clone / entry, "[package]\n");
        }
    }
    // The linked folder holds a runtime marker as well as a manifest. If links were followed, it
    // would beat the plain folder "real" in the row linked_folder_not_counted, so the row fails
    // for a search that counts links.
    if (row.link) {
        write_text(dir.path() / "elsewhere" / "Cargo.toml", "[package]\n");
        write_text(dir.path() / "elsewhere" / "apps" / "quastel" / "Cargo.toml", "[package]\n");
        fs::create_directory_symlink(dir.path() / "elsewhere", clone / *row.link);
    }

    const auto found = find_cargo_manifest(clone);
    switch (row.error) {
        case LayoutCase::Error::none:
            ASSERT_TRUE(found) << found.error();
            // The empty name needs its own branch: clone / "" would end in a separator, and such a
            // path does not compare equal to the clone's.
            EXPECT_EQ(*found, row.chosen->empty() ? clone : clone / *row.chosen);
            break;
        case LayoutCase::Error::no_manifest:
            ASSERT_FALSE(found);
            EXPECT_EQ(found.error(), no_manifest_text(clone));
            break;
        case LayoutCase::Error::several:
            ASSERT_FALSE(found);
            EXPECT_EQ(found.error(), several_projects_text(clone));
            break;
    }
}

using Error = LayoutCase::Error;
// A Cargo.toml file at the root settles the choice. Otherwise the folders one level down that hold
// a Cargo.toml file are candidates, and one that also has apps/quastel/Cargo.toml is preferred.
// With a, b and that marker under b, the answer is b. If b lacks its own manifest, it is no
// candidate and a is left alone. Two marked folders, or two unmarked ones, are an error, as the
// choice would be a guess.
INSTANTIATE_TEST_SUITE_P(
    Layouts, FindCargoManifest,
    ::testing::Values(
        LayoutCase{"root_wins_over_nested", {"Cargo.toml", "a/Cargo.toml", "b/Cargo.toml"}, {}, "", Error::none},
        LayoutCase{"folder_named_cargo_toml_is_no_manifest", {"Cargo.toml/", "game/Cargo.toml"}, {}, "game", Error::none},
        LayoutCase{"runtime_sub_folder_preferred",
                   {"a/Cargo.toml", "b/Cargo.toml", "b/apps/quastel/Cargo.toml"},
                   {},
                   "b",
                   Error::none},
        LayoutCase{
            "runtime_marker_needs_its_own_manifest", {"a/Cargo.toml", "b/apps/quastel/Cargo.toml"}, {}, "a", Error::none},
        LayoutCase{"two_runtime_sub_folders",
                   {"a/Cargo.toml", "a/apps/quastel/Cargo.toml", "b/Cargo.toml", "b/apps/quastel/Cargo.toml"},
                   {},
                   {},
                   Error::several},
        LayoutCase{"two_plain_sub_folders", {"a/Cargo.toml", "b/Cargo.toml"}, {}, {}, Error::several},
        LayoutCase{"linked_folder_not_counted", {"real/Cargo.toml"}, "linked", "real", Error::none},
        LayoutCase{"only_a_linked_folder", {"notes.txt"}, "linked", {}, Error::no_manifest},
        LayoutCase{"two_levels_down", {"a/b/Cargo.toml"}, {}, {}, Error::no_manifest},
        LayoutCase{"empty_clone", {}, {}, {}, Error::no_manifest}),
    kv_test::RowName{});

// Byte order puts "B" (0x42) before "a" (0x61), whatever the order of creation or of the listing.
// The names B and b are two folders only where the file system tells upper and lower case apart.
TEST(NestedCargoProjects, SortsByPathAsBytes) {
    testing::TempDir dir;
    for (const char* name : {"c", "a", "B", "b"}) write_text(dir.path() / name / "Cargo.toml", "");
    const auto found = nested_cargo_projects(dir.path());
    ASSERT_TRUE(found) << found.error();
    EXPECT_EQ(*found, (std::vector<fs::path>{dir.path() / "B", dir.path() / "a", dir.path() / "b", dir.path() / "c"}));
}

// A folder that cannot be read must not be reported as one without a manifest, since that text
// tells the user the repo has no Rust source. The expected words are those for error 2 on Linux.
TEST(NestedCargoProjects, AFolderThatCannotBeListedIsNamedWithTheSystemsWords) {
    testing::TempDir dir;
    const fs::path missing = dir.path() / "missing";
    const auto failed = find_cargo_manifest(missing);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), "Could not inspect " + missing.string() + ": No such file or directory (os error 2)");
}

// An unset runtime means that the metadata describes no runtime workspace, or does not tell which
// binary is its runtime.
struct MetadataCase {
    std::string name;
    std::string metadata;
    std::optional<std::string> runtime;
};

class FindRuntimePackage : public ::testing::TestWithParam<MetadataCase> {};

TEST_P(FindRuntimePackage, NamesTheRuntimeBinaryOrNothing) {
    EXPECT_EQ(find_runtime_package(parsed(GetParam().metadata)), GetParam().runtime);
}

// The first package named exactly "quastel" decides. A binary of that name wins among several.
// Failing that, its only binary counts, but just when a quastel-loader or quastel-hle package is
// listed too: "quastel-app" is found beside the loader and not without it. Binaries a and b stay
// undecided even with the companion. A later second "quastel" package does not help. Entries of
// the wrong type are passed over, so a binary named 7 leaves "app" as the only one.
INSTANTIATE_TEST_SUITE_P(
    Metadata, FindRuntimePackage,
    ::testing::Values(
        MetadataCase{"runtime_binary_among_others",
                     R"({"packages":[{"name":"quastel","targets":[{"kind":["lib"],"name":"quastel"},
                         {"kind":["bin"],"name":"tool"},{"kind":["bin"],"name":"quastel"}]}]})",
                     "quastel"},
        MetadataCase{"only_binary_beside_the_loader",
                     R"({"packages":[{"name":"quastel","targets":[{"kind":["bin"],"name":"quastel-app"}]},
                         {"name":"quastel-loader"}]})",
                     "quastel-app"},
        MetadataCase{"only_binary_beside_hle",
                     R"({"packages":[{"name":"quastel-hle"},
                         {"name":"quastel","targets":[{"kind":["lib"],"name":"core"},
                         {"kind":["bin"],"name":"run"}]}]})",
                     "run"},
        MetadataCase{"only_binary_without_companion",
                     R"({"packages":[{"name":"quastel","targets":[{"kind":["bin"],"name":"quastel-app"}]}]})",
                     std::nullopt},
        MetadataCase{"two_binaries_no_runtime_name",
                     R"({"packages":[{"name":"quastel","targets":[{"kind":["bin"],"name":"a"},
                         {"kind":["bin"],"name":"b"}]},{"name":"quastel-hle"}]})",
                     std::nullopt},
        MetadataCase{"only_the_first_quastel_package",
                     R"({"packages":[{"name":"quastel","targets":[{"kind":["bin"],"name":"a"},
                         {"kind":["bin"],"name":"b"}]},
                         {"name":"quastel","targets":[{"kind":["bin"],"name":"quastel"}]}]})",
                     std::nullopt},
        MetadataCase{"binary_without_text_name_skipped",
                     R"({"packages":[{"name":"quastel","targets":[{"kind":["bin"],"name":7},
                         {"kind":["bin"],"name":"app"}]},{"name":"quastel-hle"}]})",
                     "app"},
        MetadataCase{"kind_as_text_is_no_binary",
                     R"({"packages":[{"name":"quastel","targets":[{"kind":"bin","name":"quastel"}]}]})", std::nullopt},
        MetadataCase{"odd_entries_before_the_runtime",
                     R"({"packages":[5,"quastel",null,{"name":"Quastel"},
                         {"name":"quastel","targets":[{"kind":["bin"],"name":"quastel"}]}]})",
                     "quastel"},
        MetadataCase{"targets_not_a_list", R"({"packages":[{"name":"quastel","targets":{"name":"quastel"}},
                         {"name":"quastel-hle"}]})",
                     std::nullopt},
        MetadataCase{"empty_packages", R"({"packages":[]})", std::nullopt},
        MetadataCase{"packages_not_a_list", R"({"packages":{"name":"quastel"}})", std::nullopt},
        MetadataCase{"no_packages", R"({"workspace_members":[]})", std::nullopt},
        MetadataCase{"metadata_not_an_object", R"([{"name":"quastel"}])", std::nullopt}),
    kv_test::RowName{});

// Either companion name is enough, the loader as well as hle, and an entry that is no object is
// skipped. Other case, a longer name or the right text under "id" do not match, and neither does
// an object where the list should be.
TEST(HasHleTarget, NamesCompareExactlyAndOddShapesFindNothing) {
    EXPECT_TRUE(has_hle_target(parsed(R"([1, {"name":"quastel-loader"}])")));
    EXPECT_TRUE(has_hle_target(parsed(R"([{"name":"quastel-hle"}])")));
    EXPECT_FALSE(has_hle_target(parsed(R"([{"name":"Quastel-HLE"},{"name":"quastel-hle2"},{"id":"quastel-hle"}])")));
    EXPECT_FALSE(has_hle_target(parsed(R"({"name":"quastel-hle"})")));
    EXPECT_FALSE(has_hle_target(json::Value()));
}

struct TargetsCase {
    std::string name;
    std::string targets;
    bool runtime = false;
};

class CargoBinTargetName : public ::testing::TestWithParam<TargetsCase> {};

TEST_P(CargoBinTargetName, FindsABinaryNamedQuastel) {
    EXPECT_EQ(has_quastel_bin_target(parsed(GetParam().targets)), GetParam().runtime);
}

// "bin" may stand anywhere in the kind list, but it has to be a list: the plain text "bin" does
// not count. The name is compared with its case, and unusable entries in front do not end the
// search.
INSTANTIATE_TEST_SUITE_P(
    Targets, CargoBinTargetName,
    ::testing::Values(TargetsCase{"bin_among_kinds", R"([{"kind":["lib","bin"],"name":"quastel"}])", true},
                      TargetsCase{"after_odd_entries", R"([null,"quastel",{"kind":["bin"]},
                                  {"kind":["bin"],"name":"quastel"}])",
                                  true},
                      TargetsCase{"library_of_that_name", R"([{"kind":["lib"],"name":"quastel"}])", false},
                      TargetsCase{"name_in_other_case", R"([{"kind":["bin"],"name":"Quastel"}])", false},
                      TargetsCase{"kind_as_text", R"([{"kind":"bin","name":"quastel"}])", false},
                      TargetsCase{"kind_missing", R"([{"name":"quastel"}])", false},
                      TargetsCase{"not_a_list", R"({"kind":["bin"],"name":"quastel"})", false}),
    kv_test::RowName{});

// Three packages for the message rows. "game" has two binaries, a library and a default_run.
// "other" has one binary and no default_run. The id of "odd" is an object, to show that ids are
// compared as JSON values and not as text. These are compile-time constants, so they are ready
// when the test rows are built during start-up.
constexpr std::string_view base_packages = R"([
    {"id":"game 0.1.0","name":"game","default_run":"game","targets":[
        {"kind":["bin"],"name":"game"},{"kind":["bin"],"name":"tool"},{"kind":["lib"],"name":"game_lib"}]},
    {"id":"other 0.1.0","name":"other","targets":[{"kind":["bin"],"name":"other"}]},
    {"id":{"path":"odd"},"name":"odd","targets":[{"kind":["bin"],"name":"odd"}]}])";
// Only "game" is a default member; the other two packages are known but not in this list.
constexpr std::string_view base_members = R"(["game 0.1.0"])";

struct MessageCase {
    std::string name;
    std::string message;
    std::optional<BinaryCandidate> candidate;
    // Most rows leave out these last two fields and get the base lists. The braces are needed
    // because a std::string is made from a string_view only by an explicit constructor, which "="
    // would not use.
    std::string packages{base_packages};
    std::string members{base_members};
};

class CargoPackageFields : public ::testing::TestWithParam<MessageCase> {};

// The argument order is packages, members, message. The three may all be any JSON value, so
// swapping two of them compiles and merely finds nothing.
TEST_P(CargoPackageFields, DescribesARunnableBinaryOrNothing) {
    const MessageCase& row = GetParam();
    EXPECT_EQ(cargo_package_fields(parsed(row.packages), parsed(row.members), parsed(row.message)), row.candidate);
}

// Builds the expected value by position. In each of the three flags true is the worse case, which
// lets a plain comparison put the better candidate first.
BinaryCandidate candidate(bool not_member, bool not_run, bool differs, std::string name, std::string executable) {
    return BinaryCandidate{not_member, not_run, differs, std::move(name), std::move(executable)};
}

// The flags follow from package and member list. "tool" belongs to the default member "game", but
// default_run names "game" and the package is called otherwise, so the flags are false, true,
// true. "other" has no default_run, so its only binary still counts as not run by default. A
// member list of the wrong type makes the package a non-member but keeps the candidate. A missing
// or mistyped id, target name or executable gives nothing, and so does a target that is not listed
// as a binary.
INSTANTIATE_TEST_SUITE_P(
    Messages, CargoPackageFields,
    ::testing::Values(
        MessageCase{"default_run_of_a_default_member",
                    R"({"package_id":"game 0.1.0","target":{"name":"game"},"executable":"/t/release/game"})",
                    candidate(false, false, false, "game", "/t/release/game")},
        MessageCase{"second_binary_of_a_default_member",
                    R"({"package_id":"game 0.1.0","target":{"name":"tool"},"executable":"/t/release/tool"})",
                    candidate(false, true, true, "tool", "/t/release/tool")},
        MessageCase{"binary_of_another_member",
                    R"({"package_id":"other 0.1.0","target":{"name":"other"},"executable":"/t/release/other"})",
                    candidate(true, true, false, "other", "/t/release/other")},
        MessageCase{"package_id_compared_as_a_value",
                    R"({"package_id":{"path":"odd"},"target":{"name":"odd"},"executable":"/t/odd"})",
                    candidate(true, true, false, "odd", "/t/odd")},
        MessageCase{"members_not_a_list", R"({"package_id":"game 0.1.0","target":{"name":"game"},"executable":"/t/game"})",
                    candidate(true, false, false, "game", "/t/game"), std::string(base_packages), R"("game 0.1.0")"},
        MessageCase{"library_artifact", R"({"package_id":"game 0.1.0","target":{"name":"game"},"executable":null})",
                    std::nullopt},
        MessageCase{"library_target", R"({"package_id":"game 0.1.0","target":{"name":"game_lib"},"executable":"/t/x"})",
                    std::nullopt},
        MessageCase{"unknown_package", R"({"package_id":"nope","target":{"name":"game"},"executable":"/t/game"})",
                    std::nullopt},
        MessageCase{"no_package_id", R"({"target":{"name":"game"},"executable":"/t/game"})", std::nullopt},
        MessageCase{"package_id_of_another_type", R"({"package_id":1,"target":{"name":"game"},"executable":"/t/g"})",
                    std::nullopt},
        MessageCase{"target_not_an_object", R"({"package_id":"game 0.1.0","target":"game","executable":"/t/game"})",
                    std::nullopt},
        MessageCase{"target_name_not_text",
                    R"({"package_id":"game 0.1.0","target":{"name":["game"]},"executable":"/t/game"})", std::nullopt},
        MessageCase{"executable_not_text", R"({"package_id":"game 0.1.0","target":{"name":"game"},"executable":7})",
                    std::nullopt},
        MessageCase{"other_message_kind", R"({"reason":"build-finished","success":true})", std::nullopt},
        MessageCase{"message_not_an_object", R"(["game 0.1.0"])", std::nullopt},
        MessageCase{"packages_not_a_list",
                    R"({"package_id":"game 0.1.0","target":{"name":"game"},"executable":"/t/game"})", std::nullopt,
                    R"({"id":"game 0.1.0"})"},
        MessageCase{"package_without_targets",
                    R"({"package_id":"game 0.1.0","target":{"name":"game"},"executable":"/t/game"})", std::nullopt,
                    R"([{"id":"game 0.1.0","name":"game","targets":"game"}])"}),
    kv_test::RowName{});

// Every reader on every pairing of odd values: none may crash or read out of
// bounds (the sanitizers watch), and what is not a listed binary is none.
TEST(MetadataOfAnyShape, FindsNothingAndNeverFails) {
    // Besides the plain JSON kinds there are near misses: the expected keys with null, a number or
    // a list where text or a list belongs. They get a reader further in than a bare number does.
    std::vector<json::Value> shapes;
    for (const char* text : {"null", "true", "-1", "1.5", R"("quastel")", "[]", "{}", "[null,[],{}]",
                             R"({"packages":5})", R"({"packages":[{"name":"quastel","targets":5}]})",
                             R"([{"name":"quastel","id":null,"targets":[{"kind":null,"name":null}]}])",
                             R"({"package_id":null,"target":{"name":null},"executable":null})",
                             R"({"package_id":[],"target":[],"executable":[]})"})
        shapes.push_back(parsed(text));
    for (const json::Value& first : shapes) {
        EXPECT_FALSE(find_runtime_package(first));
        EXPECT_FALSE(has_hle_target(first));
        EXPECT_FALSE(has_quastel_bin_target(first));
        // Thirteen shapes in three places make 2197 calls. One pairing has a package id of null
        // and a message package_id of null, which are equal as values. It still has to give
        // nothing, as its target name and executable are null.
        for (const json::Value& second : shapes)
            for (const json::Value& third : shapes) EXPECT_FALSE(cargo_package_fields(first, second, third));
    }
}

// The better candidate goes in smaller, the one that has to come after it in larger.
struct OrderCase {
    std::string name;
    BinaryCandidate smaller;
    BinaryCandidate larger;
};

class CandidateOrder : public ::testing::TestWithParam<OrderCase> {};

// Both directions are checked, because an operator that answers true either way would pass the
// first line and still break sorting or a search for the minimum.
TEST_P(CandidateOrder, TheBetterCandidateIsLess) {
    EXPECT_LT(GetParam().smaller, GetParam().larger);
    EXPECT_FALSE(GetParam().larger < GetParam().smaller);
}

// The keys rank as default member, default run, name like the package, name, path. In the rows for
// the first four, the later keys favour the other candidate: the default member "z" beats "a"
// although it is worse in everything else. Names compare as unsigned bytes, so "Zed" (0x5A)
// precedes "zed" (0x7A), and 0xC3 comes after "z", which a signed comparison would turn round.
INSTANTIATE_TEST_SUITE_P(
    Candidates, CandidateOrder,
    ::testing::Values(
        OrderCase{"default_member_first", candidate(false, true, true, "z", "/z"),
                  candidate(true, false, false, "a", "/a")},
        OrderCase{"then_default_run", candidate(false, false, true, "z", "/z"), candidate(false, true, false, "a", "/a")},
        OrderCase{"then_named_like_its_package", candidate(true, true, false, "z", "/z"),
                  candidate(true, true, true, "a", "/a")},
        OrderCase{"then_by_name", candidate(true, true, true, "a", "/z"), candidate(true, true, true, "b", "/a")},
        OrderCase{"a_prefix_sorts_first", candidate(true, true, true, "app", "/z"),
                  candidate(true, true, true, "apps", "/a")},
        OrderCase{"names_compare_as_bytes", candidate(true, true, true, "Zed", "/z"),
                  candidate(true, true, true, "zed", "/a")},
        OrderCase{"high_bytes_after_ascii", candidate(true, true, true, "z", "/z"),
                  candidate(true, true, true, "\xC3\xA9", "/a")},
        OrderCase{"then_by_path", candidate(true, true, true, "a", "/t/a"), candidate(true, true, true, "a", "/t/b")}),
    kv_test::RowName{});

// Whether a clone may hold the runtime's package, from its manifests alone:
// a manifest that names it anywhere (or may spell it with an escape) keeps
// the metadata first; build output and git's own folder do not count.
struct RuntimeManifestCase {
    std::string name;
    // Pairs of a path below the clone and the text of that file.
    std::vector<std::pair<std::string, std::string>> files;
    bool may_hold;
};

class RuntimeManifests : public ::testing::TestWithParam<RuntimeManifestCase> {};

TEST_P(RuntimeManifests, AreFoundWhereverCargoCouldReadThem) {
    testing::TempDir clone;
    // Parent folders come into being with the files, so a row can name a manifest at any depth.
    for (const auto& [name, text] : GetParam().files) write_text(clone.path() / name, text);
    EXPECT_EQ(may_hold_runtime_package(clone.path()), GetParam().may_hold);
}

INSTANTIATE_TEST_SUITE_P(
    Clones, RuntimeManifests,
    ::testing::Values(
        RuntimeManifestCase{"plain_package", {{"Cargo.toml", "[package]\nname = \"tiny\"\n"}}, false},
        RuntimeManifestCase{"member_deep_down",
                            {{"Cargo.toml", "[workspace]\nmembers = [\"crates/*\"]\n"},
                             {"crates/engine/core/Cargo.toml", "[package]\nname = \"quastel\"\n"}},
                            true},
        RuntimeManifestCase{"named_only_as_a_dependency",
                            {{"Cargo.toml", "[dependencies]\nquastel-loader = { path = \"loader\" }\n"}},
                            true},
        RuntimeManifestCase{"spelt_with_an_escape", {{"Cargo.toml", "[package]\nname = \"qu\\u0061stel\"\n"}}, true},
        RuntimeManifestCase{"only_in_build_output_and_git",
                            {{"Cargo.toml", "[package]\nname = \"tiny\"\n"},
                             {"target/debug/build/quastel/Cargo.toml", "[package]\nname = \"quastel\"\n"},
                             {".git/quastel/Cargo.toml", "[package]\nname = \"quastel\"\n"}},
                            false},
        RuntimeManifestCase{"in_another_file_only",
                            {{"Cargo.toml", "[package]\nname = \"tiny\"\n"}, {"README.md", "Builds quastel."}},
                            false}),
    kv_test::RowName{});

}  // namespace
}  // namespace kelvoranth::install
