#pragma once
// support/file_text.h: whole files as text for tests that lay out fixtures
// and read back what the code wrote.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace kv_test {

// Creates the missing parent folders; bytes as given.
inline void write_text(const std::filesystem::path& path, std::string_view text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Empty when the file cannot be read.
inline std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return std::move(text).str();
}

}  // namespace kv_test
