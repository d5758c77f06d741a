// The decisions of a cargo build that need no cargo: its command lines, the
// path of a program below the build folder, the profile, whether a custom
// project's runtime package counts, and the program a workspace build
// records.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "cargo_fixture.h"
#include "install/cargo_build.h"
#include "json/json.h"
#include "support/row_name.h"
#include "support/temp_dir.h"

namespace kelvoranth::install {
namespace {

using cargo_testing::write_text;

using cargo_testing::parsed;

// Searches the environment changes the command carries, not the environment of the test process,
// so variables set on the machine do not affect the result. A name with no listed change gives
// nullopt, which is how a row states that the command leaves that variable alone.
std::optional<std::string> env_value_of(const platform::Command& command, std::string_view name) {
    const auto& changes = command.env();
    const auto found = std::ranges::find(changes, name, &platform::EnvChange::name);
    if (found == changes.end()) return std::nullopt;
    return found->value;
}

// One row: what goes into cargo_build_command, then what must come out. `args` is compared as a
// whole list, so the order of the arguments counts too. The last two fields are the expected
// RUSTUP_TOOLCHAIN and RUST_BACKTRACE.
struct CommandCase {
    std::string name;
    CargoBuildParams params;
    bool locked = false;
    std::vector<std::string> args;
    std::optional<std::string> toolchain;
    std::optional<std::string> backtrace;
};

class CargoBuildCommand : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CargoBuildCommand, HasTheArgumentsAndEnvironmentOfItsParams) {
    const CommandCase& row = GetParam();
    records::ToolState state;
    // A fixed cargo path makes the expected program the same on every machine. The command is only
    // inspected here, never run.
    state.replace_tools(records::FoundTools{std::nullopt, fs::path("/opt/rust/cargo"), true}, [] {});
    const platform::Command command = cargo_build_command(state, row.params, row.locked);
    EXPECT_EQ(command.program, fs::path("/opt/rust/cargo"));
    EXPECT_EQ(command.args, row.args);
    EXPECT_EQ(command.working_dir, row.params.project_folder);
    EXPECT_EQ(env_value_of(command, "RUSTUP_TOOLCHAIN"), row.toolchain);
    EXPECT_EQ(env_value_of(command, "RUST_BACKTRACE"), row.backtrace);
}

// Fixes the two folders so that a row names only what varies. The parameters are not in the order
// of the fields: CargoBuildParams takes the toolchain before the profile, this helper the profile
// first.
CargoBuildParams params(std::string profile, std::optional<std::string> toolchain, bool verbose, bool diagnostics) {
    return CargoBuildParams{"/clone/game", std::move(toolchain), std::move(profile), "/data/target/game",
                            verbose,       diagnostics};
}

// The rows separate the switches. Verbose alone gives "-v" and a full backtrace, as the last row
// shows; diagnostics adds the feature arguments after it. A forced toolchain appears only in the
// environment, never among the arguments. "--locked" comes from the separate flag and stands
// between the build folder and "-v".
INSTANTIATE_TEST_SUITE_P(
    Params, CargoBuildCommand,
    ::testing::Values(CommandCase{"player_build_locked",
                                  params("release", std::nullopt, false, false),
                                  true,
                                  {"build", "--profile", "release", "--target-dir", "/data/target/game", "--locked"},
                                  std::nullopt,
                                  std::nullopt},
                      CommandCase{"developer_build_with_forced_toolchain",
                                  params("diag", "stable-x86_64-pc-windows-msvc", true, true),
                                  true,
                                  {"build", "--profile", "diag", "--target-dir", "/data/target/game", "--locked", "-v",
                                   "--features", "diagnostics"},
                                  "stable-x86_64-pc-windows-msvc",
                                  "full"},
                      CommandCase{"without_lock_file",
                                  params("release", std::nullopt, true, false),
                                  false,
                                  {"build", "--profile", "release", "--target-dir", "/data/target/game", "-v"},
                                  std::nullopt,
                                  "full"}),
    kv_test::RowName{});

// `inside` is the expected rest of `program` once `folder` is taken off; nullopt means the program
// does not lie below the folder.
struct PrefixCase {
    std::string name;
    std::string folder;
    std::string program;
    std::optional<std::string> inside;
};

class OwnedTextOrNone : public ::testing::TestWithParam<PrefixCase> {};

TEST_P(OwnedTextOrNone, TakesTheFolderOffComponentByComponent) {
    const PrefixCase& row = GetParam();
    const std::optional<fs::path> inside = owned_text_or_none(row.folder, row.program);
    // Has to be an ASSERT: once both sides agree on having a value, `*row.inside` below may be
    // read whenever `inside` is set.
    ASSERT_EQ(inside.has_value(), row.inside.has_value());
    if (inside) {
        EXPECT_EQ(inside->string(), *row.inside);
    }
}

// The comparison goes by path components, not by characters. "/d/target/g2/release/g" begins with
// the text "/d/target/g", but its third component is "g2" and not "g", so it is outside. Doubled
// separators, a trailing slash and "." parts make no difference on either side, while letter case
// does.
INSTANTIATE_TEST_SUITE_P(
    Paths, OwnedTextOrNone,
    ::testing::Values(PrefixCase{"below", "/d/target/g", "/d/target/g/release/g", "release/g"},
                      PrefixCase{"folder_with_trailing_slash", "/d/target/g/", "/d/target/g/release/g", "release/g"},
                      PrefixCase{"doubled_separators", "/d//target/g", "/d/target//g/diag/g", "diag/g"},
                      PrefixCase{"dot_parts", "/d/./target/g", "/d/target/g/./release/g", "release/g"},
                      PrefixCase{"sibling_with_longer_name", "/d/target/g", "/d/target/g2/release/g", std::nullopt},
                      PrefixCase{"outside", "/d/target/g", "/d/other/release/g", std::nullopt},
                      PrefixCase{"letter_case_counts", "/d/target/g", "/d/Target/g/release/g", std::nullopt},
                      PrefixCase{"relative_program", "/d/target/g", "release/g", std::nullopt},
                      PrefixCase{"parent_of_the_folder", "/d/target/g", "/d/target", std::nullopt}),
    kv_test::RowName{});

// The manifest of the ready case: the profile's header stands on a line of its own, which is what
// the detection needs.
constexpr std::string_view diag_manifest =
    "[workspace]\nmembers = [\"apps/quastel\"]\n\n[profile.diag]\ninherits = \"release\"\n";
// The features are an object whose keys are the feature names; "diagnostics" counts as present
// even though its list is empty.
constexpr std::string_view runtime_with_feature =
    R"({"packages":[{"name":"quastel","features":{"default":[],"diagnostics":[]}}]})";

// The defaults describe a project that is ready for the diag profile, so each row states only what
// it changes. `profile` has no such default: a row that leaves it out would expect an empty
// string. A nullopt manifest means that no Cargo.toml is written.
struct ProfileCase {
    std::string name;
    bool diagnostics = true;
    bool runtime = true;
    std::optional<std::string> manifest{diag_manifest};
    std::string metadata{runtime_with_feature};
    std::string profile;
};

class DetectBuildProfile : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(DetectBuildProfile, IsDiagOnlyWhenEverythingIsReady) {
    const ProfileCase& row = GetParam();
    testing::TempDir dir;
    if (row.manifest) write_text(dir.path() / "Cargo.toml", *row.manifest);
    EXPECT_EQ(detect_build_profile(row.diagnostics, row.runtime, dir.path(), parsed(row.metadata)), row.profile);
}

// Apart from the first two rows, each one spoils a single condition and must fall back to
// "release". The header has to be the whole line after white space is trimmed: "  [profile.diag]
// \r" counts, the same header followed by a comment does not. The byte 0xFF cannot occur in UTF-8,
// so that manifest is rejected although its header line is right. The feature must be a key of the
// quastel package itself, not of its companion and not an entry in a list.
INSTANTIATE_TEST_SUITE_P(
    Projects, DetectBuildProfile,
    ::testing::Values(
        ProfileCase{.name = "ready", .profile = "diag"},
        ProfileCase{.name = "line_with_white_space_and_crlf",
                    .manifest = "[package]\r\n  [profile.diag]  \r\ninherits = \"release\"\r\n",
                    .profile = "diag"},
        ProfileCase{.name = "diagnostics_off", .diagnostics = false, .profile = "release"},
        ProfileCase{.name = "workspace_build", .runtime = false, .profile = "release"},
        ProfileCase{.name = "no_diag_profile", .manifest = "[profile.release]\nlto = true\n", .profile = "release"},
        ProfileCase{.name = "profile_line_with_a_comment",
                    .manifest = "[profile.diag] # for developers\n",
                    .profile = "release"},
        ProfileCase{.name = "other_profile_of_similar_name", .manifest = "[profile.diagnostics]\n", .profile = "release"},
        ProfileCase{.name = "manifest_not_text", .manifest = "[profile.diag]\n\xFF\n", .profile = "release"},
        ProfileCase{.name = "no_manifest", .manifest = std::nullopt, .profile = "release"},
        ProfileCase{.name = "no_diagnostics_feature",
                    .metadata = R"({"packages":[{"name":"quastel","features":{"default":[]}}]})",
                    .profile = "release"},
        ProfileCase{.name = "feature_on_another_package",
                    .metadata = R"({"packages":[{"name":"quastel","features":{}},
                                    {"name":"quastel-hle","features":{"diagnostics":[]}}]})",
                    .profile = "release"},
        ProfileCase{.name = "features_as_a_list",
                    .metadata = R"({"packages":[{"name":"quastel","features":["diagnostics"]}]})",
                    .profile = "release"}),
    kv_test::RowName{});

