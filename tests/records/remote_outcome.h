#pragma once
// Helpers of the remote record tests: one text for both outcomes of a read,
// and the small fixture files.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "json/json.h"
#include "records/replace_file.h"

namespace kelvoranth::records::testing {

// The compact text of what was read, or the error's text: one column of a
// case table covers both outcomes.
template <class T>
std::string outcome(const json::ReadResult<T>& result) {
    if (!result) return result.error().text();
    return json::write_compact(*result);
}

inline std::filesystem::path fixture_path(std::string_view relative) {
    return std::filesystem::path(KV_FIXTURES_DIR) / "records" / relative;
}

inline std::string read_fixture(std::string_view relative) {
    return records::read_whole_file(fixture_path(relative)).value_or("");
}

// A parsed value for the value-form readers; the text must be valid JSON.
inline json::Value tree(std::string_view text) { return *json::parse_text(text); }

// A fresh folder under the system's temporary folder, removed with its contents.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kv-records-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    [[nodiscard]] const std::filesystem::path& path() const noexcept { return path_; }

private:
    std::filesystem::path path_;
};

inline std::string read_file(const std::filesystem::path& file) { return records::read_whole_file(file).value_or(""); }

inline void write_file(const std::filesystem::path& file, std::string_view text) {
    std::ofstream(file, std::ios::binary) << text;
}

}  // namespace kelvoranth::records::testing
