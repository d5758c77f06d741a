/*
 * Checks how a "quastel" binary is recognised in cargo's target lists, and how Windows SDK
 * versions become sortable numbers. The first check runs twice: on metadata that the machine's own
 * cargo prints for a copied fixture project, and on short JSON texts with odd shapes.
 * metadata_targets links cargo to the predicate by running the command, parsing its output and
 * handing on the target list. It needs cargo to be installed but no network.
 */
#include "install/cargo_targets.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "json/json.h"
#include "platform/captured_run.h"
#include "platform/windows_texts.h"
#include "support/file_text.h"
#include "support/row_name.h"
#include "support/temp_dir.h"

namespace kelvoranth::install {
namespace {

namespace fs = std::filesystem;

const fs::path fixture = fs::path(KV_FIXTURES_DIR) / "diagnose" / "quastel_bin";

// The first package's targets as the machine's cargo describes them.
json::Value metadata_targets(const fs::path& project) {
    platform::Command command;
    command.program = "cargo";
    command.args = {"metadata", "--format-version", "1", "--offline", "--no-deps"};
    command.working_dir = project;
    const auto run = platform::run_captured(command, {.time_limit = std::chrono::seconds(60)});
    EXPECT_TRUE(run && run->succeeded()) << (run ? run->error : run.error());
    // The expectations above do not stop the function, so it has to leave by itself. The null
    // value it returns also counts as "no such binary", so in the renamed case only those
    // expectations reveal that cargo failed.
    if (!run || !run->succeeded()) return {};
    auto tree = json::parse_text(run->output);
    EXPECT_TRUE(tree.has_value());
    if (!tree) return {};
    const json::Value* packages = tree->find("packages");
    const json::Array* list = packages != nullptr ? packages->if_array() : nullptr;
    if (list == nullptr || list->empty()) return {};
    const json::Value* targets = list->front().find("targets");
    return targets != nullptr ? *targets : json::Value();
}

TEST(HasQuastelBinTarget, OnTheRealMetadataOfATinyProject) {
    const kelvoranth::testing::TempDir temp;
    const fs::path project = temp.path() / "runtime";
    // The manifest is rewritten below, so the test works on a copy and leaves the fixture alone.
    fs::copy(fixture, project, fs::copy_options::recursive);
    // The library target comes first in cargo's list, the "quastel" binary after it.
    EXPECT_TRUE(has_quastel_bin_target(metadata_targets(project)));

    std::string manifest = kv_test::read_text(project / "Cargo.toml");
    // 16 is the length of the text name = "quastel" with its quotes. If the fixture no longer
    // holds that text, find gives npos and replace throws, so the test cannot pass on an unchanged
    // manifest.
    manifest.replace(manifest.find("name = \"quastel\""), 16, "name = \"quastel-tool\"");
    kv_test::write_text(project / "Cargo.toml", manifest);
    EXPECT_FALSE(has_quastel_bin_target(metadata_targets(project)));
}

struct TargetsRow {
    const char* name;
    const char* targets;
    bool matches;
};

class QuastelBinTarget : public ::testing::TestWithParam<TargetsRow> {};

TEST_P(QuastelBinTarget, NeedsBinInAKindListAndTheExactName) {
    EXPECT_EQ(has_quastel_bin_target(json::parse_text(GetParam().targets).value()), GetParam().matches);
}

INSTANTIATE_TEST_SUITE_P(
    Table, QuastelBinTarget,
    ::testing::Values(
        TargetsRow{"lib_then_bin", R"([{"kind":["lib",7,"bin"],"name":"quastel"}])", true},
        TargetsRow{"name_only_begins", R"([{"kind":["bin"],"name":"quastel-cli"}])", false},
        TargetsRow{"kind_a_plain_string", R"([{"kind":"bin","name":"quastel"}])", false},
        TargetsRow{"later_target_matches", R"([3,{"kind":["bin"]},{"kind":["bin"],"name":"quastel"}])", true},
        TargetsRow{"empty", "[]", false}),
    kv_test::RowName{});

// The installed Windows SDK versions are ordered by these numbers.
struct VersionCase {
    const char* name;
    std::string_view text;
    std::vector<std::uint64_t> parts;
};

class VersionNumberParts : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionNumberParts, OneNumberPerPieceElseZero) {
    EXPECT_EQ(platform::sdk_version_key(GetParam().text), GetParam().parts);
}

// Each piece between dots gives one number, and an unreadable piece gives 0 instead of being
// dropped: "1.2." becomes 1, 2, 0. One leading plus is accepted, a second plus or a minus is not.
// The number one above the largest 64-bit value becomes 0 rather than wrapping or stopping the
// pieces after it.
INSTANTIATE_TEST_SUITE_P(
    Table, VersionNumberParts,
    ::testing::Values(VersionCase{"sdk", "10.0.22621.0", {10, 0, 22621, 0}},
                      VersionCase{"double_dot", "10..1", {10, 0, 1}}, VersionCase{"trailing_dot", "1.2.", {1, 2, 0}},
                      VersionCase{"letter", "1.x", {1, 0}}, VersionCase{"plus", "+3", {3}}, VersionCase{"empty", "", {0}},
                      VersionCase{"signs_alone", "+.-", {0, 0}}, VersionCase{"minus_sign", "-3.4", {0, 4}},
                      VersionCase{"two_plus_signs", "++3", {0}}, VersionCase{"leading_dot", ".5", {0, 5}},
                      VersionCase{"largest", "18446744073709551615", {18446744073709551615ULL}},
                      VersionCase{"overflow", "18446744073709551616.1", {0, 1}}),
    kv_test::RowName{});

}  // namespace
}  // namespace kelvoranth::install
