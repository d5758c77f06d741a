// Slugs, the folder choices, the two containment tests, and shader-cache choice.
#include <gtest/gtest.h>

#include <fstream>

#include "launcher/workspace/slug.h"
#include "launcher/workspace/workspace.h"
#include "platform/env.h"
#include "support/row_name.h"
#include "support/temp_dir.h"

namespace kelvoranth::workspace {
namespace {

// A plain name only has its slash replaced, so its case survives, while a link is hashed as a
// whole. The two spellings of the example link differ in one letter's case and must give different
// slugs. job_key folds case where slug does not: "Owner/Name" becomes "owner_name" there.
TEST(Slug, KeepsCaseForNamesAndHashesLinks) {
    EXPECT_EQ(slug("owner/name"), "owner_name");
    EXPECT_EQ(slug("Owner/Name"), "Owner_Name");
    // SHA-256 of "https://example.com/o/n": first 16 bytes.
    const std::string link_slug = slug("https://example.com/o/n");
    // The prefix takes 4 characters and 16 digest bytes take 32 hex digits, which makes 36.
    EXPECT_EQ(link_slug.size(), 36u);
    EXPECT_TRUE(link_slug.starts_with("git-"));
    // The search starts at 4 because the letters of the prefix are not hex digits themselves.
    EXPECT_EQ(link_slug.find_first_not_of("0123456789abcdef", 4), std::string::npos);
    EXPECT_EQ(slug("https://example.com/o/n"), link_slug);
    EXPECT_NE(slug("https://example.com/O/n"), link_slug);
    EXPECT_EQ(job_key("Owner/Name"), "owner_name");
}

// Pins one digest to a literal value; the checks above would also pass with another hash of the
// same length. The scheme "a" shows that a link need not be http to be hashed.
TEST(Slug, UsesTheDigestOfTheLinkBytes) { EXPECT_EQ(slug("a://b"), "git-2e909cadb113544ac1c4b5036c645800"); }

struct KeyCase {
    std::string repo;
    bool safe;
};
class SafeKey : public ::testing::TestWithParam<KeyCase> {};
// Both functions must give the same verdict on each row, so a key that is_safe_repo_key refuses
// never gets a slug from checked_slug.
TEST_P(SafeKey, OnlyPlainNamesBecomeFolders) {
    EXPECT_EQ(is_safe_repo_key(GetParam().repo), GetParam().safe);
    EXPECT_EQ(checked_slug(GetParam().repo).has_value(), GetParam().safe);
}
// The link with ".." parts passes because it becomes a digest, so its dots never reach a folder
// name. The row with a NUL gives its length, 3, since the literal alone would end at the NUL and
// test "a", which is accepted.
INSTANTIATE_TEST_SUITE_P(Table, SafeKey,
                         ::testing::Values(KeyCase{"owner/name", true}, KeyCase{"a", true},
                                           KeyCase{"https://h/../..", true}, KeyCase{"", false}, KeyCase{"../x", false},
                                           KeyCase{"owner/..", false}, KeyCase{"./x", false}, KeyCase{"a//b", false},
                                           KeyCase{"/abs", false}, KeyCase{"a\\b", false}, KeyCase{"c:x", false},
                                           KeyCase{std::string("a\0b", 3), false}, KeyCase{"a\nb", false}),
                         kv_test::row_name_by(&KeyCase::repo));

struct InsideCase {
    std::string candidate, folder;
    bool inside;
};
class InsideFolder : public ::testing::TestWithParam<InsideCase> {};
TEST_P(InsideFolder, ComparesFoldedComponents) {
    EXPECT_EQ(is_inside_folder(GetParam().candidate, GetParam().folder), GetParam().inside);
}
// Title2 begins with the text of Title but is another component, so it is outside. A "." part is
// dropped, whereas "/a/../b" is not taken as inside "/b". An empty folder holds nothing.
INSTANTIATE_TEST_SUITE_P(Table, InsideFolder,
                         ::testing::Values(InsideCase{"/Games/Title/x", "/games/title", true},
                                           InsideCase{"/Games/Title2", "/Games/Title", false},
                                           InsideCase{"/Games/ÄBC/x", "/games/äbc", true},
                                           InsideCase{"/a/./b", "/a/b", true}, InsideCase{"/a/../b", "/b", false},
                                           InsideCase{"/a", "", false}, InsideCase{"/a", "/a/b", false}),
                         kv_test::row_name_by(&InsideCase::candidate));

// Unlike is_inside_folder, this test looks at the disk and respects case, so it needs real folders
// and a real link.
TEST(Contained, ResolvesLinksAndComparesExactly) {
    testing::TempDir temp;
    const fs::path root = temp.path() / "root";
    fs::create_directories(root / "in");
    fs::create_directories(temp.path() / "rootx");
    fs::create_directories(temp.path() / "outside");
    fs::create_symlink(temp.path() / "outside", root / "link");
    EXPECT_TRUE(is_contained(root / "in" / "file", root));
    // The path need not exist yet: a target can be checked before it is created.
    EXPECT_TRUE(is_contained(root / "not-yet" / "x", root));
    EXPECT_FALSE(is_contained(temp.path() / "rootx" / "a", root));
    EXPECT_FALSE(is_contained(root / ".." / "outside", root));
    // By its text this path lies under root; only following the link shows that it ends in the
    // outside folder.
    EXPECT_FALSE(is_contained(root / "link" / "x", root));
    EXPECT_FALSE(is_contained(temp.path() / "ROOT" / "in", root));
    EXPECT_FALSE(is_contained(root, ""));
}

TEST(Folders, FollowTheChoicesAndTheEnvironment) {
    // With no LOCALAPPDATA and an empty XDG_DATA_HOME, which counts as unset, the default is built
    // from HOME and .local/share.
    platform::EnvOverride env({{"LOCALAPPDATA", std::nullopt}, {"XDG_DATA_HOME", ""}, {"HOME", "/home/p"}});
    Workspace ws;
    EXPECT_EQ(default_data_dir(), fs::path("/home/p/.local/share/Kelvoranth"));
    EXPECT_EQ(ws.data_dir(), default_data_dir());
    // Blanks at both ends are trimmed, including the ideographic space U+3000, which an ASCII-only
    // trim would leave in the path.
    ws.set_data_dir_override("  /w/Launcher \u3000");
    EXPECT_EQ(ws.data_dir(), fs::path("/w/Launcher"));
    EXPECT_EQ(ws.repo_dir("a/b"), fs::path("/w/Launcher/repos/a_b"));
    EXPECT_EQ(ws.project_cache_dir("a/b"), fs::path("/w/Launcher/cache/a_b"));
    ws.set_cache_dir_override("/e/Cache");
    EXPECT_EQ(ws.project_cache_dir("a/b"), fs::path("/e/Cache/a_b"));
    EXPECT_EQ(ws.project_saves_dir("a/b"), fs::path("/w/Launcher/data/a_b"));
    ws.set_saves_dir_override("/s");
    // The saves choice is used as it stands, without a folder per project, so "a/b" and "c/d"
    // share it. The cache choice above still gets the slug appended.
    EXPECT_EQ(ws.project_saves_dir("a/b"), fs::path("/s"));
    EXPECT_EQ(ws.project_saves_dir("c/d"), fs::path("/s"));
    // A choice of blanks alone counts as none and brings the default back.
    ws.set_data_dir_override(" \t ");
    EXPECT_EQ(ws.data_dir(), default_data_dir());
    // The same Workspace follows the changed variable, so the default is worked out at each call
    // and must not be stored at construction.
    platform::EnvOverride local(platform::EnvValues{{"LOCALAPPDATA", "/l"}});
    EXPECT_EQ(ws.data_dir(), fs::path("/l/Kelvoranth"));
}

TEST(ShaderCache, AvoidsTheGameFolder) {
    platform::EnvOverride env(platform::EnvValues{{"LOCALAPPDATA", "/home/p/local"}});
    Workspace ws;
    ws.set_data_dir_override("/games/title/ws");
    EXPECT_EQ(ws.choose_shader_cache_dir("a/b", "/elsewhere"), fs::path("/games/title/ws/cache/a_b"));
    // The data folder lies inside this game folder once case is folded, so the cache moves to the
    // default data folder, although an override is set.
    EXPECT_EQ(ws.choose_shader_cache_dir("a/b", "/Games/Title"), fs::path("/home/p/local/Kelvoranth/cache/a_b"));
    const fs::path temp_choice = ws.choose_shader_cache_dir("a/b", "/");
    EXPECT_EQ(temp_choice, fs::path("/games/title/ws/cache/a_b"));  // everything lies inside "/"
}

TEST(HasRepos, NeedsAnEntry) {
    testing::TempDir temp;
    EXPECT_FALSE(has_repos(temp.path()));
    fs::create_directories(temp.path() / "repos");
    EXPECT_FALSE(has_repos(temp.path()));
    fs::create_directories(temp.path() / "repos" / "a_b");
    EXPECT_TRUE(has_repos(temp.path()));
}

TEST(QuastelProgram, MatchesTheStemOnly) {
    EXPECT_TRUE(is_quastel_program("/x/QUASTEL"));
    EXPECT_TRUE(is_quastel_program("quastel.exe"));
    EXPECT_FALSE(is_quastel_program("quastel-launcher.exe"));
    EXPECT_FALSE(is_quastel_program("/x/.."));
}

}  // namespace
}  // namespace kelvoranth::workspace