// Stands apart from the rows because they can only write a file. Here the path exists but is a
// folder, so a check for mere existence would not be enough; the result must be "release" and not
// an error.
TEST(DetectBuildProfileFiles, AFolderNamedCargoTomlIsNoManifest) {
    testing::TempDir dir;
    fs::create_directories(dir.path() / "Cargo.toml");
    EXPECT_EQ(detect_build_profile(true, true, dir.path(), parsed(runtime_with_feature)), "release");
}

constexpr std::string_view runtime_metadata =
    R"({"packages":[{"name":"quastel","targets":[{"kind":["bin"],"name":"quastel"}]}]})";

// The defaults are a custom project whose metadata lists the runtime but which has no manifest on
// disk. `runtime` is the expected package name, nullopt when the runtime must not count.
struct RuntimeCase {
    std::string name;
    bool custom = true;
    std::optional<std::string> manifest{};  // below the project folder
    std::string metadata{runtime_metadata};
    std::optional<std::string> runtime;
};

class RuntimePackageFor : public ::testing::TestWithParam<RuntimeCase> {};

TEST_P(RuntimePackageFor, ACustomProjectsRuntimeNeedsItsPlace) {
    const RuntimeCase& row = GetParam();
    testing::TempDir dir;
    // The content is a bare stub, since the rows differ in where the manifest lies and not in what
    // it says.
    if (row.manifest) write_text(dir.path() / *row.manifest, "[package]\n");
    records::Project project;
    project.custom = row.custom;
    EXPECT_EQ(runtime_package_for(project, dir.path(), parsed(row.metadata)), row.runtime);
}

