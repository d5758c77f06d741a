/*
 * Copies small folder trees with walk_folder_tree and checks both the result on disk and the lines
 * it reports. Most trees live in temporary folders, and one source is placed in shared memory so
 * that a plain rename could not do the work. The error test relies on the reporting order: a
 * folder's line comes after its contents, so a walk that fails early has reported nothing.
 */
#include "launcher/folder_copy/folder_tree.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "records/replace_file.h"
#include "support/temp_dir.h"

namespace kelvoranth::folder_copy {
namespace {

namespace fs = std::filesystem;

// Makes the parent folders first, since opening a stream does not create them. The temporary
// stream closes at the end of its statement, so the text is on disk when the caller goes on.
void write(const fs::path& file, std::string_view text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A folder on the shared-memory file system, to copy across file systems.
class ShmDir {
public:
    ShmDir() {
        std::string pattern = "/dev/shm/kv-copy-XXXXXX";
        // mkdtemp writes the chosen name over the six X characters, so it needs the string's own
        // buffer. If it fails, path_ stays empty, and the test that uses the folder skips itself.
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~ShmDir() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor. An
        // empty path means no folder was made.
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    // A copy would remove the same folder a second time, possibly while the other object still
    // uses it.
    ShmDir(const ShmDir&) = delete;
    ShmDir& operator=(const ShmDir&) = delete;
    [[nodiscard]] const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

std::vector<std::string> copy_logged(const fs::path& from, const fs::path& to) {
    std::vector<std::string> lines;
    const auto copied = walk_folder_tree(from, to, [&](std::string line) { lines.push_back(std::move(line)); });
    // EXPECT is used because ASSERT returns without a value and would not compile in this
    // function. After a failure the lines collected so far are still returned.
    EXPECT_TRUE(copied) << (copied ? "" : copied.error());
    return lines;
}

TEST(WalkFolderTree, CopiesAcrossFileSystemsKeepingLinksAsLinks) {
    ShmDir shm;
    if (shm.path().empty()) GTEST_SKIP() << "no /dev/shm here";
    testing::TempDir tmp;
    const fs::path from = shm.path() / "repos";
    write(from / "a_b" / "src" / "main.rs", "fn main() {}");
    write(from / "top.txt", "top");
    fs::create_directories(from / "a_b" / "empty");
    // Three kinds of link: to a file by relative path, to a folder, and to nothing. The stored
    // target text is compared later, so following or rewriting a link would show up.
    fs::create_symlink("src/main.rs", from / "a_b" / "relative-link");
    fs::create_directory_symlink(from / "a_b" / "src", from / "a_b" / "folder-link");
    fs::create_symlink("nowhere", from / "dangling");

    // The folders new and workspace do not exist yet, so the walk has to create the missing
    // parents of its target.
    const fs::path to = tmp.path() / "new" / "workspace" / "repos";
    const auto lines = copy_logged(from, to);

    EXPECT_EQ(records::read_whole_file(to / "a_b" / "src" / "main.rs"), "fn main() {}");
    EXPECT_EQ(records::read_whole_file(to / "top.txt"), "top");
    EXPECT_TRUE(fs::is_directory(to / "a_b" / "empty"));
    for (const char* link : {"a_b/relative-link", "a_b/folder-link", "dangling"}) {
        EXPECT_TRUE(fs::is_symlink(to / link)) << link;
        EXPECT_EQ(fs::read_symlink(to / link), fs::read_symlink(from / link)) << link;
    }
    // One line per real folder: src, empty, a_b and the source. Files and links report nothing.
    // The assertion also guards the indexes used below.
    ASSERT_EQ(lines.size(), 4u);
    // Innermost first, the source itself last; folder-link is not walked.
    EXPECT_EQ(lines.back(), "copied " + from.string());
    EXPECT_EQ(lines[2], "copied " + (from / "a_b").string());
    // The order in which a directory lists its entries is not specified, so src and empty may come
    // either way round.
    const std::vector<std::string> inner(lines.begin(), lines.begin() + 2);
    EXPECT_TRUE((inner == std::vector<std::string>{"copied " + (from / "a_b" / "src").string(),
                                                   "copied " + (from / "a_b" / "empty").string()}) ||
                (inner == std::vector<std::string>{"copied " + (from / "a_b" / "empty").string(),
                                                   "copied " + (from / "a_b" / "src").string()}));
}

TEST(WalkFolderTree, MergesIntoAnExistingTreeReplacingFilesAndLinks) {
    testing::TempDir dir;
    write(dir.path() / "from" / "same.txt", "new");
    fs::create_symlink("new-target", dir.path() / "from" / "link");
    // The old text is longer than the new one on purpose: if the file were overwritten without
    // being cut, part of the old text would remain.
    write(dir.path() / "to" / "same.txt", "old, longer text");
    write(dir.path() / "to" / "kept.txt", "kept");
    // A symlink cannot be created over an existing name, so the old link has to be removed first.
    fs::create_symlink("old-target", dir.path() / "to" / "link");

    copy_logged(dir.path() / "from", dir.path() / "to");
    EXPECT_EQ(records::read_whole_file(dir.path() / "to" / "same.txt"), "new");
    EXPECT_EQ(records::read_whole_file(dir.path() / "to" / "kept.txt"), "kept");
    EXPECT_EQ(fs::read_symlink(dir.path() / "to" / "link"), "new-target");
}

TEST(WalkFolderTree, StopsAtTheFirstError) {
    testing::TempDir dir;
    const auto missing = walk_folder_tree(dir.path() / "absent", dir.path() / "to", [](std::string) {});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "No such file or directory");

    write(dir.path() / "from" / "file", "x");
    write(dir.path() / "blocker", "a file where the target folder should go");
    std::vector<std::string> lines;
    // The parent of the target is a plain file, so the folder cannot be made and the system's "Not
    // a directory" is passed on.
    const auto blocked =
        walk_folder_tree(dir.path() / "from", dir.path() / "blocker" / "to", [&](std::string l) { lines.push_back(l); });
    ASSERT_FALSE(blocked);
    EXPECT_EQ(blocked.error(), "Not a directory");
    EXPECT_TRUE(lines.empty());
}

}  // namespace
}  // namespace kelvoranth::folder_copy
