// Whole-file reads answer only for regular files, and never wait on one that
// is not (a FIFO would wait for a writer for ever).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "records/replace_file.h"
#include "support/temp_dir.h"

namespace kelvoranth::records {
namespace {

TEST(ReadWholeFile, OnlyRegularFilesAnswer) {
    const testing::TempDir temp;
    const auto file = temp.path() / "text";
    std::ofstream(file, std::ios::binary) << std::string(70000, 'x') << "end";
    EXPECT_EQ(read_whole_file(file), std::string(70000, 'x') + "end");

    EXPECT_FALSE(read_whole_file(temp.path()));
    EXPECT_FALSE(read_whole_file(temp.path() / "missing"));
    const auto fifo = temp.path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(read_whole_file(fifo));
}

}  // namespace
}  // namespace kelvoranth::records
