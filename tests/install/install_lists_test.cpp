// The install pipeline's small list builders: the package-manager steps for
// missing tools, which folder entries are a project's saved patches, the
// NAME=value lines, and files by extension.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "install/install_lists.h"
#include "support/file_text.h"
#include "support/row_name.h"
#include "support/temp_dir.h"

namespace kelvoranth::install {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;
using ::testing::UnorderedElementsAre;
using Args = std::vector<std::string>;

// Exercises the list builders one at a time: plain values in and out for the winget steps and the
// NAME=value lines, real files in a temporary folder for the patch entries and the extension
// search. The winget test builds its expected arguments around this shared middle part, which it
// first compares with what winget_common_args returns. Patch entries are tested twice, by name
// through a table and then by kind of entry under names that would pass.
const Args common = {"--exact", "--source", "winget", "--accept-package-agreements", "--accept-source-agreements"};

// Puts the shared flags between the part that names the package and the part that belongs to one
// tool. {"install", "--id", "Git.Git"} with {"--silent"} gives 3 + 5 + 1 = 9 arguments. The order
// counts, since whole vectors are compared.
Args with_common(Args head, const Args& tail) {
    head.insert(head.end(), common.begin(), common.end());
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

TEST(WingetSteps, InstallGitThenTheBuildToolsThenRustWithTheirOwnArguments) {
    EXPECT_EQ(winget_common_args(), common);
    // Listed in the order missing_build_tools names them.
    const std::vector<ToolInstallStep> steps = winget_steps_for(Args{"C++ build tools", "Git", "Rust"});
    // Stops the test here on a wrong size, because the lines below index up to steps[2].
    ASSERT_EQ(steps.size(), 3u);
    // Git was second in the input and comes out first, so the builder uses an install order of its
    // own.
    EXPECT_EQ(steps[0].label, "Git");
    EXPECT_EQ(steps[0].command.args, with_common({"install", "--id", "Git.Git"}, {"--silent"}));
    EXPECT_EQ(steps[1].label, "C++ build tools");
    // Everything after --override is a single argument. The adjacent literals join into one
    // string, and the space closing the first two keeps the options apart. This step has no
    // --silent of its own.
    EXPECT_EQ(steps[1].command.args,
              with_common({"install", "--id", "Microsoft.VisualStudio.2022.BuildTools"},
                          {"--override",
                           "--wait --passive --norestart --add Microsoft.VisualStudio.Workload.VCTools "
                           "--add Microsoft.VisualStudio.Component.VC.Tools.x86.x64 "
                           "--includeRecommended"}));
    EXPECT_EQ(steps[2].label, "Rust");
    EXPECT_EQ(steps[2].command.args, with_common({"install", "--id", "Rustlang.Rustup"}, {"--silent"}));
    for (const ToolInstallStep& step : steps) EXPECT_EQ(step.command.program, "winget") << step.label;

    // A single missing tool gives its own step and brings in no other.
    const std::vector<ToolInstallStep> rust_only = winget_steps_for(Args{"Rust"});
    ASSERT_EQ(rust_only.size(), 1u);
    EXPECT_EQ(rust_only[0].label, "Rust");
    EXPECT_TRUE(winget_steps_for(Args{}).empty());
}

// A row without a stamp is a name that must be refused.
struct EntryRow {
    std::string name;
    std::optional<std::string> stamp;
};
class SavedPatchEntry : public ::testing::TestWithParam<EntryRow> {};

TEST_P(SavedPatchEntry, TakesOnlyTheProjectsStampedPatchFiles) {
    const testing::TempDir temp;
    const fs::path path = temp.path() / GetParam().name;
    kv_test::write_text(path, "patch");
    const auto entry = saved_patch_entry(fs::directory_entry(path), "owner_Game");
    // Presence is compared before either optional is read, so a refused row ends at the return
    // below and an accepted one can be dereferenced.
    ASSERT_EQ(entry.has_value(), GetParam().stamp.has_value());
    if (!entry) return;
    EXPECT_EQ(entry->stamp, *GetParam().stamp);
    EXPECT_EQ(entry->path, path);
}

// After the key and a hyphen the stamp needs 8 digits, a hyphen and 9 digits. "2024010-1120000123"
// has the right length of 18, but its hyphen comes after 7 digits, so a length check alone would
// let it in. In "owner_Game2" the key is followed by a digit instead of the hyphen.
INSTANTIATE_TEST_SUITE_P(
    Names, SavedPatchEntry,
    ::testing::Values(EntryRow{"owner_Game-20240101-120000123.patch", "20240101-120000123"},
                      EntryRow{"owner_Game-20240101-12000012.patch", std::nullopt},   // 8-8 digits
                      EntryRow{"owner_Game-2024010-1120000123.patch", std::nullopt},  // hyphen misplaced
                      EntryRow{"owner_Game-2024a101-120000123.patch", std::nullopt},
                      EntryRow{"owner_Game-20240101-120000123.patch.txt", std::nullopt},
                      EntryRow{"owner_Game-20240101-120000123.diff", std::nullopt},
                      EntryRow{"owner_Game2-20240101-120000123.patch", std::nullopt},  // another project
                      EntryRow{"owner-20240101-120000123.patch", std::nullopt},
                      EntryRow{"owner_Game_20240101-120000123.patch", std::nullopt}),
    kv_test::RowName{});

// The names here fit the pattern, so only the kind of entry can cause the refusal.
TEST(SavedPatchEntryKinds, FoldersAndLinksNeverCountEvenWhenNamedLikeAPatch) {
    const testing::TempDir temp;
    const fs::path file = temp.path() / "owner_Game-20240101-120000123.patch";
    kv_test::write_text(file, "patch");
    const fs::path folder = temp.path() / "owner_Game-20240102-120000123.patch";
    fs::create_directories(folder);
    const fs::path link = temp.path() / "owner_Game-20240103-120000123.patch";
    // The link leads to a regular file with a fitting name, which shows that the entry itself is
    // judged and not its target.
    fs::create_symlink(file, link);
    EXPECT_FALSE(saved_patch_entry(fs::directory_entry(folder), "owner_Game"));
    EXPECT_FALSE(saved_patch_entry(fs::directory_entry(link), "owner_Game"));
    EXPECT_FALSE(saved_patch_entry(fs::directory_entry(temp.path() / "owner_Game-20240104-120000123.patch"),
                                   "owner_Game"));  // gone
}

TEST(SwitchLinePairs, SplitsAtTheFirstEqualsAndKeepsSpaces) {
    // Seven lines give five pairs. "A=B=C" splits into "A" and "B=C", the line without an equals
    // sign and the blank one are dropped, and an empty name or value is kept. A carriage return
    // belongs to the line end, so "last=\r\n" has an empty value, and the final line counts
    // without a line end.
    EXPECT_THAT(switch_line_pairs("A=B=C\r\n  name = value  \nno pair here\n\n=empty name\nlast=\r\nTAIL=x"),
                ElementsAre(Pair("A", "B=C"), Pair("  name ", " value  "), Pair("", "empty name"), Pair("last", ""),
                            Pair("TAIL", "x")));
    EXPECT_TRUE(switch_line_pairs("").empty());
}

TEST(FilesWithExtension, MatchesTheTextAfterTheLastDotExactly) {
    const testing::TempDir temp;
    for (const char* name :
         {"a.patch", "b.tar.patch", ".patch", "c.PATCH", "d.patch.json", "e.json", "patch", "f.", "..patch"})
        kv_test::write_text(temp.path() / name, "x");
    // A folder with the right extension is listed too, so a caller that needs regular files has to
    // check the kind itself.
    fs::create_directories(temp.path() / "folder.patch");
    const auto names = [](const std::vector<fs::path>& paths) {
        std::vector<std::string> out;
        for (const fs::path& path : paths) out.push_back(path.filename().string());
        return out;
    };
    // ".patch" is missing because a single leading dot starts a name without an extension, while
    // in "..patch" the second dot does start one. "c.PATCH" fails on case. The order of a
    // directory listing is unspecified, so the match ignores it.
    EXPECT_THAT(names(files_with_extension(temp.path(), "patch")),
                UnorderedElementsAre("a.patch", "b.tar.patch", "..patch", "folder.patch"));
    EXPECT_THAT(names(files_with_extension(temp.path(), "json")), UnorderedElementsAre("d.patch.json", "e.json"));
    // A missing folder gives an empty list, not an exception.
    EXPECT_TRUE(files_with_extension(temp.path() / "missing", "patch").empty());
}

}  // namespace
}  // namespace kelvoranth::install
