// The pure rules of the git steps, as tables: clone addresses and link
// sub-folders, archive imports, paths from a repository's files, the two
// readers of git's error lines, and what may reach git as a remote or branch.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "install/git_access.h"
#include "install/git_links.h"
#include "install/git_network.h"
#include "support/row_name.h"

namespace kelvoranth::install {
namespace {

struct CloneCase {
    std::string name;
    std::string repo;
    std::optional<std::string> mirror;
    std::string expected_url;
    std::optional<std::string> expected_sub_folder;
};

class CloneAddress : public ::testing::TestWithParam<CloneCase> {};

TEST_P(CloneAddress, GivesTheAddressAndTheSubFolder) {
    const CloneCase& c = GetParam();
    records::Project project;
    project.repo = c.repo;
    project.listing.mirror = c.mirror;
    EXPECT_EQ(project_clone_url(project), c.expected_url);
    EXPECT_EQ(link_branch(project.repo), c.expected_sub_folder);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CloneAddress,
    ::testing::Values(
        CloneCase{"owner_name", "owner/name", std::nullopt, "https://github.com/owner/name.git", std::nullopt},
        CloneCase{"link_with_sub_folder", "https://example.com/o/n.git#docs/guide", std::nullopt,
                  "https://example.com/o/n.git", "docs/guide"},
        CloneCase{"lone_hash_kept", "https://example.com/o/n#", std::nullopt, "https://example.com/o/n#", std::nullopt},
        CloneCase{"first_hash_splits", "https://example.com/o/n#a#b", std::nullopt, "https://example.com/o/n", "a#b"},
        CloneCase{"hash_without_scheme_is_plain", "owner/name#x", std::nullopt, "https://github.com/owner/name#x.git",
                  std::nullopt},
        CloneCase{"mirror_wins_sub_folder_stays", "https://example.com/o/n#sub", "https://mirror.example/m.git",
                  "https://mirror.example/m.git", "sub"}),
    kv_test::RowName{});

TEST(CloneAddress, OwnerNameUsesTheConfiguredCodeHost) {
    links::KnownHosts hosts;
    hosts.code_host = "127.0.0.1:8443";
    records::Project project;
    project.repo = "owner/name";
    EXPECT_EQ(project_clone_url(project, hosts), "https://127.0.0.1:8443/owner/name.git");
}

TEST(ArchiveImport, IsUnbuiltOnlyWithoutARecordedProgram) {
    records::Project project;
    project.repo = "archive://build-1";
    EXPECT_TRUE(is_unbuilt_archive_import(project));
    project.local_exe = "release/quastel";
    EXPECT_FALSE(is_unbuilt_archive_import(project));
    project.local_exe.reset();
    project.archive_exe = records::TextPath{};
    EXPECT_FALSE(is_unbuilt_archive_import(project));
    project.archive_exe.reset();
    project.repo = "archive:/build-1";
    EXPECT_FALSE(is_unbuilt_archive_import(project));
}

struct PathCase {
    std::string path;
    bool safe;
};

class SafeRelativePath : public ::testing::TestWithParam<PathCase> {};

TEST_P(SafeRelativePath, StaysInsideTheRepository) {
    EXPECT_EQ(is_safe_relative_path(GetParam().path), GetParam().safe);
}

INSTANTIATE_TEST_SUITE_P(Table, SafeRelativePath,
                         ::testing::Values(PathCase{"src/lib", true}, PathCase{"src//lib", true},
                                           PathCase{"./src", true}, PathCase{"a..b/c../..d", true}, PathCase{"", false},
                                           PathCase{"/etc", false}, PathCase{"\\share", false}, PathCase{"a:b", false},
                                           PathCase{"C:\\x", false}, PathCase{"a/../b", false},
                                           PathCase{"a\\..\\b", false}, PathCase{"..", false}, PathCase{"a/..", false}),
                         kv_test::RowName{});

struct LinesCase {
    std::string name;
    std::vector<std::string> lines;
    std::optional<RepositoryGone> gone;
    bool transient;
};

class GitErrorLines : public ::testing::TestWithParam<LinesCase> {};

TEST_P(GitErrorLines, ReadAsGoneOrPassingFault) {
    const LinesCase& c = GetParam();
    EXPECT_EQ(classify_repository_gone(c.lines), c.gone);
    EXPECT_EQ(is_transient_network_error(c.lines), c.transient);
}

constexpr auto gone = RepositoryGone::Unavailable;
constexpr auto taken = RepositoryGone::TakenDown;

INSTANTIATE_TEST_SUITE_P(
    Table, GitErrorLines,
    ::testing::Values(
        LinesCase{"nothing", {}, std::nullopt, false},
        LinesCase{"not_found_in_capitals", {"remote: REPOSITORY Not Found."}, gone, false},
        LinesCase{"git_not_found_line", {"fatal: Repository 'https://example.com/o/n.git/' not found"}, gone, false},
        LinesCase{"not_found_line_must_end_there", {"fatal: repository 'x' not found here"}, std::nullopt, false},
        LinesCase{"forbidden", {"fatal: unable to access 'u': The requested URL returned error: 403"}, gone, false},
        LinesCase{"missing", {"fatal: unable to access 'u': The requested URL returned error: 404"}, gone, false},
        LinesCase{"disabled", {"remote: Access to this repository has been disabled by staff."}, gone, false},
        LinesCase{"legal_later_outranks_earlier_unavailable",
                  {"error: returned error: 404", "fatal: The requested URL returned error: 451"},
                  taken,
                  false},
        LinesCase{"dmca", {"remote: Repository unavailable due to DMCA takedown."}, taken, false},
        LinesCase{"legal_reasons", {"HTTP 451 Unavailable For Legal Reasons"}, taken, false},
        LinesCase{"busy", {"fatal: unable to access 'u': The requested URL returned error: 503"}, std::nullopt, true},
        LinesCase{"too_many", {"The requested URL returned error: 429"}, std::nullopt, true},
        LinesCase{"no_name", {"fatal: unable to access 'u': Could not resolve host: example.com"}, std::nullopt, true},
        LinesCase{"refused", {"Failed to connect to 127.0.0.1 port 9: Connection refused"}, std::nullopt, true},
        LinesCase{"reset", {"error: RPC failed; curl 56 Recv failure: Connection Reset by peer"}, std::nullopt, true},
        LinesCase{"hung_up", {"fatal: early EOF", "fatal: The remote end hung up unexpectedly"}, std::nullopt, true},
        LinesCase{"not_implemented_is_no_passing_fault", {"The requested URL returned error: 501"}, std::nullopt, false},
        LinesCase{"missing_branch",
                  {"warning: Could not find remote branch nope to clone.",
                   "fatal: Remote branch nope not found in upstream origin"},
                  std::nullopt,
                  false}),
    kv_test::RowName{});

struct RemoteCase {
    std::string link;
    bool allow_file;
    bool admitted;
};

class RemoteAdmission : public ::testing::TestWithParam<RemoteCase> {};

TEST_P(RemoteAdmission, AdmitsOnlyCloneLinks) {
    const RemoteCase& c = GetParam();
    const auto admitted = admit_remote(c.link, c.allow_file);
    EXPECT_EQ(admitted.has_value(), c.admitted);
    if (!admitted) {
        EXPECT_EQ(admitted.error(), "Enter an HTTPS, HTTP, SSH or Git clone link without a password in it.");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, RemoteAdmission,
    ::testing::Values(
        RemoteCase{"https://example.com/o/n.git", false, true}, RemoteCase{"http://127.0.0.1:8080/n.git", false, true},
        RemoteCase{"ssh://git@example.com/o/n.git", false, true}, RemoteCase{"git://example.com/o/n.git", false, true},
        RemoteCase{"ssh://-oProxyCommand=touch/o/n", false, false},
        RemoteCase{"ext::sh -c touch% /tmp/marker", false, false}, RemoteCase{"fd::3", false, false},
        RemoteCase{"--upload-pack=touch /tmp/marker", false, false}, RemoteCase{"owner/name", false, false},
        RemoteCase{"https://user:secret@example.com/o/n", false, false},
        RemoteCase{"file:///tmp/remote.git", false, false}, RemoteCase{"file:///tmp/remote.git", true, true}),
    kv_test::RowName{});

TEST(BranchAdmission, RefusesWhatGitCouldReadAsAnOption) {
    for (const std::string_view name : {"main", "feature/x", "HEAD", "v1.2"}) EXPECT_TRUE(admit_branch(name)) << name;
    for (const std::string_view name : {"-x", "--upload-pack=touch m", "a..b", "", "a b"}) {
        const auto admitted = admit_branch(name);
        ASSERT_FALSE(admitted) << name;
        EXPECT_EQ(admitted.error(), "The project's branch name is not one git accepts.");
    }
}

}  // namespace
}  // namespace kelvoranth::install
