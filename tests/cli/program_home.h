#pragma once
// A home folder of its own for runs of the real program: HOME, XDG_DATA_HOME
// and USER point at it, no display and no Windows folder variables, so the
// program finds only the fixture settings and logs written here.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/captured_run.h"
#include "support/temp_dir.h"

namespace kv_cli_test {

namespace fs = std::filesystem;

struct Outcome {
    int code = -1;
    std::string out;
    std::string err;
};

inline std::string read_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_bytes(const fs::path& file, std::string_view text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A program copy (hard link where the folders allow) under `name` in a
// folder of its own below the test's working folder; removed afterwards.
class ProgramCopy {
public:
    ProgramCopy(const fs::path& source, const fs::path& folder, std::string_view name) : folder_(folder) {
        fs::create_directories(folder_);
        path_ = folder_ / name;
        std::error_code error;
        fs::create_hard_link(source, path_, error);
        if (error) fs::copy_file(source, path_, fs::copy_options::overwrite_existing);
    }
    ~ProgramCopy() {
        std::error_code error;
        fs::remove_all(folder_, error);
    }
    ProgramCopy(const ProgramCopy&) = delete;
    ProgramCopy& operator=(const ProgramCopy&) = delete;
    [[nodiscard]] const fs::path& path() const { return path_; }

private:
    fs::path folder_;
    fs::path path_;
};

class ProgramHome {
public:
    ProgramHome() : home_(dir_.path() / "kvtester") { fs::create_directories(home_); }

    [[nodiscard]] const fs::path& home() const { return home_; }
    [[nodiscard]] fs::path data_home() const { return home_ / ".local" / "share"; }
    // Settings and workspace share the per-user data folder here.
    [[nodiscard]] fs::path folder() const { return data_home() / "Kelvoranth"; }
    [[nodiscard]] fs::path settings_file() const { return folder() / "settings.json"; }

    void write_settings(std::string_view text) const { write_bytes(settings_file(), text); }
    void write_log(std::string_view stem, std::string_view text) const {
        write_bytes(folder() / "logs" / (std::string(stem) + ".log"), text);
    }

    [[nodiscard]] Outcome run(const fs::path& program, std::vector<std::string> args,
                              std::vector<std::pair<std::string, std::string>> extra_env = {}) const {
        kelvoranth::platform::Command command;
        command.program = program;
        command.args = std::move(args);
        command.working_dir = home_;
        command.set_env("HOME", home_.native());
        command.set_env("XDG_DATA_HOME", data_home().native());
        command.set_env("USER", "kvtester");
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "APPDATA", "LOCALAPPDATA", "USERNAME", "LOGNAME",
                                 "ALL_PROXY", "all_proxy", "HTTPS_PROXY", "https_proxy", "HTTP_PROXY", "http_proxy"})
            command.remove_env(name);
        for (const auto& [name, value] : extra_env) command.set_env(name, value);
        auto done = kelvoranth::platform::run_captured(command, {.time_limit = std::chrono::seconds(120)});
        if (!done) {
            ADD_FAILURE() << done.error();
            return {};
        }
        return Outcome{done->exit.code.value_or(-1), std::move(done->output), std::move(done->error)};
    }

private:
    kelvoranth::testing::TempDir dir_;
    fs::path home_;
};

}  // namespace kv_cli_test
