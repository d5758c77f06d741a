// The name rules releases are read with: which asset names may stand as one
// file in a folder, and which repository texts name a code-host repository.
#include <gtest/gtest.h>

#include "net/releases/repo_slug.h"
#include "records/remote_text.h"
#include "support/row_name.h"

namespace kelvoranth {
namespace {

// One row is one file name and the verdict `is_safe_file_name` must give for it. The texts are raw
// UTF-8 bytes, so a row can hold control characters or bytes that form no character at all.
struct NameRow {
    std::string name;
    std::string text;
    bool safe;
};

class SafeFileName : public ::testing::TestWithParam<NameRow> {};

TEST_P(SafeFileName, FollowsTheWindowsRules) {
    EXPECT_EQ(records::remote_text::is_safe_file_name(GetParam().text), GetParam().safe) << GetParam().text;
}

// A device name is refused in either letter case and with an extension after it: "CON.zip",
// "con.txt" and "Lpt0.log" all fail. The whole stem has to match, so "console" and "COM10" pass.
// Superscript one counts as a port digit after COM, superscript four does not. The byte FF occurs
// nowhere in valid UTF-8, which is why "broken_utf8" is refused.
INSTANTIATE_TEST_SUITE_P(
    Names, SafeFileName,
    ::testing::Values(
        NameRow{"plain", "Game-1.2.zip", true}, NameRow{"unicode", "Spiel \xC3\xBC.zip", true},
        NameRow{"empty", "", false}, NameRow{"dot", ".", false}, NameRow{"dot_dot", "..", false},
        NameRow{"trailing_dot", "x.", false}, NameRow{"trailing_blank", "x ", false}, NameRow{"slash", "a/b", false},
        NameRow{"backslash", "a\\b", false}, NameRow{"colon", "c:x", false}, NameRow{"star", "a*.zip", false},
        NameRow{"control", "a\x01.zip", false}, NameRow{"c1_control", "a\xC2\x85.zip", false},
        NameRow{"delete", "a\x7F", false}, NameRow{"con_zip", "CON.zip", false}, NameRow{"con_lower", "con.txt", false},
        NameRow{"conout", "CONOUT$.log", false}, NameRow{"lpt0", "Lpt0.log", false},
        NameRow{"com_superscript_one", "COM\xC2\xB9.txt", false},
        NameRow{"com_superscript_four_is_fine", "COM\xE2\x81\xB4.txt", true}, NameRow{"console", "console", true},
        NameRow{"null_word", "null", true}, NameRow{"com10", "COM10", true}, NameRow{"gitignore", ".gitignore", true},
        NameRow{"broken_utf8", "a\xFF.zip", false}),
    kv_test::RowName{});

// An empty `slug` means the link must be refused; otherwise the owner and name must come back
// exactly, letter case included.
struct SlugRow {
    std::string name;
    std::string link;
    std::optional<std::string> slug;
};

class RepoSlug : public ::testing::TestWithParam<SlugRow> {};

TEST_P(RepoSlug, NamesOnlyPlainRepositoriesOnTheWebHost) {
    EXPECT_EQ(release::repo_slug(GetParam().link, "github.com"), GetParam().slug);
}

// A closing slash and repeated ".git" endings are stripped, so "o/r.git.git" gives "o/r".
// "github.community" begins with "github.com", so the host has to be compared whole and not as a
// prefix. In "o/r%2F.." the escape is a slash once decoded, which would turn one name into a path
// with a parent step.
INSTANTIATE_TEST_SUITE_P(
    Links, RepoSlug,
    ::testing::Values(SlugRow{"https_with_git_and_slash", "https://github.com/Owner/Repo.git/", "Owner/Repo"},
                      SlugRow{"double_git", "https://github.com/o/r.git.git", "o/r"},
                      SlugRow{"bare", "owner/repo", "owner/repo"},
                      SlugRow{"plain_http", "http://github.com/o/r", std::nullopt},
                      SlugRow{"owner_only", "https://github.com/o", std::nullopt},
                      SlugRow{"releases_path", "https://github.com/o/r/releases", std::nullopt},
                      SlugRow{"other_host", "https://gitlab.com/o/r", std::nullopt},
                      SlugRow{"host_prefix_only", "https://github.community/o/r", std::nullopt},
                      SlugRow{"dot_dot", "o/..", std::nullopt}, SlugRow{"escape", "o/r%2F..", std::nullopt}),
    kv_test::RowName{});

}  // namespace
}  // namespace kelvoranth
