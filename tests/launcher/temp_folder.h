/*
 * Gives a test a directory of its own that lives as long as the object, and reads and writes whole
 * files in binary mode, so expected text is compared byte for byte.
 */
#pragma once
// A fresh folder under the system's temporary folder, removed afterwards.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace kelvoranth::testing {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kv-settings-XXXXXX").native();
        // mkdtemp replaces the X letters in place, so the pattern has to be a writable string and
        // not a literal.
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempFolder() {
        // With an error code a failed removal is dropped; a throw out of a destructor would end
        // the test program.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // Two owners of one path would each remove it, the first while the other still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline std::string read_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_file(const std::filesystem::path& file, std::string_view text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

inline std::string fixture(std::string_view name) {
    return read_file(std::filesystem::path(KV_FIXTURES_DIR) / "settings" / name);
}

}  // namespace kelvoranth::testing
