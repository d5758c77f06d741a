#pragma once
// A workspace in a temporary folder with one project, for the tests of the
// launch commands: files written where the launcher looks for them, and the
// environment a command sets read back as a map.

#include <fstream>
#include <map>
#include <string>
#include <string_view>

#include "launcher/workspace/slug.h"
#include "launcher/workspace/workspace.h"
#include "platform/command.h"
#include "records/project.h"
#include "records/release.h"
#include "support/temp_dir.h"

namespace kelvoranth::play::test {

namespace fs = std::filesystem;

inline void write_file(const fs::path& file, std::string_view text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

inline std::map<std::string, std::string> env_map(const platform::Command& command) {
    std::map<std::string, std::string> out;
    for (const platform::EnvChange& change : command.env())
        if (change.value) out[change.name] = *change.value;
    return out;
}

struct LaunchFixture {
    LaunchFixture() : root(fs::canonical(temp.path())) {
        workspace.set_data_dir_override((root / "ws").string());
        project.repo = "owner/game";
        project.name = "Game";
    }

    [[nodiscard]] fs::path repo_dir() const { return workspace.repo_dir(project.repo); }
    [[nodiscard]] fs::path build_dir() const { return workspace.target_dir(project.repo); }
    [[nodiscard]] fs::path game_dir() const { return root / "game"; }

    // A build of the project's own files: its program is release/quastel.
    void record_repo_build() const {
        fs::create_directories(build_dir());
        const auto written =
            release::write_record_file(build_dir(), release::Record{"v1", "quastel", release::InstallKind::repo, {}});
        if (!written) throw std::runtime_error(written.error());
    }

    // The text with this fixture's folders written as <root> and <slug>.
    [[nodiscard]] std::string placeholders(std::string text) const {
        const auto replace_all = [&text](const std::string& what, std::string_view with) {
            for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
                text.replace(at, what.size(), with);
        };
        replace_all(root.string(), "<root>");
        replace_all(workspace::slug(project.repo), "<slug>");
        return text;
    }

    kelvoranth::testing::TempDir temp;
    fs::path root;
    workspace::Workspace workspace;
    records::Project project;
};

}  // namespace kelvoranth::play::test
