#pragma once
// saves/save_fixtures.h: small save folders on disk for the save tests.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string_view>

#include "support/file_text.h"

namespace kv_test {

// A FIFO: anything that opens it for reading without a writer blocks.
inline void make_fifo(const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
}

// A save with a nested folder, an empty folder and a file larger than one
// 64 KiB read, so a digest that drops a partial block shows.
inline void write_sample_save(const std::filesystem::path& folder) {
    write_text(folder / "slot1.sav", "first slot");
    write_text(folder / "profiles" / "player.cfg", "name=player");
    std::filesystem::create_directories(folder / "empty");
    std::string big(65536 * 2 + 17, 'x');
    big[70000] = 'y';
    write_text(folder / "world.bin", big);
}

}  // namespace kv_test
