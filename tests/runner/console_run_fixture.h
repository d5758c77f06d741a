#pragma once
// What the console-run tests share: a stopped clock, an environment in which
// every variable the record may read is pinned, and whole-file reads.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/clock.h"
#include "platform/env.h"

namespace kelvoranth::runner::testing {

class StoppedClock final : public platform::Clock {
public:
    explicit StoppedClock(std::chrono::system_clock::time_point at) : at_(at) {}
    std::chrono::system_clock::time_point system_now() const override { return at_; }
    std::chrono::steady_clock::time_point steady_now() const override { return {}; }
    void sleep_for(std::chrono::nanoseconds) const override {}

private:
    std::chrono::system_clock::time_point at_;
};

// 2025-01-31 07:45:02 UTC.
inline constexpr std::chrono::system_clock::time_point recording_time{std::chrono::seconds(1738309502)};

// USERPROFILE and the variables a game inherits from the launcher, all unset,
// so the machine running the tests cannot leak into a record.
inline platform::EnvValues pinned_environment() {
    platform::EnvValues values;
    for (const char* name :
         {"USERPROFILE", "PATH", "APPDIR", "APPIMAGE", "ARGV0", "OWD", "XDG_DATA_DIRS", "LD_LIBRARY_PATH",
          "GDK_PIXBUF_MODULE_FILE", "GIO_MODULE_DIR", "GTK_PATH", "GTK_EXE_PREFIX", "GTK_DATA_PREFIX",
          "WEBKIT_DISABLE_DMABUF_RENDERER", "WEBKIT_DISABLE_COMPOSITING_MODE", "CX_BOTTLE_PATH"}) {
        values.emplace(name, std::nullopt);
    }
    return values;
}

inline std::string read_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace kelvoranth::runner::testing