// A listed project gets the runtime from the metadata alone, with no manifest on disk. A custom
// one also needs a manifest in one of three places (apps/quastel, crates/quastel or quastel) or
// the companion package quastel-hle in its metadata. The last row shows that the right place does
// not help when the metadata has no quastel package.
INSTANTIATE_TEST_SUITE_P(
    Projects, RuntimePackageFor,
    ::testing::Values(
        RuntimeCase{.name = "listed_project", .custom = false, .runtime = "quastel"},
        RuntimeCase{.name = "custom_in_apps", .manifest = "apps/quastel/Cargo.toml", .runtime = "quastel"},
        RuntimeCase{.name = "custom_in_crates", .manifest = "crates/quastel/Cargo.toml", .runtime = "quastel"},
        RuntimeCase{.name = "custom_in_quastel", .manifest = "quastel/Cargo.toml", .runtime = "quastel"},
        RuntimeCase{.name = "custom_with_companion",
                    .metadata = R"({"packages":[{"name":"quastel","targets":[{"kind":["bin"],"name":"quastel"}]},
                                    {"name":"quastel-hle"}]})",
                    .runtime = "quastel"},
        RuntimeCase{.name = "custom_elsewhere", .manifest = "src/quastel/Cargo.toml", .runtime = std::nullopt},
        RuntimeCase{.name = "custom_without_runtime",
                    .manifest = "apps/quastel/Cargo.toml",
                    .metadata = R"({"packages":[{"name":"game"}]})",
                    .runtime = std::nullopt}),
    kv_test::RowName{});

