#pragma once
// Reading and dating the files of a written kit.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace kv_kit_test {

namespace fs = std::filesystem;

inline std::string read_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_bytes(const fs::path& file, std::string_view text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Every regular file below `folder`, by its "/" path relative to it.
inline std::map<std::string, fs::file_time_type> file_times(const fs::path& folder) {
    std::map<std::string, fs::file_time_type> times;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            times[fs::relative(entry.path(), folder).generic_string()] = entry.last_write_time();
    return times;
}

// Dates every file an hour back, so a rewrite shows as a changed time without
// waiting for the clock to tick.
inline void age_files(const fs::path& folder) {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) fs::last_write_time(entry.path(), entry.last_write_time() - std::chrono::hours(1));
}

}  // namespace kv_kit_test
