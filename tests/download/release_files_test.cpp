// Where a path named by a download lands, and which build log lines show a
// failed desktop-app bundle step.
#include "download/release_files.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/row_name.h"

namespace kelvoranth::download {
namespace {

// The base in every row of the place table. The tests do not create it, so the expected results
// cannot depend on files inside it.
const fs::path repo_folder = "/data/repos/game";

// The relative path is walked from start, while the result is held against repo_folder. An
// expected value of nullopt means the path is refused.
struct PlaceCase {
    const char* name;
    fs::path start;
    std::string_view relative;
    std::optional<fs::path> expected;
};

class ResolveInsideFolder : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(ResolveInsideFolder, PlacesThePathOrRefusesIt) {
    const PlaceCase& c = GetParam();
    EXPECT_EQ(resolve_inside_folder(repo_folder, c.start, c.relative), c.expected);
}

// Backslashes separate names just as slashes do: "a\..\b" enters a, leaves it and ends at
// /data/repos/game/b. The end point is what counts, so "../game/x" may leave the base and come
// back. "../game2/x" is refused although its text begins like the base, so whole names are
// compared and not characters. A drive letter is refused at the front, yet "a/C:" passes because
// the colon is then part of a later name. Climbing above the root or above a relative start is
// refused too.
INSTANTIATE_TEST_SUITE_P(
    Table, ResolveInsideFolder,
    ::testing::Values(PlaceCase{"backslashes_and_a_climb", repo_folder, "a\\..\\b", repo_folder / "b"},
                      PlaceCase{"dots_skipped", repo_folder, "./a/./b", repo_folder / "a" / "b"},
                      PlaceCase{"repeated_slashes", repo_folder, "a//b/", repo_folder / "a" / "b"},
                      PlaceCase{"nothing_to_walk_is_the_start", repo_folder, "", repo_folder},
                      PlaceCase{"climb_above_the_base", repo_folder, "../x", std::nullopt},
                      PlaceCase{"climb_out_and_back_in", repo_folder, "../game/x", repo_folder / "x"},
                      PlaceCase{"climb_to_a_sibling_with_the_base_as_prefix", repo_folder, "../game2/x", std::nullopt},
                      PlaceCase{"climb_from_a_sub_folder_stays_inside", repo_folder / "app", "../icons/a.png",
                                repo_folder / "icons" / "a.png"},
                      PlaceCase{"climb_from_a_sub_folder_to_the_base", repo_folder / "app", "..", repo_folder},
                      PlaceCase{"climb_past_the_root", "/", "..", std::nullopt},
                      PlaceCase{"climb_past_a_relative_start", "game", "../..", std::nullopt},
                      PlaceCase{"leading_slash", repo_folder, "/etc/passwd", std::nullopt},
                      PlaceCase{"leading_backslash", repo_folder, "\\x", std::nullopt},
                      PlaceCase{"network_share", repo_folder, "\\\\host\\share\\x", std::nullopt},
                      PlaceCase{"drive_letter", repo_folder, "C:\\game\\x", std::nullopt},
                      PlaceCase{"drive_relative", repo_folder, "c:x", std::nullopt},
                      PlaceCase{"colon_inside_a_name_is_a_name", repo_folder, "a/C:", repo_folder / "a" / "C:"},
                      PlaceCase{"start_outside_the_base", "/data/repos/other", "x", std::nullopt}),
    kv_test::RowName{});

// The lines stand for one build log in order, and one matching line among others is enough for a
// failure.
struct LogCase {
    const char* name;
    std::vector<std::string> lines;
    bool bundle_failure = false;
};

class AppBundleFailure : public ::testing::TestWithParam<LogCase> {};

TEST_P(AppBundleFailure, ReadsTheBundlersOwnLines) {
    EXPECT_EQ(is_app_bundle_failure(GetParam().lines), GetParam().bundle_failure);
}

// The pieces of a message have to stand on one line: "resource path" without "doesn't exist", or
// with it on the next line, does not count. Matching is exact, so a capital in "Tauri" or the
// curly apostrophe U+2019 prevents a match. Text around the message does no harm, as the "error:"
// in front of the build script line shows.
INSTANTIATE_TEST_SUITE_P(
    Table, AppBundleFailure,
    ::testing::Values(
        LogCase{"empty_log", {}, false},
        LogCase{"build_script_failed", {"   Compiling game", "error: tauri build script failed, see above"}, true},
        LogCase{"bundler_name_in_capitals", {"Tauri build script failed"}, false},
        LogCase{"resource_path_missing", {"  resource path `../assets/data.pak` doesn't exist"}, true},
        LogCase{"resource_path_alone", {"resource path `../assets/data.pak`"}, false},
        LogCase{"front_end_missing",
                {"The `frontendDist` configuration is set to `../dist` but this path doesn't exist"},
                true},
        LogCase{"words_on_two_lines", {"resource path `x`", "doesn't exist"}, false},
        LogCase{"curly_apostrophe", {"resource path `x` doesn\u2019t exist"}, false}),
    kv_test::RowName{});

// The same line is no failure under the default name and becomes one when "other" is passed. The
// name therefore replaces the default and does not merely add to the wording searched for.
TEST(AppBundleFailureBundler, TheBundlerNameIsASetting) {
    const std::vector<std::string> lines{"other build script failed"};
    EXPECT_FALSE(is_app_bundle_failure(lines));
    EXPECT_TRUE(is_app_bundle_failure(lines, "other"));
}

}  // namespace
}  // namespace kelvoranth::download