// Only game is a default member, so the program of tools must lose. The default run "play" differs
// from the package's own name and is not first in the target list, so neither a match by name nor
// the first binary would give the expected answer.
constexpr std::string_view workspace_metadata = R"({
    "packages":[
        {"id":"tools 0.1.0","name":"tools","targets":[{"kind":["bin"],"name":"tools"}]},
        {"id":"game 0.1.0","name":"game","default_run":"play","targets":[
            {"kind":["bin"],"name":"editor"},{"kind":["bin"],"name":"play"},{"kind":["bin"],"name":"game"}]}],
    "workspace_default_members":["game 0.1.0"]})";

// One cargo message as parsed JSON. artifact("game", "play") has the package id "game 0.1.0",
// which must equal an id in the metadata, and the executable "/t/release/play". The names are
// pasted in unescaped, so they must not hold quotes or backslashes.
json::Value artifact(std::string_view package, std::string_view target) {
    return parsed(R"({"reason":"compiler-artifact","package_id":")" + std::string(package) +
                  R"( 0.1.0","target":{"name":")" + std::string(target) + R"("},"executable":"/t/release/)" +
                  std::string(target) + R"("})");
}

TEST(BestWorkspaceProgram, TheDefaultRunOfADefaultMemberWinsInAnyOrder) {
    const json::Value metadata = parsed(workspace_metadata);
    std::vector<json::Value> artifacts{artifact("tools", "tools"), artifact("game", "editor"), artifact("game", "game"),
                                       artifact("game", "play")};
    // Each turn moves the first artifact to the end, so after four turns every one of the four has
    // led the list once. A longer list needs as many turns as it has artifacts.
    for (int turn = 0; turn < 4; ++turn) {
        std::ranges::rotate(artifacts, artifacts.begin() + 1);
        const std::optional<BinaryCandidate> best = best_workspace_program(metadata, artifacts);
        ASSERT_TRUE(best);
        EXPECT_EQ(best->executable, "/t/release/play");
    }
}

TEST(BestWorkspaceProgram, NothingWithoutBothListsOrWithoutABinary) {
    const std::vector<json::Value> artifacts{artifact("game", "play")};
    EXPECT_FALSE(best_workspace_program(parsed(R"({"packages":[]})"), artifacts));
    // The package and its binary match the artifact here, so the null member list alone must lead
    // to no result.
    EXPECT_FALSE(best_workspace_program(
        parsed(R"({"packages":[{"id":"game 0.1.0","name":"game","targets":[{"kind":["bin"],"name":"play"}]}],
                   "workspace_default_members":null})"),
        artifacts));
    // The metadata is complete, but the only message is not an artifact and names no executable.
    EXPECT_FALSE(best_workspace_program(parsed(workspace_metadata), {parsed(R"({"reason":"build-finished"})")}));
    // Valid JSON whose root is a list must give no result, like an object without the expected
    // keys.
    EXPECT_FALSE(best_workspace_program(parsed("[]"), artifacts));
}

}  // namespace
}  // namespace kelvoranth::install
